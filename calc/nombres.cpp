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

namespace {

// The significant digits of a finite nonzero value as the value text writes them: at most 15,
// the last one rounded, trailing zeros dropped, and the decimal exponent of the first one.
struct Chiffres {
    char c[20];
    int n = 0;
    int exposant = 0;
    bool negatif = false;
};

// Reads "[-]d[.ddd]e±XX" as std::to_chars writes it in scientific form.
void lisscientifique(const char* p, const char* fin, Chiffres& r) {
    r.negatif = *p == '-';
    if (r.negatif) ++p;
    r.n = 0;
    for (; *p != 'e'; ++p)
        if (*p != '.' && r.n < static_cast<int>(sizeof r.c)) r.c[r.n++] = *p;
    ++p;
    const bool moins = *p == '-';
    ++p;
    int e = 0;
    for (; p != fin; ++p)
        e = e * 10 + (*p - '0');
    r.exposant = moins ? -e : e;
}

void sanszeros(Chiffres& r) {
    while (r.n > 1 && r.c[r.n - 1] == '0')
        --r.n;
}

void chiffres15(double valeur, Chiffres& r) {
    char tampon[40];
    // The shortest round-trip text of a normal double gives the 15-digit form in most cases,
    // without the full conversion:
    // - When it has at most 15 significant digits, they are the 15-digit form's. A decimal of at
    //   most 15 significant digits comes back from the nearest double when this is rounded to
    //   15 digits (53 bits hold more than 15 digits: 10^15 < 2^52), and the shortest text is
    //   such a decimal that reads as this double.
    // - When it has 16 or 17, it lies within half an ulp of the double, and an ulp is at most
    //   22.3 units of the 17th digit (2^-52 × 10^17): when digits 16 and 17 are more than 12
    //   units from the half-way 50, the double and the text lie on the same side of every
    //   half-way point of 15 digits, and both round to the same 15 digits.
    // Subnormals hold fewer bits, and texts near a half-way point need the exact value: those
    // take the full conversion.
    const double a = std::fabs(valeur);
    // First a value of few decimals, as devices and data files give: when a × 10^k is an integer
    // m below 10^15 that divided by 10^k gives the value back, the decimal m × 10^-k reads as
    // this double, and has at most 15 digits.
    double p = 1;
    for (int k = a >= 1e-9 ? 0 : 10; k <= 9 && a * p < 1e15; ++k, p *= 10) {
        const double m = a * p;
        if (m != std::floor(m) || m / p != a) continue;
        char entier[20];
        char* const fin =
            std::to_chars(entier, entier + sizeof entier, static_cast<std::uint64_t>(m)).ptr;
        r.negatif = valeur < 0;
        r.n = static_cast<int>(fin - entier);
        std::copy(entier, fin, r.c);
        r.exposant = r.n - 1 - k;
        return sanszeros(r);
    }
    if (a >= std::numeric_limits<double>::min()) {
        const auto court =
            std::to_chars(tampon, tampon + sizeof tampon, valeur, std::chars_format::scientific);
        lisscientifique(tampon, court.ptr, r);
        if (r.n <= 15) return sanszeros(r);
        const int reste = (r.c[15] - '0') * 10 + (r.n > 16 ? r.c[16] - '0' : 0);
        if (reste <= 37 || reste >= 63) {
            r.n = 15;
            if (reste >= 63) { // rounded up: 9s carry, 9.99..9 becomes 1 of the next power
                int i = 14;
                while (i >= 0 && r.c[i] == '9')
                    r.c[i--] = '0';
                if (i >= 0) {
                    ++r.c[i];
                } else {
                    r.c[0] = '1';
                    ++r.exposant;
                }
            }
            return sanszeros(r);
        }
    }
    const auto resultat =
        std::to_chars(tampon, tampon + sizeof tampon, valeur, std::chars_format::scientific, 14);
    if (resultat.ec != std::errc()) throw std::length_error("number text too long");
    lisscientifique(tampon, resultat.ptr, r);
    sanszeros(r);
}

} // namespace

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
    Chiffres ch;
    chiffres15(valeur, ch);
    const char* const chiffres = ch.c;
    const int nchiffres = ch.n;
    const int exposant = ch.exposant;
    // The longest text: "-0.0000" and 15 digits, or "-d.", 14 digits, "E-324".
    char texte[32];
    char* q = texte;
    if (ch.negatif) *q++ = '-';
    if (exposant >= -5 && exposant < 15) {
        if (exposant < 0) {
            *q++ = '0';
            *q++ = '.';
            for (int i = 0; i < -exposant - 1; ++i)
                *q++ = '0';
            q = std::copy(chiffres, chiffres + nchiffres, q);
        } else {
            const int entiers = exposant + 1;
            if (nchiffres <= entiers) {
                q = std::copy(chiffres, chiffres + nchiffres, q);
                q = std::fill_n(q, entiers - nchiffres, '0');
            } else {
                q = std::copy(chiffres, chiffres + entiers, q);
                *q++ = '.';
                q = std::copy(chiffres + entiers, chiffres + nchiffres, q);
            }
        }
    } else {
        *q++ = chiffres[0];
        if (nchiffres > 1) {
            *q++ = '.';
            q = std::copy(chiffres + 1, chiffres + nchiffres, q);
        }
        *q++ = 'E';
        q = std::to_chars(q, texte + sizeof texte, exposant).ptr;
    }
    sortie.append(texte, q);
}

std::string textevaleur(double valeur) {
    std::string s;
    ajoutetextevaleur(s, valeur);
    return s;
}

namespace {

// 10^d for d from 0 to 15, all exact.
constexpr double dixplus[] = {1,   1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

} // namespace

std::string textefixe(double valeur, int decimales, char marque) {
    if (!std::isfinite(valeur)) return textevaleur(valeur);
    // The value times 10^decimales, rounded to an integer, unless it lies near a half-way point:
    // the product m in doubles is within half an ulp of the exact one, so when m is more than
    // an ulp from a half-way point both round to the same integer. Below 2^53 every integer
    // is a double.
    if (decimales >= 1 && decimales <= 15) {
        const double m = std::fabs(valeur) * dixplus[decimales];
        if (m < 0x1p53) {
            const double bas = std::floor(m);
            const double ulp = std::nextafter(m, 0x1p53) - m;
            if (std::fabs(m - bas - 0.5) > ulp) {
                const auto n = static_cast<std::uint64_t>(m - bas > 0.5 ? bas + 1 : bas);
                char chiffres[24];
                char* const fin = std::to_chars(chiffres, chiffres + sizeof chiffres, n).ptr;
                const auto nchiffres = static_cast<int>(fin - chiffres);
                const auto d = static_cast<std::size_t>(decimales);
                std::string s;
                s.reserve(d + 20);
                if (std::signbit(valeur)) s += '-';
                if (nchiffres <= decimales) {
                    s += '0';
                    s += marque;
                    s.append(d - static_cast<std::size_t>(nchiffres), '0');
                    s.append(chiffres, static_cast<std::size_t>(nchiffres));
                } else {
                    s.append(chiffres, static_cast<std::size_t>(nchiffres) - d);
                    s += marque;
                    s.append(fin - decimales, d);
                }
                return s;
            }
        }
    }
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
