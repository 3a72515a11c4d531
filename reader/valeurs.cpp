/*
 * Turns fields into numbers, or tells whether they hold a value at all, with litchampreel deciding
 * in both cases what counts as a number.
 */
#include "valeurs.h"

#include "caracteres.h"
#include "nombres.h"

#include <stdexcept>

std::string cite(std::string_view champ) {
    if (champ.size() <= champmax) return std::string(champ);
    return std::string(champ.substr(0, champmax)) + "...";
}

double nombre(std::string_view champ) {
    double v = 0;
    if (litchampreel(champ, v)) return v;
    std::string texte = cite(champ);
    // Applied after the cut, so "1,2x" is quoted as "1.2x".
    for (char& c : texte)
        if (c == ',') c = '.';
    throw std::invalid_argument("\"" + texte + "\" is an invalid float");
}

bool valeurouabsence(std::string_view champ) {
    const std::string_view t = sanscontroles(champ);
    // An empty field is neither, so a column without a unit does not disqualify a units line.
    if (t.empty()) return false;
    double v = 0;
    if (litchampreel(t, v)) return true;
    std::string m(t);
    for (char& c : m)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const char* absence : {"NAN", "NA", "N/A", "#N/A", "NULL", "NONE", "-", "INF", "-INF"})
        if (m == absence) return true;
    return false;
}
