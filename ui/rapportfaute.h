// The error report of a tick that fails the same way again and again: the live display's, a
// run's. One box for a fault; the same fault at the next ticks, from the same devices and
// expressions, opens none once the user has closed it. It stays readable in `faute()` until a tick
// succeeds; a fault after a success, another fault, or the same fault once a driver, channel or
// expression changed opens a box again.
//
// The box does not wait for the user. Qt never fires a timer again while its handler runs, so a
// box's own event loop inside a tick would stop that timer until the box closed, and a run would
// lose every tick meanwhile. The box opens without a loop of its own and the tick returns at once:
// the run records, logs and drives its output, and the live display goes on, while it is open.
#pragma once

#include "ajuste.h"
#include "seams.h"

#include <QMessageBox>
#include <QString>

#include <functional>
#include <memory>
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
    bool ouvert() const { return *ouverte; }

private:
    void echec(const QString& texte);
    void succes();

    std::function<std::string()> etat;
    // True while a box of this report is open; shared with the box, which may outlive the window.
    std::shared_ptr<bool> ouverte = std::make_shared<bool>(false);
    QString derniere; // the last tick's fault
    // The fault last shown in a box with the state it came from, while no tick has succeeded since.
    bool amontre = false;
    QString montree;
    std::string etatmontre;
};

// The box of a fault: a plain text with one OK button, placed so that it covers no menu bar of
// the program (place.h).
class Boiterapport : public QMessageBox {
    Q_OBJECT
public:
    Boiterapport(const QString& texte, QWidget* parent)
        : QMessageBox(QMessageBox::NoIcon, QStringLiteral("Tavrilog"), texte, QMessageBox::Ok,
                      parent) {
        setTextFormat(Qt::PlainText); // a driver's or an expression's text
        tiensletitre(this);
    }

protected:
    void showEvent(QShowEvent* evenement) override;
};

// Whether a fault's box shows `texte` now.
bool dejaaffiche(const QString& texte);

// Shows `texte` as the general error report does, in a box that does not wait: it opens over
// the active window without an event loop of its own, and `*ouverte` is true until the user
// closes it. Through the message seam, the seam gets the text at once and `*ouverte` is true
// while it runs. When a fault's box shows the same text already, no other box opens.
void rapportsansattente(const QString& texte, const std::shared_ptr<bool>& ouverte);

} // namespace ui
