// What the evaluator's two ways of computing share (the text passes of ucalcul.cpp and the direct
// evaluation of calculdirect.cpp): the arithmetic with its faults made explicit, the functions
// by name, and the scanning of number tokens and bracket groups. Inside tavri_calc only.
#pragma once

#include "caracteres.h"

#include <cmath>
#include <cstddef>
#include <string_view>

namespace calcul {

inline constexpr long double pi = 3.141592653589793238462643383279502884L;

[[noreturn]] void divisionparzero();
[[noreturn]] void operationinvalide();
[[noreturn]] void depassement();

// Turns a NaN or an infinity into the fault it stands for.
inline long double verifie(long double r) {
    if (std::isnan(r)) operationinvalide();
    if (std::isinf(r)) depassement();
    return r;
}

inline bool signe(char c) {
    return c == '+' || c == '-';
}
inline bool debutnombre(char c) {
    return chiffre(c) || c == '.';
}

// End of the number token that starts at `i`: digits, '.', 'E', and a sign right after an 'E'.
std::size_t finnombre(std::string_view t, std::size_t i);
// Position of the ')' that closes the '(' at `ouvrante`, or npos when the text ends first.
std::size_t fermante(std::string_view t, std::size_t ouvrante);

long double factorielle(long double x);
long double puissance(long double base, long double exposant);
inline long double quotient(long double dividende, long double diviseur) {
    if (diviseur == 0) divisionparzero();
    return verifie(dividende / diviseur);
}

struct Fonction {
    std::string_view nom;
    long double (*calcul)(long double);
};
// The function whose name starts at `i` and is followed directly by "(", or null.
const Fonction* fonctionen(std::string_view t, std::size_t i);

} // namespace calcul
