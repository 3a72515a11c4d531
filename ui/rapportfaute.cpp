#include "rapportfaute.h"

#include "place.h"
#include "textes.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace ui {

void Boiterapport::showEvent(QShowEvent* evenement) {
    QMessageBox::showEvent(evenement); // gives the box its size
    placehorsmenus(this);
    // Again once the window manager has framed it, with the frame's true margins.
    for (const int apres : {0, 100, 300})
        QTimer::singleShot(apres, this, [this] { placehorsmenus(this); });
}

bool dejaaffiche(const QString& texte) {
    const QString affiche = lignesqt(texte);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (const auto* b = qobject_cast<const Boiterapport*>(w);
            b && b->isVisible() && b->text() == affiche)
            return true;
    return false;
}

void Rapportfaute::echec(const QString& texte) {
    std::string maintenant = etat ? etat() : std::string();
    if (amontre && texte == montree && maintenant == etatmontre) return;
    // While a box is open the fault is not shown on top of it, and not remembered as shown: once
    // that box is closed, the next tick reports it.
    if (*ouverte) return;
    amontre = true;
    montree = texte;
    etatmontre = std::move(maintenant);
    rapportsansattente(texte, ouverte);
}

void Rapportfaute::succes() {
    derniere.clear();
    amontre = false;
    montree.clear();
    etatmontre.clear();
}

void rapportsansattente(const QString& texte, const std::shared_ptr<bool>& ouverte) {
    *ouverte = true;
    if (crochets().message) {
        struct Fin {
            bool& b;
            ~Fin() { b = false; }
        } fin{*ouverte};
        crochets().message(texte);
        return;
    }
    // A fault another report shows now (the live display's and a run's, failing at once): no
    // second box.
    if (dejaaffiche(texte)) {
        *ouverte = false;
        return;
    }
    auto* boite = new Boiterapport(lignesqt(texte), QApplication::activeWindow());
    boite->setObjectName(QStringLiteral("rapportfaute"));
    boite->setTextFormat(Qt::PlainText); // a driver's or an expression's text
    boite->setWindowModality(Qt::NonModal);
    boite->setAttribute(Qt::WA_DeleteOnClose);
    // Closed by the user, or gone with the window it opened over: the next fault may report.
    QObject::connect(boite, &QObject::destroyed, [ouverte] { *ouverte = false; });
    boite->show();
}

} // namespace ui
