#include "rapportfaute.h"

#include "textes.h"

#include <QApplication>
#include <QMessageBox>

namespace ui {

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
    auto* boite = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Tavrilog"), lignesqt(texte),
                                  QMessageBox::Ok, QApplication::activeWindow());
    boite->setObjectName(QStringLiteral("rapportfaute"));
    boite->setTextFormat(Qt::PlainText); // a driver's or an expression's text
    boite->setWindowModality(Qt::NonModal);
    boite->setAttribute(Qt::WA_DeleteOnClose);
    // Closed by the user, or gone with the window it opened over: the next fault may report.
    QObject::connect(boite, &QObject::destroyed, [ouverte] { *ouverte = false; });
    boite->show();
}

} // namespace ui
