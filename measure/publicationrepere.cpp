/*
 * Turns one measurement run into messages for the shared publishing client. demarre fills a
 * description from the window and opens it with the client; point then sends each tick under that
 * description's run name, and termine or the destructor closes the same description, whichever
 * comes first. The client is held by reference, so it must outlive these objects.
 */
#include "publicationrepere.h"

#include "charge.h"
#include "mesure.h"
#include "posteclasse.h"
#include "publieur.h"
#include "tableau.h"
#include "ulangue.h"
#include "umglz_rep.h"
#include "uvariables.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <optional>
#include <tuple>

// Reads the window's titles and channel names as they stand, so the run's headings must be set
// before this call.
std::unique_ptr<Publicationrepere> Publicationrepere::demarre(const TFrepere& f) {
    Publieur* publieur = posteclasse();
    if (!publieur) return nullptr;
    auto d = std::make_unique<Descriptioncourse>();
    std::tie(d->course, d->debut) = nomsdecourse(std::time(nullptr), f.numero);
    d->fenetre = f.titrefenetre();
    d->titrepilote = f.titrepilote;
    d->axegauche = f.titreaxegauche();
    d->axedroit = f.titreaxedroit();
    d->intervalle = intervalle;
    // Without P the run is not bounded (its count is CLSP's).
    if (P.utilise) d->borne = f.course.nbmax;
    // Unused slots are skipped and the rest keep the order P, A, S, the order in which point lists
    // its values.
    for (const auto& [slot, lettre, voie] :
         {std::tuple{&P, "P", &f.nomvoieP}, {&A, "A", &f.nomvoieA}, {&S, "S", &f.nomvoieS}})
        if (slot->utilise) d->appareils.push_back({lettre, *voie, slot->chfonction});
    publieur->ouvre(*d);
    return std::make_unique<Publicationrepere>(*publieur, std::move(d));
}

Publicationrepere::Publicationrepere(Publieur& publieur,
                                     std::unique_ptr<Descriptioncourse> description)
    : publieur_(publieur), description_(std::move(description)) {}

Publicationrepere::~Publicationrepere() {
    if (termine_) return;
    description_->terminee = true;
    description_->points = points_;
    publieur_.ferme(*description_);
}

void Publicationrepere::point(const Mesure& m) {
    if (termine_) return;
    const std::vector<Valeurpubliee> valeurs =
        valeursdutick({{m.avecP, m.vP}, {m.avecA, m.vA}, {m.avecS, m.vS}}, tl("pilote_nonnombre"));
    publieur_.publiepoint(description_->course, chargepoint(m.t, description_->appareils, valeurs));
}

// The flag is set before closing, so a second call, a late point or the destructor sends nothing
// more. With P off, 120 points in CLSA and 118 in CLSS give 120.
void Publicationrepere::termine(const Tableau& tableau) {
    if (termine_) return;
    termine_ = true;
    description_->terminee = true;
    // Without P a run records A or S alone: a row is a point of the longest series.
    description_->points =
        std::max({tableau.clsp.taille(), tableau.clsa.taille(), tableau.clss.taille()});
    publieur_.ferme(*description_);
}

std::string Publicationrepere::texteperdus() const {
    std::string texte;
    if (const std::uint64_t n = publieur_.perdus(); n > 0)
        texte = textemessage("reseau_perdus", {std::to_string(n)});
    // Both texts can apply at once; the separator goes in only when the first is there.
    if (const std::string refus = publieur_.refus(); !refus.empty())
        texte += (texte.empty() ? "" : " · ") + textemessage("reseau_refus", {refus});
    return texte;
}
