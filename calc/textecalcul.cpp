#include "textecalcul.h"

#include "caracteres.h"

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <system_error>

static_assert(sizeof(long double) > sizeof(double),
              "the evaluator works in extended precision and needs a wider long double");

namespace {

// Powers of ten that a long double holds exactly: 10^k = 2^k * 5^k and 5^27 < 2^64.
constexpr int puissancemax = 27;
constexpr std::array<long double, puissancemax + 1> puissancesdix = [] {
    std::array<long double, puissancemax + 1> p{};
    long double v = 1;
    for (long double& x : p) {
        x = v;
        v *= 10;
    }
    return p;
}();

// Writes `n` as exactly nine digits, with leading zeros.
char* neufchiffres(char* sortie, std::uint64_t n) {
    for (int i = 8; i >= 0; --i) {
        sortie[i] = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    return sortie + 9;
}

// The exact but slower writer, for large magnitudes, the exponent form and other formats.
char* ecritexact(char* sortie, long double valeur) {
    const bool exposant = std::fabs(valeur) >= 1e36L;
    char* const limite = sortie + tailleneuf;
    const auto resultat =
        exposant ? std::to_chars(sortie, limite, valeur, std::chars_format::scientific, 20)
                 : std::to_chars(sortie, limite, valeur, std::chars_format::fixed, 9);
    // Below 1E36 in fixed form and above it in the exponent form, 64 characters always suffice.
    if (resultat.ec != std::errc()) throw std::length_error("number text too long");
    for (char* c = sortie; c != resultat.ptr; ++c)
        if (*c == 'e') *c = 'E';
    return resultat.ptr;
}

// The integer part of |valeur| and its nine decimals, rounded half to even like the exact writer,
// when |valeur| is below 2^64; false for larger magnitudes, infinities and NaNs, and everywhere on
// targets without the x87 extended format.
bool partiesneuf(long double valeur, std::uint64_t& entier, std::uint64_t& decimales) {
#if LDBL_MANT_DIG == 64 && (defined(__x86_64__) || defined(__i386__))
    // The x87 extended format: a 64-bit significand with its leading bit, then the sign and a
    // 15-bit biased exponent. Below 2^64 the value is entier + fraction / 2^decalage exactly,
    // and the ninth decimal is rounded in integers.
    std::uint64_t significande;
    std::uint16_t signeexposant;
    std::memcpy(&significande, &valeur, sizeof significande);
    std::memcpy(&signeexposant, reinterpret_cast<const char*>(&valeur) + 8, sizeof signeexposant);
    const int exposant = (signeexposant & 0x7fff) - 16383;
    if (exposant >= 64) return false;
    using u128 = unsigned __int128;
    const int decalage = 63 - exposant; // bits after the binary point
    entier = 0;
    decimales = 0;
    if (decalage <= 0) {
        entier = significande << -decalage;
    } else if (decalage < 128) {
        entier = decalage < 64 ? significande >> decalage : 0;
        const std::uint64_t fraction =
            decalage < 64 ? significande & ((std::uint64_t{1} << decalage) - 1) : significande;
        const u128 produit = static_cast<u128>(fraction) * 1000000000u;
        const u128 reste = produit & ((u128{1} << decalage) - 1);
        const u128 moitie = u128{1} << (decalage - 1);
        decimales = static_cast<std::uint64_t>(produit >> decalage);
        if (reste > moitie || (reste == moitie && decimales % 2 == 1)) ++decimales;
        if (decimales == 1000000000) {
            decimales = 0;
            ++entier;
        }
    }
    return true;
#else
    (void)valeur;
    (void)entier;
    (void)decimales;
    return false;
#endif
}

} // namespace

char* ecritneuf(char* sortie, long double valeur) {
    std::uint64_t entier, decimales;
    if (partiesneuf(valeur, entier, decimales)) {
        if (valeur < 0) *sortie++ = '-';
        const auto ecrit = std::to_chars(sortie, sortie + 20, entier);
        if (ecrit.ec != std::errc()) throw std::length_error("number text too long");
        sortie = ecrit.ptr;
        *sortie++ = '.';
        return neufchiffres(sortie, decimales);
    }
    return ecritexact(sortie, valeur);
}

long double arrondineuf(long double valeur) {
    // Below 10^10 the text holds at most 19 significant digits, which litnombre gathers into one
    // integer and divides by 10^9 once: the same operation here, without the text.
    std::uint64_t entier, decimales;
    if (partiesneuf(valeur, entier, decimales) && entier < 10000000000u) {
        const std::uint64_t n = entier * 1000000000u + decimales;
        const long double lu = n == 0 ? 0.0L : static_cast<long double>(n) / puissancesdix[9];
        return valeur < 0 ? -lu : lu;
    }
    char tampon[tailleneuf];
    return litnombre(
        std::string_view(tampon, static_cast<std::size_t>(ecritneuf(tampon, valeur) - tampon)));
}

long double litchiffres(std::string_view texte) {
    // The usual token: at most 19 significant digits and one '.', read as litnombre's fast path
    // reads it; anything else goes to litnombre.
    if (texte.size() >= 256) return litnombre(texte);
    std::uint64_t mantisse = 0;
    int significatifs = 0;
    int exposant = 0;
    bool virgule = false;
    for (const char c : texte) {
        if (chiffre(c)) {
            if (mantisse == 0 && c == '0') {
                if (virgule) --exposant;
                continue;
            }
            if (significatifs == 19) return litnombre(texte);
            mantisse = mantisse * 10 + static_cast<std::uint64_t>(c - '0');
            ++significatifs;
            if (virgule) --exposant;
        } else if (c == '.' && !virgule) {
            virgule = true;
        } else {
            return litnombre(texte);
        }
    }
    if (mantisse == 0) return 0;
    if (exposant < -puissancemax) return litnombre(texte);
    const long double m = static_cast<long double>(mantisse);
    return exposant < 0 ? m / puissancesdix[static_cast<std::size_t>(-exposant)]
                        : m * puissancesdix[0];
}

long double litnombre(std::string_view texte) {
    if (texte.size() >= 256) return 0;
    const std::size_t n = texte.size();
    std::size_t i = 0;
    while (i < n && blanc(texte[i]))
        ++i;
    bool negatif = false;
    if (i < n && (texte[i] == '+' || texte[i] == '-')) {
        negatif = texte[i] == '-';
        ++i;
    }

    // The digits become mantissa * 10^exposant. Up to 19 significant digits fit the mantissa;
    // a further non-zero digit sends the text to the exact reader.
    const std::size_t debutchiffres = i;
    std::uint64_t mantisse = 0;
    int significatifs = 0;
    int exposant = 0;
    int chiffres = 0;
    bool tronque = false;
    auto ajoutechiffre = [&](int d, bool apresvirgule) {
        ++chiffres;
        if (mantisse == 0 && d == 0) {
            if (apresvirgule) --exposant;
        } else if (significatifs < 19) {
            mantisse = mantisse * 10 + static_cast<std::uint64_t>(d);
            ++significatifs;
            if (apresvirgule) --exposant;
        } else {
            if (!apresvirgule) ++exposant;
            if (d != 0) tronque = true;
        }
    };
    while (i < n && chiffre(texte[i]))
        ajoutechiffre(texte[i++] - '0', false);
    if (i < n && texte[i] == '.') {
        ++i;
        while (i < n && chiffre(texte[i]))
            ajoutechiffre(texte[i++] - '0', true);
    }
    if (chiffres == 0) return 0;

    if (i < n && (texte[i] == 'E' || texte[i] == 'e')) {
        ++i;
        bool exposantnegatif = false;
        if (i < n && (texte[i] == '+' || texte[i] == '-')) {
            exposantnegatif = texte[i] == '-';
            ++i;
        }
        int ecrit = 0;
        int chiffresexposant = 0;
        while (i < n && chiffre(texte[i])) {
            // Saturates far beyond any exponent a long double can take.
            if (ecrit < 1000000) ecrit = ecrit * 10 + (texte[i] - '0');
            ++i;
            ++chiffresexposant;
        }
        if (chiffresexposant == 0) return 0;
        exposant += exposantnegatif ? -ecrit : ecrit;
    }
    if (i != n) return 0;

    long double valeur = 0;
    if (mantisse == 0) {
        valeur = 0;
    } else if (!tronque && exposant >= -puissancemax && exposant <= puissancemax) {
        // Both operands are exact, so the one division or product rounds correctly.
        const long double m = static_cast<long double>(mantisse);
        valeur = exposant < 0 ? m / puissancesdix[static_cast<std::size_t>(-exposant)]
                              : m * puissancesdix[static_cast<std::size_t>(exposant)];
    } else {
        const auto resultat =
            std::from_chars(texte.data() + debutchiffres, texte.data() + n, valeur);
        if (resultat.ec == std::errc::result_out_of_range) {
            // mantisse * 10^exposant with mantisse >= 1: a positive exponent is too large.
            if (exposant > 0) throw std::overflow_error("Floating point overflow");
            valeur = 0;
        } else if (resultat.ec != std::errc() || resultat.ptr != texte.data() + n) {
            valeur = 0;
        }
    }
    return negatif ? -valeur : valeur;
}
