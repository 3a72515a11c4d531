/*
 * Tells title and units lines from data by their letters and fields, then pairs the two by column
 * rank into titles. A units line must pass the title test too, and a single field that reads as
 * data rules it out.
 */
#include "titres.h"

#include "caracteres.h"
#include "champs.h"
#include "instants.h"
#include "valeurs.h"

bool lignetitre(std::string_view ligne) {
    // E is left out because it is the exponent mark: "1.5E-3" is still data.
    for (const char c : ligne) {
        const char m = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        if (m >= 'A' && m <= 'Z' && m != 'E') return true;
    }
    return false;
}

bool ligneunites(std::string_view l, char separateur) {
    if (!lignetitre(l)) return false;
    const char sep = separateur ? separateur : aponctuation(l) ? ',' : ' ';
    bool unites = true;
    decoupe(l, sep, static_cast<std::size_t>(-1), false,
            [&](std::size_t i, std::string_view champ, bool) {
                // A first field such as "2026-12-16T10:00" holds a letter, so the title test alone
                // would let it through.
                Instant instant;
                if (valeurouabsence(champ) || (i == 0 && champinstant(champ, instant)))
                    unites = false;
            });
    return unites;
}

std::vector<std::string> titresjoints(std::string_view lignetitres, std::string_view lignesunites,
                                      char separateur, std::size_t colonnes) {
    std::vector<std::string> t = champsdeligne(lignetitres, separateur);
    const std::vector<std::string> u = champsdeligne(lignesunites, separateur);
    if (t.size() < colonnes) t.resize(colonnes);
    for (std::size_t i = 0; i < u.size() && i < t.size(); ++i) {
        const std::string_view unite = sanscontroles(u[i]);
        if (unite.empty()) continue;
        std::string_view titre = t[i];
        while (!titre.empty() && blanc(titre.back()))
            titre.remove_suffix(1);
        const bool entoure = unite.front() == '(' || unite.front() == '[';
        // Built apart because `titre` still views `t[i]`; an empty title with unit V gives "(V)".
        std::string joint(titre);
        if (!joint.empty()) joint += ' ';
        if (!entoure) joint += '(';
        joint += unite;
        if (!entoure) joint += ')';
        t[i] = std::move(joint);
    }
    return t;
}
