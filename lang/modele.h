// Language texts with places for values: "%1 / %2 points" and the like.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Appends `modele` to `sortie` with each "%1" to "%9" replaced by the value of that rank in
// `valeurs` (a rank without a value stays as written). One pass: a value that holds "%2" (a
// window title) is written as it is.
void ajoutemodele(std::string& sortie, std::string_view modele,
                  std::initializer_list<std::string_view> valeurs);
