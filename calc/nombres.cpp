#include "nombres.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <system_error>

#include <langinfo.h>
#include <locale.h>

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

// Reads a decimal number: an optional sign, digits with at most one decimal mark (a character
// for which `marque` answers true), at least one digit, an optional exponent, nothing else.
// Answers false when the text has another form or its value is beyond the double range.
//
// Most numbers in files have at most 15 significant digits and a small exponent: the digits are
// then exact in a double and so is the power of ten, and one multiplication or division rounds
// correctly. Anything else goes through std::from_chars, which is exact too.
template <class Marque> bool litdecimal(std::string_view t, Marque marque, double& valeur) {
    static constexpr double puissances[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const std::size_t n = t.size();
    std::size_t i = 0;
    const bool negatif = i < n && t[i] == '-';
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    std::uint64_t mantisse = 0;
    int significatifs = 0, decimales = 0, chiffres = 0;
    bool exact = true;
    const auto chiffrelu = [&](char c, bool apresmarque) {
        ++chiffres;
        if (mantisse == 0 && c == '0') {
            decimales += apresmarque;
        } else if (significatifs < 15) {
            mantisse = mantisse * 10 + static_cast<std::uint64_t>(c - '0');
            ++significatifs;
            decimales += apresmarque;
        } else {
            exact = false;
        }
    };
    while (i < n && chiffre(t[i]))
        chiffrelu(t[i++], false);
    std::size_t positionmarque = n;
    if (i < n && marque(t[i])) {
        positionmarque = i++;
        while (i < n && chiffre(t[i]))
            chiffrelu(t[i++], true);
    }
    if (chiffres == 0) return false;
    int exposant = 0;
    if (i < n && (t[i] == 'E' || t[i] == 'e')) {
        ++i;
        const bool exposantnegatif = i < n && t[i] == '-';
        if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
        const std::size_t debut = i;
        while (i < n && chiffre(t[i])) {
            if (exposant < 100000) exposant = exposant * 10 + (t[i] - '0');
            ++i;
        }
        if (i == debut) return false;
        if (exposantnegatif) exposant = -exposant;
    }
    if (i != n) return false;

    const int puissance = exposant - decimales;
    if (exact && puissance >= -22 && puissance <= 22) {
        double v = static_cast<double>(mantisse);
        v = puissance < 0 ? v / puissances[-puissance] : v * puissances[puissance];
        valeur = negatif ? -v : v;
        return true;
    }
    // The exact reader wants '.' as the mark and no '+'.
    std::string texte(t.substr(t.front() == '+' ? 1 : 0));
    if (positionmarque != n) texte[positionmarque - (t.front() == '+' ? 1 : 0)] = '.';
    const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), valeur);
    return erreur == std::errc() && fin == texte.data() + texte.size() && std::isfinite(valeur);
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

char separateurregional() {
    // A locale object of its own rather than setlocale: no other thread's numbers change.
    const locale_t regional = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (regional == static_cast<locale_t>(0)) return '.';
    const char* const marque = ::nl_langinfo_l(RADIXCHAR, regional);
    const char resultat = marque && marque[0] == ',' ? ',' : '.';
    ::freelocale(regional);
    return resultat;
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
    if (resultat.ec != std::errc()) throw std::length_error("number text too long");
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
        const auto fin = std::to_chars(exp, exp + sizeof exp, exposant);
        if (fin.ec != std::errc()) throw std::length_error("number text too long");
        sortie.append(exp, fin.ptr);
    }
}

std::string textevaleur(double valeur) {
    std::string s;
    ajoutetextevaleur(s, valeur);
    return s;
}

std::string textefixe(double valeur, int decimales, char marque) {
    if (!std::isfinite(valeur)) return textevaleur(valeur);
    // Room for the sign, the 309 digits of the largest double, the mark and the decimals.
    std::string s(320 + static_cast<std::size_t>(std::max(decimales, 0)), '\0');
    const auto resultat =
        std::to_chars(s.data(), s.data() + s.size(), valeur, std::chars_format::fixed, decimales);
    if (resultat.ec != std::errc()) throw std::length_error("number text too long");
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
    double valeur = 0;
    if (!litdecimal(
            sansblancs(texte, true, true), [](char c) { return c == separateur; }, valeur))
        throw reelinvalide(texte);
    return valeur;
}

double lirereeldonnees(std::string_view texte) {
    std::string_view t = texte;
    while (!t.empty() && static_cast<unsigned char>(t.front()) <= ' ')
        t.remove_prefix(1);
    while (!t.empty() && static_cast<unsigned char>(t.back()) <= ' ')
        t.remove_suffix(1);
    // A comma reads as a point, so either is the decimal mark (and only one of them).
    double valeur = 0;
    if (!litdecimal(
            t, [](char c) { return c == '.' || c == ','; }, valeur)) {
        std::string converti(texte);
        for (char& c : converti)
            if (c == ',') c = '.';
        throw reelinvalide(converti);
    }
    return valeur;
}
