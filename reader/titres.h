// The head of a data file: which lines are titles and units, and the column titles they give.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Whether a first line is a title line: it holds an ASCII letter other than E (any case).
bool lignetitre(std::string_view premiereligne);

// Whether a line under the titles is a line of units: it holds a letter and no field of it is a
// number or says a value is missing, nor is its first field a date-time. `separateur` is the
// file's, or 0 while no line has chosen one.
bool ligneunites(std::string_view ligne, char separateur);

// Whether every field of a line looks like a unit: a symbol (V, mA, s, °C, %, Hz, m/s²...)
// with or without an SI prefix, bracketed or not, or nothing. A line of other words under a
// line of letters is the title line, and that line a preamble.
bool champsunites(std::string_view ligne, char separateur);

// Whether a first line is the title line pandas writes for a table with its index: an empty
// first field, then exactly the integers 0 to n-1 (or 1 to n) in order.
bool titresindex(std::string_view ligne);

// The titles of the columns: the fields of the title line with the units line's joined
// ("Tension (V)", or "P [W]" for a unit already in brackets), at least `colonnes` of them
// (missing ones empty).
std::vector<std::string> titresjoints(std::string_view lignetitres, std::string_view ligneunites,
                                      char separateur, std::size_t colonnes);
