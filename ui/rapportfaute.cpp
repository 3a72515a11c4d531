#include "rapportfaute.h"

namespace ui {

void Rapportfaute::echec(const QString& texte) {
    std::string maintenant = etat ? etat() : std::string();
    if (amontre && texte == montree && maintenant == etatmontre) return;
    // While a box is open the fault is not shown on top of it, and not remembered as shown: once
    // that box is closed, the next tick reports it.
    if (unique.ouvert()) return;
    amontre = true;
    montree = texte;
    etatmontre = std::move(maintenant);
    unique.rapporte(texte);
}

void Rapportfaute::succes() {
    derniere.clear();
    amontre = false;
    montree.clear();
    etatmontre.clear();
}

} // namespace ui
