#include "cadencetrace.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <thread>

bool rejointecheance(Horloge::time_point echeance) {
    const Horloge::time_point maintenant = Horloge::now();
    if (maintenant >= echeance) return true;
    if (echeance - maintenant > std::chrono::milliseconds(2)) return false;
    std::this_thread::sleep_until(echeance);
    return true;
}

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

bool Cadencetrace::tient(Horloge::time_point maintenant) const {
    // A margin for what the replot's own time leaves out (the paint of its buffer).
    const auto besoin = 2 * cout + std::chrono::milliseconds(1);
    return echeance == Horloge::time_point::max() ||
           (maintenant < echeance && echeance - maintenant >= besoin);
}

void Cadencetrace::trace(Horloge::time_point maintenant) {
    differe->stop();
    enattente = false;
    dejatrace = true;
    dernier = maintenant;
    ++ntraces;
    const Horloge::time_point debut = Horloge::now();
    dessine();
    cout = Horloge::now() - debut;
}

void Cadencetrace::demande(std::chrono::nanoseconds libre) {
    const Horloge::time_point maintenant = horloge()();
    echeance =
        libre == std::chrono::nanoseconds::max() ? Horloge::time_point::max() : maintenant + libre;
    enattente = true;
    if (!montree()) return; // drawn once shown again
    if (!dejatrace) return trace(maintenant);
    if (maintenant - dernier >= espace) {
        if (tient(maintenant) || maintenant - dernier >= espace + attentemax)
            return trace(maintenant);
        // Waits for a gap between ticks: the next tick asks again, and the timer below tries
        // once the wait is over.
    }
    if (differe->isActive()) return;
    const Horloge::time_point quand =
        maintenant - dernier >= espace ? dernier + espace + attentemax : dernier + espace;
    const auto reste = std::chrono::ceil<std::chrono::milliseconds>(quand - maintenant);
    differe->start(static_cast<int>(std::clamp<long long>(reste.count(), 1, INT_MAX)));
}

void Cadencetrace::plustard() {
    if (!enattente || !montree()) return;
    // The redraw waits for the clock the redraws are spaced by, whatever the timer's, and for
    // the same deadline.
    enattente = false;
    const Horloge::time_point maintenant = horloge()();
    demande(echeance == Horloge::time_point::max() ? std::chrono::nanoseconds::max()
                                                   : echeance - maintenant);
}

void Cadencetrace::termine() {
    echeance = Horloge::time_point::max();
    enattente = true;
    if (montree()) trace(horloge()());
}

void Cadencetrace::duree(std::chrono::nanoseconds d) {
    espace = std::clamp<std::chrono::nanoseconds>(d * 40, ecart, std::chrono::seconds(1));
    cout = std::max(cout, d); // a replot queued by the redraw comes after it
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
