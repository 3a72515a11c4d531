#include "nombres.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace {

char separateur = '.';

bool blanc(char c) {
    return c == ' ' || c == '\t';
}

std::string_view sansblancs(std::string_view t, bool debut, bool fin) {
    while (debut && !t.empty() && blanc(t.front()))
        t.remove_prefix(1);
    while (fin && !t.empty() && blanc(t.back()))
        t.remove_suffix(1);
    return t;
}

bool chiffre(char c) {
    return c >= '0' && c <= '9';
}

// Sign, digits with at most one `marque`, at least one digit, optional exponent; nothing else.
bool formedecimale(std::string_view t, char marque) {
    std::size_t i = 0;
    const std::size_t n = t.size();
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t chiffres = 0;
    while (i < n && chiffre(t[i]))
        ++i, ++chiffres;
    if (i < n && t[i] == marque) {
        ++i;
        while (i < n && chiffre(t[i]))
            ++i, ++chiffres;
    }
    if (chiffres == 0) return false;
    if (i < n && (t[i] == 'E' || t[i] == 'e')) {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t exposant = 0;
        while (i < n && chiffre(t[i]))
            ++i, ++exposant;
        if (exposant == 0) return false;
    }
    return i == n;
}

// Converts a text already checked by formedecimale with '.' as its mark.
bool convertit(std::string_view t, double& valeur) {
    const char* debut = t.data();
    if (!t.empty() && t.front() == '+') ++debut; // from_chars takes no '+'
    const auto [fin, erreur] = std::from_chars(debut, t.data() + t.size(), valeur);
    return erreur == std::errc() && fin == t.data() + t.size() && std::isfinite(valeur);
}

std::invalid_argument reelinvalide(std::string_view t) {
    return std::invalid_argument("\"" + std::string(t) + "\" is an invalid float");
}

} // namespace

char separateurdecimal() {
    return separateur;
}
void fixeseparateurdecimal(char s) {
    separateur = s;
}

void ajoutetextevaleur(std::string& sortie, double valeur) {
    if (std::isnan(valeur)) {
        sortie += "NAN";
        return;
    }
    if (std::isinf(valeur)) {
        sortie += valeur < 0 ? "-INF" : "INF";
        return;
    }
    if (valeur == 0) {
        sortie += '0';
        return;
    }
    // 15 significant digits: "-d.dddddddddddddde+XX"
    char tampon[40];
    const auto resultat =
        std::to_chars(tampon, tampon + sizeof tampon, valeur, std::chars_format::scientific, 14);
    std::string_view sci(tampon, static_cast<std::size_t>(resultat.ptr - tampon));
    const bool negatif = sci.front() == '-';
    if (negatif) sci.remove_prefix(1);
    const std::size_t e = sci.find('e');
    int exposant = 0;
    std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(),
                    exposant);
    char chiffres[16];
    std::size_t nchiffres = 0;
    for (std::size_t i = 0; i < e; ++i)
        if (sci[i] != '.') chiffres[nchiffres++] = sci[i];
    while (nchiffres > 1 && chiffres[nchiffres - 1] == '0')
        --nchiffres;

    if (negatif) sortie += '-';
    if (exposant >= -5 && exposant < 15) {
        if (exposant < 0) {
            sortie += "0.";
            sortie.append(static_cast<std::size_t>(-exposant - 1), '0');
            sortie.append(chiffres, nchiffres);
        } else {
            const std::size_t entiers = static_cast<std::size_t>(exposant) + 1;
            if (nchiffres <= entiers) {
                sortie.append(chiffres, nchiffres);
                sortie.append(entiers - nchiffres, '0');
            } else {
                sortie.append(chiffres, entiers);
                sortie += '.';
                sortie.append(chiffres + entiers, nchiffres - entiers);
            }
        }
    } else {
        sortie += chiffres[0];
        if (nchiffres > 1) {
            sortie += '.';
            sortie.append(chiffres + 1, nchiffres - 1);
        }
        sortie += 'E';
        char exp[8];
        const auto fin = std::to_chars(exp, exp + sizeof exp, exposant).ptr;
        sortie.append(exp, fin);
    }
}

std::string textevaleur(double valeur) {
    std::string s;
    ajoutetextevaleur(s, valeur);
    return s;
}

std::string textefixe(double valeur, int decimales, char marque) {
    if (!std::isfinite(valeur)) return textevaleur(valeur);
    std::string s(400, '\0');
    const auto resultat =
        std::to_chars(s.data(), s.data() + s.size(), valeur, std::chars_format::fixed, decimales);
    s.resize(static_cast<std::size_t>(resultat.ptr - s.data()));
    if (marque != '.')
        for (char& c : s)
            if (c == '.') c = marque;
    return s;
}

std::string texteentierconfig(long valeur) {
    return std::to_string(valeur);
}

std::string textereelconfig(double valeur) {
    std::string s = textevaleur(valeur);
    if (separateur != '.')
        for (char& c : s)
            if (c == '.') c = separateur;
    return s;
}

int lireentier(std::string_view texte) {
    const std::string_view t = sansblancs(texte, true, false);
    std::size_t i = 0;
    const bool negatif = !t.empty() && t[0] == '-';
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) ++i;
    std::uint64_t valeur = 0;
    if (i < t.size() && chiffre(t[i])) {
        const auto r = std::from_chars(t.data() + i, t.data() + t.size(), valeur);
        const std::uint64_t limite = negatif ? 2147483648u : 2147483647u;
        if (r.ec == std::errc() && r.ptr == t.data() + t.size() && valeur <= limite)
            return static_cast<int>(negatif ? -static_cast<std::int64_t>(valeur)
                                            : static_cast<std::int64_t>(valeur));
    }
    throw std::invalid_argument("\"" + std::string(texte) + "\" is an invalid integer");
}

double lirereel(std::string_view texte) {
    const std::string_view t = sansblancs(texte, true, true);
    if (!formedecimale(t, separateur)) throw reelinvalide(texte);
    std::string point(t);
    for (char& c : point)
        if (c == separateur) c = '.';
    double valeur = 0;
    if (!convertit(point, valeur)) throw reelinvalide(texte);
    return valeur;
}

double lirereeldonnees(std::string_view texte) {
    // Fields are short; a small buffer avoids an allocation per field.
    std::string converti(texte);
    for (char& c : converti)
        if (c == ',') c = '.';
    std::string_view t = converti;
    while (!t.empty() && static_cast<unsigned char>(t.front()) <= ' ')
        t.remove_prefix(1);
    while (!t.empty() && static_cast<unsigned char>(t.back()) <= ' ')
        t.remove_suffix(1);
    double valeur = 0;
    if (!formedecimale(t, '.') || !convertit(t, valeur)) throw reelinvalide(converti);
    return valeur;
}
