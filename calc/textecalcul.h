// The number texts inside the evaluator: every intermediate result is written with nine decimals
// and read again by the next pass, or rounded to what that reading would give without the text.
// They have fast paths for the usual magnitudes and fall back on std::to_chars / std::from_chars
// (exact, and blind to the C locale) for the rest.
#pragma once

#include <cstddef>
#include <string_view>

// Writes `valeur` at `sortie`, which has room for `tailleneuf` characters, and returns the end
// of the text: fixed notation with exactly nine decimals after a '.', and a leading '-'
// for negative values ("3.141592654", "-0.500000000", "-0.000000000" for a tiny negative
// value). Magnitudes of 1E36 and above are written as a mantissa with 21 significant digits,
// 'E', a sign and the exponent ("1.50000000000000000000E+40"), which reads back exactly.
constexpr std::size_t tailleneuf = 64;
char* ecritneuf(char* sortie, long double valeur);

// Reads a number: optional leading blanks or tabs, an optional sign, digits with at most one
// '.' (at least one digit in all), optionally 'E' or 'e', a sign and at least one digit, and
// nothing after. Any other text, and any text of 256 characters or more, reads as 0. A
// magnitude beyond the extended range throws std::overflow_error("Floating point overflow");
// one too small for it reads as 0.
long double litnombre(std::string_view texte);
// The same for a number token of the evaluator, faster for the usual digits with one '.'.
long double litchiffres(std::string_view texte);

// The value litnombre reads from the text ecritneuf writes for `valeur`, bit for bit: `valeur`
// rounded to nine decimals, a tiny negative value becoming -0. Magnitudes of 10^10 and above
// go through the two texts.
long double arrondineuf(long double valeur);
