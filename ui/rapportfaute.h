// The error report of a tick that fails the same way again and again: the live display's, a
// run's. One box for a fault; the same fault at the next ticks, from the same devices and
// expressions, opens none once the user has closed it. It stays readable in `faute()` until a tick
// succeeds; a fault after a success, another fault, or the same fault once a driver, channel or
// expression changed opens a box again.
#pragma once

#include "seams.h"

#include <QString>

#include <functional>
#include <string>
#include <utility>

namespace ui {

class Rapportfaute {
public:
    // `etat` answers what a fault depends on (the devices and expressions in use), read at each
    // failed tick.
    explicit Rapportfaute(std::function<std::string()> etat) : etat(std::move(etat)) {}

    // Runs a tick; answers whether it succeeded. A fault ends it, goes to `montre` (the window
    // shows it in its body before any box opens), and is reported as above.
    template <class F, class G> bool protege(F&& handler, G&& montre) {
        bool reussi = false;
        ui::protege(
            [&] {
                handler();
                reussi = true;
            },
            [&](const QString& texte) {
                derniere = texte;
                montre(texte);
                echec(texte);
            });
        if (reussi) succes();
        return reussi;
    }
    template <class F> bool protege(F&& handler) {
        return protege(std::forward<F>(handler), [](const QString&) {});
    }
    // The fault of the last tick, empty when it succeeded.
    const QString& faute() const { return derniere; }
    // Whether a report of this handler is open now.
    bool ouvert() const { return unique.ouvert(); }

private:
    void echec(const QString& texte);
    void succes();

    std::function<std::string()> etat;
    Rapportunique unique; // one box at a time
    QString derniere;     // the last tick's fault
    // The fault last shown in a box with the state it came from, while no tick has succeeded since.
    bool amontre = false;
    QString montree;
    std::string etatmontre;
};

} // namespace ui
