#include "bandeauclasse.h"

#include "bandeau.h"
#include "charge.h"
#include "nombres.h"
#include "posteclasse.h"
#include "publieur.h"
#include "ucalcul.h"
#include "ulangue.h"
#include "upilotes.h"
#include "uvariables.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <vector>

std::string textebandeauclasse() {
    Publieur* publieur = posteclasse();
    if (!publieur) return textebandeau();
    const auto montre = [](const Tpilote& d) { return d.utilise && d.numvoie >= 0; };
    const Tpilote* appareils[3] = {&P, &A, &S};
    const char* lettres[3] = {"P", "A", "S"};
    // The names before the values, as textebandeau() reads them.
    std::string noms[3];
    for (int i = 0; i < 3; ++i)
        if (montre(*appareils[i])) noms[i] = nomvoie(*appareils[i], appareils[i]->numvoie);
    const Brutes x = lisbrutes(P, A, S);

    std::vector<Appareilpublie> publies;
    std::vector<Valeurpubliee> valeurs;
    std::exception_ptr faute;
    std::string texte(prefixebandeau);
    for (int i = 0; i < 3; ++i) {
        const Tpilote& d = *appareils[i];
        if (!montre(d)) continue;
        Valeurpubliee v{std::nan(""), {}};
        try {
            v.valeur = calcule(substitue(d.chfonction, x.xp, x.xa, x.xs));
            if (!std::isfinite(v.valeur)) v.faute = tl("pilote_nonnombre");
        } catch (const std::exception& e) {
            v.faute = texteerreur(e);
            if (!faute) faute = std::current_exception();
        }
        publies.push_back({lettres[i], noms[i], d.chfonction});
        if (i > 0) texte += "||";
        texte += noms[i];
        texte += ':';
        if (!faute) texte += textefixe(v.valeur, 3, separateurdecimal());
        valeurs.push_back(std::move(v));
    }
    // t: seconds since the live display's first publication in this process.
    static const auto debut = std::chrono::steady_clock::now();
    const double t =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    publieur->publielive(chargepoint(t, publies, valeurs));
    if (faute) std::rethrow_exception(faute);
    return texte;
}
