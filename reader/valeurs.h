// The numbers of a data file's fields. Every reading of a field, the one-pass row included,
// goes through litchampreel (calc/nombres.h): blanks and control characters around the number,
// '.' or ',' as the decimal mark. The data-file reader adds one rule of its own (litvaleur): a
// number beyond the largest double only by the rounding of its last written digit, as a value
// written with 15 significant digits is, reads as the largest double.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The quoted field of a message stays readable even when the field is a whole megabyte line.
inline constexpr std::size_t champmax = 80;

// A field's text as a message shows it: cut when it is very long.
std::string cite(std::string_view champ);

// A field's number: litchampreel, and the largest double for one that exceeds it only by the
// rounding of its last digit.
bool litvaleur(std::string_view champ, double& valeur, char* marque = nullptr);

// The number of a field. Throws std::invalid_argument("\"<field>\" is an invalid float"), the
// field with ',' written as '.', cut after 80 characters.
double nombre(std::string_view champ);
// The same for the field of file column `colonne` (from 1), titled `titre` (maybe empty): the
// message names the column after the text above (codes "champ_colonne", "champ_colonnetitre").
double nombre(std::string_view champ, std::size_t colonne, std::string_view titre);

// A field that says a value is missing: empty, or "NaN", "NA", "N/A", "#N/A", "-nan", "inf"...
// as pandas, R, numpy and spreadsheets write it.
bool absence(std::string_view champ);

// A field that says a value is missing ("NaN", "N/A", "-"...) or is a number: never a unit.
bool valeurouabsence(std::string_view champ);
