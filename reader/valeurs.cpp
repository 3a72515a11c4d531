#include "valeurs.h"

#include "caracteres.h"
#include "erreurmessage.h"
#include "nombres.h"

#include <limits>
#include <stdexcept>

std::string cite(std::string_view champ) {
    if (champ.size() <= champmax) return std::string(champ);
    return std::string(champ.substr(0, champmax)) + "...";
}

namespace {

// A number above the largest double that comes under it once its last digit is taken half a
// unit down: the largest double written to fewer digits (1.79769313486232E308).
bool presquemax(std::string_view champ, double& valeur) {
    const std::string_view t = sanscontroles(champ);
    if (t.size() > 40) return false;
    std::size_t i = 0;
    const bool moins = i < t.size() && t[i] == '-';
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    // The last digit of the mantissa: just before the exponent.
    const std::size_t e = t.find_first_of("eE", i);
    if (e == std::string_view::npos || e == i || !chiffre(t[e - 1])) return false;
    std::string s(t.substr(i));
    std::size_t d = e - i - 1; // the last mantissa digit in s
    // Half a unit down: the digit one lower, then a 5.
    std::size_t k = d;
    for (;;) {
        if (s[k] == '.' || s[k] == ',') {
            if (k == 0) return false;
            --k;
            continue;
        }
        if (!chiffre(s[k])) return false;
        if (s[k] > '0') {
            --s[k];
            break;
        }
        s[k] = '9';
        if (k == 0) return false;
        --k;
    }
    s.insert(d + 1, s.substr(0, d + 1).find_first_of(".,") == std::string::npos ? ".5" : "5");
    double bas = 0, haut = 0;
    // The text itself is beyond the range (else it had read), the lowered one within it.
    if (!litchampreel(s, bas) || litchampreel(t, haut)) return false;
    valeur = moins ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
    return std::abs(bas) > 1e307;
}

} // namespace

bool litvaleur(std::string_view champ, double& valeur, char* marque) {
    return litchampreel(champ, valeur, marque) || presquemax(champ, valeur);
}

double nombre(std::string_view champ) {
    double v = 0;
    if (litvaleur(champ, v)) return v;
    std::string texte = cite(champ);
    for (char& c : texte)
        if (c == ',') c = '.';
    throw std::invalid_argument("\"" + texte + "\" is an invalid float");
}

double nombre(std::string_view champ, std::size_t colonne, std::string_view titre) {
    double v = 0;
    if (litvaleur(champ, v)) return v;
    std::string texte = cite(champ);
    for (char& c : texte)
        if (c == ',') c = '.';
    const std::string n = std::to_string(colonne);
    std::string message = "\"" + texte + "\" is an invalid float, column " + n;
    using Erreur = Erreurcodee<std::invalid_argument>;
    if (titre.empty()) throw Erreur("champ_colonne", {texte, n}, message);
    const std::string t = cite(titre);
    throw Erreur("champ_colonnetitre", {texte, n, t}, message + " (" + t + ")");
}

bool absence(std::string_view champ) {
    const std::string_view t = sanscontroles(champ);
    if (t.empty()) return true;
    if (t.size() > 5) return false;
    std::string m(t);
    for (char& c : m)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const char* mot : {"NAN", "-NAN", "+NAN", "NA", "N/A", "#N/A", "NULL", "NONE", "-", "INF",
                            "-INF", "+INF", "#NA"})
        if (m == mot) return true;
    return false;
}

bool valeurouabsence(std::string_view champ) {
    const std::string_view t = sanscontroles(champ);
    if (t.empty()) return false;
    double v = 0;
    return litvaleur(t, v) || absence(t);
}
