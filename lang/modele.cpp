/*
 * Copies the template stretch by stretch into the output, putting a value after each stretch that
 * ends at a usable marker.
 */
#include "modele.h"

void ajoutemodele(std::string& sortie, std::string_view modele,
                  std::initializer_list<std::string_view> valeurs) {
    std::size_t i = 0;
    while (i < modele.size()) {
        const std::size_t pourcent = modele.find('%', i);
        if (pourcent == std::string_view::npos || pourcent + 1 >= modele.size()) break;
        const char rang = modele[pourcent + 1];
        const auto n = static_cast<std::size_t>(rang - '1');
        if (rang < '1' || rang > '9' || n >= valeurs.size()) {
            sortie.append(modele.substr(i, pourcent + 1 - i));
            // Only the percent sign is passed, so in "%%1" the second one still starts a marker.
            i = pourcent + 1;
            continue;
        }
        sortie.append(modele.substr(i, pourcent - i));
        sortie.append(valeurs.begin()[n]);
        i = pourcent + 2;
    }
    // Writes what follows the last marker, including a lone final '%'.
    sortie.append(modele.substr(i));
}
