// The value text and the fixed decimals as they were written before their fast paths, kept
// as the yardstick of the differential test: every double must give the same bytes.
#include "nombres_ref.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

namespace reference {

// Turns doubles into text in two ways: a short form that picks plain or exponent notation by
// magnitude, and a form with a fixed count of decimals. The short form is built by appending to
// the caller's string, and textevaleur wraps it for a fresh one. The fixed form hands NaN and
// infinities to the same appender, so both spell them alike.
void ajoutetextevaleur(std::string& sortie, double valeur) {
    if (std::isnan(valeur)) {
        sortie += "NAN";
        return;
    }
    if (std::isinf(valeur)) {
        sortie += valeur < 0 ? "-INF" : "INF";
        return;
    }
    // Negative zero compares equal to 0 too, so it loses its sign here.
    if (valeur == 0) {
        sortie += '0';
        return;
    }
    // 15 significant digits: "-d.dddddddddddddde+XX"
    char tampon[40];
    // Rounding happens before the exponent is read, so a carry such as 999.9999999999999 to
    // 1.00000000000000e+03 already shows in it.
    const auto resultat =
        std::to_chars(tampon, tampon + sizeof tampon, valeur, std::chars_format::scientific, 14);
    if (resultat.ec != std::errc()) throw std::length_error("number text too long");
    std::string_view sci(tampon, static_cast<std::size_t>(resultat.ptr - tampon));
    const bool negatif = sci.front() == '-';
    if (negatif) sci.remove_prefix(1);
    const std::size_t e = sci.find('e');
    int exposant = 0;
    // from_chars accepts a leading '-' but not '+', so only the plus is skipped.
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
        // For 0.00012 the exponent is -4: "0.", three zeros, then "12".
        if (exposant < 0) {
            sortie += "0.";
            sortie.append(static_cast<std::size_t>(-exposant - 1), '0');
            sortie.append(chiffres, nchiffres);
        } else {
            // 1234.5 has exponent 3, hence four integer digits, then ".5"; 100 keeps the single
            // digit 1 and regains two zeros.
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
    if (!std::isfinite(valeur)) {
        std::string s;
        ajoutetextevaleur(s, valeur);
        return s;
    }
    // The largest double has 309 integer digits, so 320 also leaves room for sign and point.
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

} // namespace reference
