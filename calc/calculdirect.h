// The evaluator's fast way (calculdirect.cpp says why and how it stays equal to the passes).
// Inside tavri_calc only.
#pragma once

#include <string_view>

namespace calcul {

// The value of `texte` (already prepared: no blanks, upper case, brackets balanced, not empty)
// as calcule's passes give it, bit for bit. Answers false, `valeur` unspecified, when the text
// needs the passes: its meaning depends on its text, or it raises a fault.
bool evaluedirecte(std::string_view texte, double& valeur);

} // namespace calcul
