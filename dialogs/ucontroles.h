// Small helpers the dialogs share to build their controls.
#pragma once

#include "seams.h"

#include <QAbstractButton>
#include <QRect>
#include <QString>

#include <string>

class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

// A text of the program (UTF-8) as Qt text.
QString qs(const std::string& texte);

// Index of the selected line of a list, -1 when none (the current line alone is not a selection).
int ligneselectionnee(const QListWidget* liste);

// A label named `nom` that shows its texts as plain text: driver, language and settings texts
// never become rich text.
QLabel* etiquette(QWidget* parent, const QString& nom, QRect place, const QString& texte = {});

// A push button named `nom` that does not take over Enter from the dialog's default button.
QPushButton* bouton(QWidget* parent, const QString& nom, const QString& texte, QRect place);

// Runs `handler` through the general error report at each click of `b`.
template <class F> void relie(QAbstractButton* b, F handler) {
    QObject::connect(b, &QAbstractButton::clicked, b, [handler] { ui::protege(handler); });
}
