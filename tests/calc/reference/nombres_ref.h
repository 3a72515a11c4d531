// The value text and the fixed decimals as the program wrote them with the full fixed-precision
// conversion alone: the yardstick of the value text's differential test.
#pragma once

#include <string>

namespace reference {

void ajoutetextevaleur(std::string& sortie, double valeur);
std::string textevaleur(double valeur);
std::string textefixe(double valeur, int decimales, char separateur = '.');

} // namespace reference
