#include "cadencetrace.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <climits>

std::function<Horloge::time_point()>& Cadencetrace::horloge() {
    static std::function<Horloge::time_point()> h = [] { return Horloge::now(); };
    return h;
}

Cadencetrace::Cadencetrace(QWidget* f, std::function<void()> t)
    : QObject(f), fenetre(f), dessine(std::move(t)), differe(new QTimer(this)) {
    differe->setSingleShot(true);
    connect(differe, &QTimer::timeout, this, [this] { plustard(); });
    fenetre->installEventFilter(this);
}

bool Cadencetrace::montree() const {
    return fenetre->isVisible() && !fenetre->isMinimized();
}

void Cadencetrace::trace(Horloge::time_point maintenant) {
    differe->stop();
    enattente = false;
    dejatrace = true;
    dernier = maintenant;
    ++ntraces;
    dessine();
}

void Cadencetrace::demande() {
    enattente = true;
    if (!montree()) return; // drawn once shown again
    const Horloge::time_point maintenant = horloge()();
    if (!dejatrace || maintenant - dernier >= espace) return trace(maintenant);
    if (differe->isActive()) return;
    const auto reste = std::chrono::ceil<std::chrono::milliseconds>(dernier + espace - maintenant);
    differe->start(static_cast<int>(std::clamp<long long>(reste.count(), 1, INT_MAX)));
}

void Cadencetrace::plustard() {
    if (!enattente || !montree()) return;
    // The redraw waits for the clock the redraws are spaced by, whatever the timer's.
    enattente = false;
    demande();
}

void Cadencetrace::termine() {
    enattente = true;
    if (montree()) trace(horloge()());
}

void Cadencetrace::duree(std::chrono::nanoseconds d) {
    espace = std::clamp<std::chrono::nanoseconds>(d * 40, ecart, std::chrono::seconds(1));
}

bool Cadencetrace::eventFilter(QObject* objet, QEvent* e) {
    if (objet == fenetre && enattente &&
        (e->type() == QEvent::Show || e->type() == QEvent::WindowStateChange)) {
        // Shown again, or no longer minimised: what was added meanwhile, from the event loop
        // (the window is not laid out yet while its show event runs).
        QTimer::singleShot(0, this, [this] {
            if (enattente && montree()) trace(horloge()());
        });
    }
    return QObject::eventFilter(objet, e);
}
