/*
 * Turns a run into calls on a Publieur client, whose settings are gathered from the arguments, the
 * environment and the preferences. One run description is kept for the object's whole life.
 * demarre has to come before the first point, because it fills in the run's name and the device
 * list that each point message is built from. termine completes the same description, hands it
 * over again and gives the client five seconds to finish.
 */
#include "publication.h"

#include "nombres.h"
#include "preferences.h"
#include "publieur.h"
#include "ulangue.h"
#include "uvariables.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

std::size_t fileparnormal() {
    const char* texte = std::getenv("TAVRILOG_MQTT_QUEUE");
    std::size_t n = 0;
    if (texte) {
        const char* fin = texte + std::strlen(texte);
        const auto r = std::from_chars(texte, fin, n);
        // The whole text must be a number above zero: "5000" gives 5000, while "5000x", "0", "-1",
        // an empty text or a number too large for size_t falls back to 10000.
        if (r.ec == std::errc() && r.ptr == fin && n > 0) return n;
    }
    return 10000;
}

} // namespace

void verifiepublication(const std::string& adresse, const std::string& poste) {
    lisadresse(adresse);
    if (!poste.empty()) verifieposte(poste);
}

Publicationcourse::Publicationcourse(const std::string& adresse, const std::string& poste,
                                     const std::string& fichierac)
    : description_(std::make_unique<Descriptioncourse>()) {
    Reglagesreseau r;
    r.adresse = adresse;
    r.poste = poste;
    r.file = fileparnormal();
    // The broker's user name and password file are the user's preferences (tavrilog.conf).
    const Preferences& p = preferences();
    r.utilisateur = p.texte(cleutilisateur).value_or("");
    if (const auto fichier = p.texte(clemotdepasse); fichier && !fichier->empty())
        r.motdepasse = lismotdepasse(*fichier);
    r.fichierac = !fichierac.empty() ? fichierac : p.texte(cleac).value_or("");
    publieur_ = std::make_unique<Publieur>(r);
}

// Defined here and not in the header, where Publieur and Descriptioncourse are only declared:
// unique_ptr needs the complete types to destroy them.
Publicationcourse::~Publicationcourse() = default;

void Publicationcourse::demarre(const Entetes& entetes, double intervalle,
                                std::optional<std::size_t> borne) {
    Descriptioncourse& d = *description_;
    std::tie(d.course, d.debut) = nomsdecourse(std::time(nullptr), 1);
    d.fenetre = entetes.fenetre;
    d.titrepilote = entetes.titrepilote;
    d.axegauche = entetes.axegauche;
    d.axedroit = entetes.axedroit;
    d.intervalle = intervalle;
    d.borne = borne;
    // Only the devices in use are listed. They are appended, so demarre is meant to run once per
    // object.
    for (const auto& [slot, lettre, voie] : {std::tuple{&P, "P", &entetes.nomvoieP},
                                             {&A, "A", &entetes.nomvoieA},
                                             {&S, "S", &entetes.nomvoieS}})
        if (slot->utilise) d.appareils.push_back({lettre, *voie, slot->chfonction});
    publieur_->ouvre(d);
}

void Publicationcourse::point(const Mesure& m) {
    // The values keep the order P, A, S in which demarre listed the devices.
    const std::vector<Valeurpubliee> valeurs =
        valeursdutick({{m.avecP, m.vP}, {m.avecA, m.vA}, {m.avecS, m.vS}}, tl("pilote_nonnombre"));
    publieur_->publiepoint(description_->course,
                           chargepoint(m.t, description_->appareils, valeurs));
}

std::size_t Publicationcourse::termine(std::size_t points) {
    description_->terminee = true;
    description_->points = points;
    publieur_->ferme(*description_);
    return publieur_->termine(std::chrono::seconds(5));
}

std::string Publicationcourse::texteperdus() const {
    std::string texte;
    if (const std::uint64_t n = publieur_->perdus(); n > 0)
        texte = textemessage("reseau_perdus", {std::to_string(n)});
    if (const std::string refus = publieur_->refus(); !refus.empty())
        texte += (texte.empty() ? "" : " · ") + textemessage("reseau_refus", {refus});
    return texte;
}
