/*
 * Scans tokens and computes for the evaluator, reporting faults as exceptions. Domain checks run
 * before the library call, and verifie catches a NaN or infinity left in a result. Division by
 * zero and invalid operation share std::domain_error and differ only in their text, while overflow
 * is std::overflow_error. The scanners return positions in the caller's text, and fonctionen
 * returns a pointer into a constant table, so nothing is allocated or owned by the caller.
 */
#include "arithmetique.h"

#include <stdexcept>

namespace calcul {

void divisionparzero() {
    throw std::domain_error("Division by zero");
}
void operationinvalide() {
    throw std::domain_error("Invalid floating point operation");
}
void depassement() {
    throw std::overflow_error("Floating point overflow");
}

// The token's form is not checked: "1.2.3" is one token, and "2E-" ends after its sign. "2E-3+1"
// ends at 4, "2-3" at 1.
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

std::size_t fermante(std::string_view t, std::size_t ouvrante) {
    int profondeur = 0;
    for (std::size_t i = ouvrante; i < t.size(); ++i) {
        if (t[i] == '(') ++profondeur;
        if (t[i] == ')' && --profondeur == 0) return i;
    }
    return std::string_view::npos;
}

long double factorielle(long double x) {
    if (x < 0) divisionparzero();
    // 1754! is the last factorial within the extended range.
    if (x >= 1755) depassement();
    // The fraction is dropped, so 3.7 gives 6; 0 and 1 skip the loop and give 1. The range tests
    // above keep this conversion defined.
    const auto n = static_cast<unsigned>(x);
    long double produit = 1;
    for (unsigned k = 2; k <= n; ++k)
        produit *= k;
    return produit;
}

long double puissance(long double base, long double exposant) {
    // Zero is settled before std::pow, whose infinity for a negative exponent would be reported as
    // an overflow. 0^0 gives 1.
    if (base == 0) {
        if (exposant < 0) divisionparzero();
        return exposant > 0 ? 0 : 1;
    }
    if (base < 0) {
        // A negative base takes whole exponents only; the sign follows the exponent's parity.
        if (std::trunc(exposant) != exposant) operationinvalide();
        const long double grandeur = verifie(std::pow(-base, exposant));
        // For (-2)^-3 the remainder is -1, hence the test against 0 rather than 1; the result is
        // -0.125.
        return std::fmod(exposant, 2.0L) != 0 ? -grandeur : grandeur;
    }
    return verifie(std::pow(base, exposant));
}

namespace {

// The divisor of the decimal logarithm: this ten-digit value, not ln 10 at full precision.
constexpr long double diviseurlog = 2.302585093L;

long double logarithme(long double x) {
    if (x == 0) divisionparzero();
    if (x < 0) operationinvalide();
    return std::log(x);
}

long double arc(long double x, bool cosinus) {
    if (x < -1 || x > 1) operationinvalide();
    return cosinus ? std::acos(x) : std::asin(x);
}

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

} // namespace

const Fonction* fonctionen(std::string_view t, std::size_t i) {
    for (const Fonction& f : fonctions) {
        // Reads t[i] unchecked, so i must lie inside the text.
        if (t[i] != f.nom[0]) continue;
        const std::size_t parenthese = i + f.nom.size();
        if (parenthese < t.size() && t[parenthese] == '(' && t.substr(i, f.nom.size()) == f.nom)
            return &f;
    }
    return nullptr;
}

} // namespace calcul
