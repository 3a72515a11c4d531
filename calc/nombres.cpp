/*
 * Writes numbers as text with std::to_chars and reads decimals back with fast_float. The value,
 * settings and exponent forms all start from the 15 digits that ajoutetextevaleur lays out, while
 * textefixe formats on its own. Every decimal reader ends in litdecimal, which reads a prefix and
 * returns where it stopped; its callers compare that pointer with the end to demand a whole
 * number. textereelconfig and lirereel share the mark held in `separateur`, so a text must be read
 * under the mark it was written with.
 */
#include "nombres.h"

#include "caracteres.h"

#include <fast_float/fast_float.h>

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

// A plain variable without a lock: set it before other threads write or read settings.
char separateur = '.';

// Whether the whole of `t` is one number as litdecimal reads it.
bool litexact(std::string_view t, char marque, double& valeur) {
    // An empty view may hold a null pointer, and litdecimal's null for failure would then equal
    // the end and pass for success.
    return !t.empty() &&
           litdecimal(t.data(), t.data() + t.size(), marque, valeur) == t.data() + t.size();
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
    // Kept as a plain char because the string from nl_langinfo_l may not outlive freelocale.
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
    // Also catches -0, which is written without its sign.
    if (valeur == 0) {
        sortie += '0';
        return;
    }
    // 15 significant digits: "-d.dddddddddddddde+XX"
    char tampon[40];
    // Rounding comes before the exponent is read, so the notation is chosen on the rounded value:
    // 999999999999999.9 becomes 1.00000000000000e+15 and is written 1E15.
    const auto resultat =
        std::to_chars(tampon, tampon + sizeof tampon, valeur, std::chars_format::scientific, 14);
    if (resultat.ec != std::errc()) throw std::length_error("number text too long");
    std::string_view sci(tampon, static_cast<std::size_t>(resultat.ptr - tampon));
    const bool negatif = sci.front() == '-';
    if (negatif) sci.remove_prefix(1);
    const std::size_t e = sci.find('e');
    int exposant = 0;
    // std::from_chars refuses a '+', so that sign is skipped; a '-' is left for it to read.
    std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(),
                    exposant);
    char chiffres[16];
    std::size_t nchiffres = 0;
    for (std::size_t i = 0; i < e; ++i)
        if (sci[i] != '.') chiffres[nchiffres++] = sci[i];
    // Stops at one digit, so `chiffres[0]` below exists.
    while (nchiffres > 1 && chiffres[nchiffres - 1] == '0')
        --nchiffres;

    if (negatif) sortie += '-';
    if (exposant >= -5 && exposant < 15) {
        if (exposant < 0) {
            sortie += "0.";
            // 0.0015 has exponent -3 and digits 15: two zeros follow the mark.
            sortie.append(static_cast<std::size_t>(-exposant - 1), '0');
            sortie.append(chiffres, nchiffres);
        } else {
            // 1234.5 has exponent 3, so four of its digits 12345 precede the mark; 1200 keeps only
            // the digits 12 and gets two zeros back.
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
    // A negative value that rounds to zero keeps its sign: -0.001 with two decimals gives "-0.00".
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

// Blanks are dropped at the start only, so "12 " throws; the message quotes the text as received.
int lireentier(std::string_view texte) {
    std::string_view t = texte;
    while (!t.empty() && blanc(t.front()))
        t.remove_prefix(1);
    std::size_t i = 0;
    const bool negatif = !t.empty() && t[0] == '-';
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) ++i;
    std::uint64_t valeur = 0;
    if (i < t.size() && chiffre(t[i])) {
        const auto r = std::from_chars(t.data() + i, t.data() + t.size(), valeur);
        // The magnitude is read unsigned in 64 bits, so -2147483648 is accepted while 2147483648
        // is refused.
        const std::uint64_t limite = negatif ? 2147483648u : 2147483647u;
        if (r.ec == std::errc() && r.ptr == t.data() + t.size() && valeur <= limite)
            return static_cast<int>(negatif ? -static_cast<std::int64_t>(valeur)
                                            : static_cast<std::int64_t>(valeur));
    }
    throw std::invalid_argument("\"" + std::string(texte) + "\" is an invalid integer");
}

const char* litdecimal(const char* p, const char* const fin, char marque, double& valeur) {
    // fast_float reads a '-' but not a '+', and reads "inf", "nan" and "infinity", which are not
    // numbers here: a digit or the mark must follow the sign.
    const char* q = p;
    // A '+' is dropped from what fast_float sees, while a '-' stays in front of `p`; `q` passes
    // either one. "+-5" fails the digit test that follows.
    if (q != fin && *q == '+')
        p = ++q;
    else if (q != fin && *q == '-')
        ++q;
    if (q == fin || !(chiffre(*q) || *q == marque)) return nullptr;
    double v = 0;
    const auto r = fast_float::from_chars_advanced(
        p, fin, v, fast_float::parse_options{fast_float::chars_format::general, marque});
    if (r.ec != std::errc() || std::isinf(v)) return nullptr;
    // Beyond the range at the small end too: fast_float rounds to 0 what std::from_chars refuses.
    if (v == 0)
        for (const char* c = q; c != r.ptr && *c != 'e' && *c != 'E'; ++c)
            if (*c >= '1' && *c <= '9') return nullptr;
    // Written on success only, so a failed reading leaves the caller's value alone.
    valeur = v;
    return r.ptr;
}

bool litchampreel(std::string_view texte, double& valeur, char* marque) {
    const std::string_view t = sanscontroles(texte);
    const char* const fin = t.data() + t.size();
    // A comma reads as a point. The mark tried first is the one the last field had; when the
    // reading stops at the other one, that one is the mark (and a text holding both is not a
    // number whichever is tried first).
    char m = marque ? *marque : '.';
    double v = 0;
    const char* lu = litdecimal(t.data(), fin, m, v);
    // "1,5" tried with '.' stops at the comma and is read again as 1.5; "1,234.5" stops short both
    // times and is refused.
    if (lu != fin && lu && *lu == (m == '.' ? ',' : '.')) {
        m = *lu;
        lu = litdecimal(t.data(), fin, m, v);
    } else if (!lu && !t.empty()) {
        // ",5": no number before the other mark.
        const char* q = t.data();
        if (*q == '+' || *q == '-') ++q;
        if (q != fin && *q == (m == '.' ? ',' : '.')) {
            m = *q;
            lu = litdecimal(t.data(), fin, m, v);
        }
    }
    // The empty test matters: an empty field with a null pointer would make `lu` and `fin` equal.
    if (t.empty() || lu != fin) return false;
    // A refused field leaves the caller's mark unchanged, and a whole number such as "12" keeps
    // the mark tried first.
    if (marque) *marque = m;
    valeur = v;
    return true;
}

double lirereel(std::string_view texte) {
    double valeur = 0;
    // Only spaces and tabs are trimmed, so a trailing CR makes the text invalid here, unlike in
    // litchampreel.
    if (!litexact(sansblancs(texte), separateur, valeur)) throw reelinvalide(texte);
    return valeur;
}

double lirereeldonnees(std::string_view texte) {
    double valeur = 0;
    if (!litchampreel(texte, valeur)) {
        // The commas are converted for the message alone: "1,2,3" is reported as "1.2.3".
        std::string converti(texte);
        for (char& c : converti)
            if (c == ',') c = '.';
        throw reelinvalide(converti);
    }
    return valeur;
}
