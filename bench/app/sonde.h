// The probe of the start-up harnesses: at the first paint of the watched window it writes one
// byte on standard output, then ends the event loop.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <unistd.h>

class Sonde : public QObject {
public:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (evenement->type() == QEvent::Paint && !vu) {
            vu = true;
            const char octet = 'p';
            [[maybe_unused]] const ssize_t n = ::write(1, &octet, 1);
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return QObject::eventFilter(objet, evenement);
    }

private:
    bool vu = false;
};
