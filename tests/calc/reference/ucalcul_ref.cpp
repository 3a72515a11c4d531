// The evaluator as it was when every intermediate value travelled as text: the passes rewrite the
// expression and read each result back. The tests and the differential fuzz target compare the
// evaluator of the program with it, result for result and fault for fault.

#include "ucalcul_ref.h"

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory_resource>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace reference {

namespace {

constexpr std::size_t tailleneuf = 64;

bool chiffre(char c) {
    return c >= '0' && c <= '9';
}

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

char* ecritneuf(char* sortie, long double valeur) {
#if LDBL_MANT_DIG == 64 && (defined(__x86_64__) || defined(__i386__))
    // The x87 extended format: a 64-bit significand with its leading bit, then the sign and a
    // 15-bit biased exponent. Below 2^64 the value is entier + fraction / 2^decalage exactly,
    // and the ninth decimal is rounded in integers, half to even like the exact writer.
    std::uint64_t significande;
    std::uint16_t signeexposant;
    std::memcpy(&significande, &valeur, sizeof significande);
    std::memcpy(&signeexposant, reinterpret_cast<const char*>(&valeur) + 8, sizeof signeexposant);
    const int exposant = (signeexposant & 0x7fff) - 16383;
    if (exposant < 64) {
        using u128 = unsigned __int128;
        const int decalage = 63 - exposant; // bits after the binary point
        std::uint64_t entier = 0;
        std::uint64_t decimales = 0;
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
        if (valeur < 0) *sortie++ = '-';
        const auto ecrit = std::to_chars(sortie, sortie + 20, entier);
        if (ecrit.ec != std::errc()) throw std::length_error("number text too long");
        sortie = ecrit.ptr;
        *sortie++ = '.';
        return neufchiffres(sortie, decimales);
    }
#endif
    return ecritexact(sortie, valeur);
}

long double litnombre(std::string_view texte) {
    if (texte.size() >= 256) return 0;
    const std::size_t n = texte.size();
    std::size_t i = 0;
    while (i < n && (texte[i] == ' ' || texte[i] == '\t'))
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

constexpr long double pi = 3.141592653589793238462643383279502884L;
// The divisor of the decimal logarithm: this ten-digit value, not ln 10 at full precision.
constexpr long double diviseurlog = 2.302585093L;
constexpr double crochetsmanquants = -777;
// Users nest a handful of brackets; the bound keeps a hostile text from exhausting the stack.
constexpr int profondeurmax = 256;

[[noreturn]] void divisionparzero() {
    throw std::domain_error("Division by zero");
}
[[noreturn]] void operationinvalide() {
    throw std::domain_error("Invalid floating point operation");
}
[[noreturn]] void depassement() {
    throw std::overflow_error("Floating point overflow");
}

// Turns a NaN or an infinity into the fault it stands for.
long double verifie(long double r) {
    if (std::isnan(r)) operationinvalide();
    if (std::isinf(r)) depassement();
    return r;
}

bool signe(char c) {
    return c == '+' || c == '-';
}
bool debutnombre(char c) {
    return chiffre(c) || c == '.';
}

// ---- Scanning helpers. Each one stops at the ends of its text. ----

// End of the number token that starts at `i`: digits, '.', 'E', and a sign right after an 'E'.
std::size_t finnombre(std::string_view t, std::size_t i) {
    while (i < t.size()) {
        if (debutnombre(t[i])) {
            ++i;
        } else if (t[i] == 'E') {
            ++i;
            if (i < t.size() && signe(t[i])) ++i;
        } else {
            break;
        }
    }
    return i;
}

// Start of the number that ends just before `fin`, read leftwards. A sign in front of it belongs
// to it only at the start of the text or after one of * + - /, so 3*-2 and -2 keep their sign
// while 0-2 does not.
std::size_t debutoperande(std::string_view t, std::size_t fin) {
    std::size_t d = fin;
    while (d > 0) {
        const char c = t[d - 1];
        if (debutnombre(c) || c == 'E' || (signe(c) && d >= 2 && t[d - 2] == 'E'))
            --d;
        else
            break;
    }
    if (d > 0 && signe(t[d - 1])) {
        const char avant = d >= 2 ? t[d - 2] : '\0';
        if (d == 1 || avant == '*' || avant == '+' || avant == '-' || avant == '/') --d;
    }
    return d;
}

// Position of the ')' that closes the '(' at `ouvrante`, or npos when the text ends first.
std::size_t fermante(std::string_view t, std::size_t ouvrante) {
    int profondeur = 0;
    for (std::size_t i = ouvrante; i < t.size(); ++i) {
        if (t[i] == '(') ++profondeur;
        if (t[i] == ')' && --profondeur == 0) return i;
    }
    return std::string_view::npos;
}

// Position of the '(' that opens the ')' at `fermante`, or npos when the text starts first.
std::size_t ouvrante(std::string_view t, std::size_t fermante) {
    int profondeur = 0;
    for (std::size_t i = fermante + 1; i > 0; --i) {
        if (t[i - 1] == ')') ++profondeur;
        if (t[i - 1] == '(' && --profondeur == 0) return i - 1;
    }
    return std::string_view::npos;
}

// The bracket group that opens at `debut`: its content and the position after it. A group the
// text ends inside runs to the end of the text.
struct Groupe {
    std::string_view contenu;
    std::size_t suite;
};

Groupe groupe(std::string_view t, std::size_t debut) {
    const std::size_t fin = fermante(t, debut);
    if (fin == std::string_view::npos) return {t.substr(debut + 1), t.size()};
    return {t.substr(debut + 1, fin - debut - 1), fin + 1};
}

// The working texts of one evaluation live in a buffer on calcule's stack (on the heap once it
// is full) and are all released when calcule returns.
using Texte = std::pmr::string;

// What the passes of one evaluation share: where their texts live, and the nesting depth.
struct Contexte {
    std::pmr::memory_resource* memoire;
    int niveau;

    Texte texte(std::string_view contenu = {}) const { return Texte(contenu, memoire); }
    Contexte interieur() const {
        if (niveau >= profondeurmax) throw std::length_error("Expression nested too deeply");
        return {memoire, niveau + 1};
    }
};

void ajoute(Texte& texte, long double valeur) {
    char tampon[tailleneuf];
    texte.append(tampon, ecritneuf(tampon, valeur));
}

// ---- The arithmetic, with its faults made explicit. ----

long double factorielle(long double x) {
    if (x < 0) divisionparzero();
    // 1754! is the last factorial within the extended range.
    if (x >= 1755) depassement();
    const auto n = static_cast<unsigned>(x);
    long double produit = 1;
    for (unsigned k = 2; k <= n; ++k)
        produit *= k;
    return produit;
}

long double puissance(long double base, long double exposant) {
    if (base == 0) {
        if (exposant < 0) divisionparzero();
        return exposant > 0 ? 0 : 1;
    }
    if (base < 0) {
        // A negative base takes whole exponents only; the sign follows the exponent's parity.
        if (std::trunc(exposant) != exposant) operationinvalide();
        const long double grandeur = verifie(std::pow(-base, exposant));
        return std::fmod(exposant, 2.0L) != 0 ? -grandeur : grandeur;
    }
    return verifie(std::pow(base, exposant));
}

long double logarithme(long double x) {
    if (x == 0) divisionparzero();
    if (x < 0) operationinvalide();
    return std::log(x);
}

long double arc(long double x, bool cosinus) {
    if (x < -1 || x > 1) operationinvalide();
    return cosinus ? std::acos(x) : std::asin(x);
}

long double quotient(long double dividende, long double diviseur) {
    if (diviseur == 0) divisionparzero();
    return verifie(dividende / diviseur);
}

struct Fonction {
    std::string_view nom;
    long double (*calcul)(long double);
};

// In the order the names are tried (LOG before LN).
constexpr Fonction fonctions[] = {
    {"ATAN", [](long double x) { return std::atan(x); }},
    {"ACOS", [](long double x) { return arc(x, true); }},
    {"ASIN", [](long double x) { return arc(x, false); }},
    {"ABS", [](long double x) { return std::fabs(x); }},
    {"SIN", [](long double x) { return std::sin(x); }},
    {"SQRT",
     [](long double x) {
         if (x < 0) operationinvalide();
         return std::sqrt(x);
     }},
    {"COS", [](long double x) { return std::cos(x); }},
    {"COT", [](long double x) { return quotient(std::cos(x), std::sin(x)); }},
    {"LOG", [](long double x) { return logarithme(x) / diviseurlog; }},
    {"LN", [](long double x) { return logarithme(x); }},
    {"TAN", [](long double x) { return quotient(std::sin(x), std::cos(x)); }},
    {"INT", [](long double x) { return std::trunc(x); }},
    {"EXP", [](long double x) { return verifie(std::exp(x)); }},
};

// The function whose name starts at `i` and is followed directly by "(", or null.
const Fonction* fonctionen(std::string_view t, std::size_t i) {
    for (const Fonction& f : fonctions) {
        const std::size_t parenthese = i + f.nom.size();
        if (parenthese < t.size() && t[parenthese] == '(' && t.substr(i, f.nom.size()) == f.nom)
            return &f;
    }
    return nullptr;
}

// ---- The passes. ----

long double evalue(std::string_view texte, Contexte ctx);
long double evalue23(Texte texte, Contexte ctx);
long double evalue3(std::string_view texte, Contexte ctx);

// Pass 1: replaces function calls and PI by their values.
Texte passe1(std::string_view t, Contexte ctx) {
    Texte r = ctx.texte();
    r.reserve(t.size());
    std::size_t i = 0;
    while (i < t.size()) {
        const char c = t[i];
        if (c == '!' || c == '(' || c == ')' || c == '*' || c == '+' || c == '-' || c == '/' ||
            c == '^') {
            r += c;
            ++i;
        } else if (debutnombre(c)) {
            const std::size_t fin = finnombre(t, i);
            r.append(t.substr(i, fin - i));
            i = fin;
        } else if (c == 'P' && i + 1 < t.size() && t[i + 1] == 'I') {
            ajoute(r, pi);
            i += 2;
        } else if (const Fonction* f = fonctionen(t, i)) {
            const Groupe argument = groupe(t, i + f->nom.size());
            ajoute(r, verifie(f->calcul(evalue(argument.contenu, ctx.interieur()))));
            i = argument.suite;
        } else {
            break;
        }
    }
    return r;
}

// The left operand of "!" or "^" ending just before `fin`: a bracket group or a number.
struct Operande {
    std::size_t debut;
    long double valeur;
};

Operande operandegauche(std::string_view t, std::size_t fin, Contexte ctx) {
    if (fin > 0 && t[fin - 1] == ')') {
        const std::size_t debut = ouvrante(t, fin - 1);
        if (debut == std::string_view::npos)
            return {0, evalue23(ctx.texte(t.substr(0, fin - 1)), ctx.interieur())};
        return {debut, evalue23(ctx.texte(t.substr(debut + 1, fin - debut - 2)), ctx.interieur())};
    }
    const std::size_t debut = debutoperande(t, fin);
    return {debut, litnombre(t.substr(debut, fin - debut))};
}

// Counts the run of '!' that ends just before `fin` and returns where it starts.
std::size_t debutpoints(std::string_view t, std::size_t fin, unsigned& nombre) {
    nombre = 0;
    while (fin > 0 && t[fin - 1] == '!') {
        --fin;
        ++nombre;
    }
    return fin;
}

// Pass 2: replaces factorials and powers, right to left, so that 2^3^2 is 2^9.
Texte passe2(Texte t, Contexte ctx) {
    std::size_t p = t.size();
    while (p > 0) {
        --p;
        std::size_t debut = 0, fin = 0;
        long double resultat = 0;
        if (t[p] == '!') {
            unsigned fois = 0;
            const std::size_t points = debutpoints(t, p + 1, fois);
            const Operande gauche = operandegauche(t, points, ctx);
            resultat = gauche.valeur;
            for (unsigned k = 0; k < fois; ++k)
                resultat = factorielle(resultat);
            debut = gauche.debut;
            fin = p + 1;
        } else if (t[p] == '^') {
            std::size_t i = p + 1;
            long double sens = 1;
            for (; i < t.size() && signe(t[i]); ++i)
                if (t[i] == '-') sens = -sens;
            long double exposant = 0;
            if (i < t.size() && t[i] == '(') {
                const Groupe g = groupe(t, i);
                exposant = evalue23(ctx.texte(g.contenu), ctx.interieur());
                fin = g.suite;
            } else {
                fin = finnombre(t, i);
                exposant = litnombre(std::string_view(t).substr(i, fin - i));
            }
            // Factorials written on the base apply to the base.
            unsigned fois = 0;
            const std::size_t points = debutpoints(t, p, fois);
            const Operande gauche = operandegauche(t, points, ctx);
            long double base = gauche.valeur;
            for (unsigned k = 0; k < fois; ++k)
                base = factorielle(base);
            resultat = puissance(base, sens * exposant);
            debut = gauche.debut;
        } else {
            continue;
        }
        char valeur[tailleneuf];
        const char* const finvaleur = ecritneuf(valeur, resultat);
        t.replace(debut, fin - debut, valeur, static_cast<std::size_t>(finvaleur - valeur));
        p = debut;
    }
    return t;
}

// Pass 3: computes bracket groups, then products and quotients strictly left to right. Returns
// the text of numbers and signs that pass 4 sums.
Texte passe3(std::string_view t, Contexte ctx) {
    Texte r = ctx.texte();
    r.reserve(t.size());
    std::size_t i = 0;
    while (i < t.size()) {
        const char c = t[i];
        if (c == '(') {
            const Groupe g = groupe(t, i);
            ajoute(r, evalue3(g.contenu, ctx.interieur()));
            i = g.suite;
        } else if (signe(c)) {
            r += c;
            ++i;
        } else if (debutnombre(c)) {
            const std::size_t fin = finnombre(t, i);
            r.append(t.substr(i, fin - i));
            i = fin;
        } else if (c == '*' || c == '/') {
            std::size_t j = i + 1;
            long double sens = 1;
            for (; j < t.size() && signe(t[j]); ++j)
                if (t[j] == '-') sens = -sens;
            long double droite = 0;
            if (j < t.size() && debutnombre(t[j])) {
                const std::size_t fin = finnombre(t, j);
                droite = litnombre(t.substr(j, fin - j));
                i = fin;
            } else if (j < t.size() && t[j] == '(') {
                const Groupe g = groupe(t, j);
                droite = evalue3(g.contenu, ctx.interieur());
                i = g.suite;
            } else {
                break; // an operator without its right operand ends the pass
            }
            const std::size_t debut = debutoperande(r, r.size());
            const long double gauche = sens * litnombre(std::string_view(r).substr(debut));
            const long double resultat =
                c == '*' ? verifie(gauche * droite) : quotient(gauche, droite);
            r.resize(debut);
            ajoute(r, resultat);
        } else {
            break;
        }
    }
    return r;
}

// A run of signs (each '-' flips), then a number token; advances `i` past them.
long double nombresigne(std::string_view t, std::size_t& i) {
    long double sens = 1;
    for (; i < t.size() && signe(t[i]); ++i)
        if (t[i] == '-') sens = -sens;
    const std::size_t fin = finnombre(t, i);
    const long double valeur = litnombre(t.substr(i, fin - i));
    i = fin;
    return sens * valeur;
}

// Pass 4: sums the signed numbers at full precision; characters other than '+' and '-' between
// them are skipped.
long double passe4(std::string_view t) {
    std::size_t i = 0;
    long double total = nombresigne(t, i);
    while (i < t.size()) {
        const char c = t[i++];
        if (c == '+') total = verifie(total + nombresigne(t, i));
        if (c == '-') total = verifie(total - nombresigne(t, i));
    }
    return total;
}

// Passes 1 to 4: a whole expression, or the argument of a function.
long double evalue(std::string_view texte, Contexte ctx) {
    return passe4(passe3(passe2(passe1(texte, ctx), ctx), ctx));
}

// Passes 2 to 4: a bracket group that is an operand of "!" or "^".
long double evalue23(Texte texte, Contexte ctx) {
    return passe4(passe3(passe2(std::move(texte), ctx), ctx));
}

// Passes 3 and 4: a bracket group met by pass 3.
long double evalue3(std::string_view texte, Contexte ctx) {
    return passe4(passe3(texte, ctx));
}

} // namespace

double calcule(std::string_view expression) {
    alignas(std::max_align_t) char tampon[4096];
    std::pmr::monotonic_buffer_resource memoire(tampon, sizeof tampon);
    const Contexte contexte{&memoire, 0};

    // Only the blank goes; a tab stays and ends pass 1. Only ASCII letters change case.
    Texte texte = contexte.texte();
    texte.reserve(expression.size());
    int ouvertes = 0, fermees = 0;
    for (char c : expression) {
        if (c == ' ') continue;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c == '(') ++ouvertes;
        if (c == ')') ++fermees;
        texte += c;
    }
    if (ouvertes != fermees) return crochetsmanquants;
    // One character appended rather than a text assigned: GCC 12 at -O3 sees a possible overlap
    // in the assignment's copy and warns (-Wrestrict), wrongly.
    if (texte.empty()) texte.push_back('0');
    const double resultat = static_cast<double>(evalue(texte, contexte));
    if (std::isinf(resultat)) depassement();
    return resultat;
}

} // namespace reference
