// The numbers of a data file's fields. Every reading of a field, the one-pass row included,
// goes through litchampreel (calc/nombres.h): blanks and control characters around the number,
// '.' or ',' as the decimal mark.
#pragma once

#include <string>
#include <string_view>

// The quoted field of a message stays readable even when the field is a whole megabyte line.
inline constexpr std::size_t champmax = 80;

// A field's text as a message shows it: cut when it is very long.
std::string cite(std::string_view champ);

// The number of a field. Throws std::invalid_argument("\"<field>\" is an invalid float"), the
// field with ',' written as '.', cut after 80 characters.
double nombre(std::string_view champ);

// A field that says a value is missing ("NaN", "N/A", "-"...) or is a number: never a unit.
bool valeurouabsence(std::string_view champ);
