/*
 * Holds the program's single Publieur, made from the preferences at the start and ended at the
 * exit. With no broker set none is made, so posteclasse can answer null and its callers must test
 * for it.
 */
#include "posteclasse.h"

#include "preferences.h"
#include "publieur.h"
#include "ulangue.h"

#include <memory>

namespace {

std::unique_ptr<Publieur>& client() {
    static std::unique_ptr<Publieur> c;
    return c;
}

} // namespace

std::string demarreposte() {
    const Preferences& p = preferences();
    const std::string broker = p.texte(clebroker).value_or("");
    if (broker.empty()) return {};
    try {
        Reglagesreseau r;
        r.adresse = broker;
        r.poste = p.texte(cleposte).value_or("");
        r.utilisateur = p.texte(cleutilisateur).value_or("");
        if (const auto fichier = p.texte(clemotdepasse); fichier && !fichier->empty())
            r.motdepasse = lismotdepasse(*fichier);
        r.fichierac = p.texte(cleac).value_or("");
        // Stored last: an exception while reading the settings or building leaves the holder as it
        // was.
        client() = std::make_unique<Publieur>(r);
        return {};
    } catch (const std::exception& e) {
        return texteerreur(e);
    }
}

Publieur* posteclasse() {
    return client().get();
}

void termineposte() {
    if (client()) client()->termine(std::chrono::seconds(2));
    client().reset();
}
