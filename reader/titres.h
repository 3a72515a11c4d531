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

// The titles of the columns: the fields of the title line with the units line's joined
// ("Tension (V)", or "P [W]" for a unit already in brackets), at least `colonnes` of them
// (missing ones empty).
std::vector<std::string> titresjoints(std::string_view lignetitres, std::string_view ligneunites,
                                      char separateur, std::size_t colonnes);
