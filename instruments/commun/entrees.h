// The entry points every instrument library has: the analog inputs, their names, the title, the
// detail and the calibration, in their plain, "c" and "std" forms. entrees.cpp defines them once
// and is compiled into each library; each library defines the functions below, which they call.
#pragma once

#include <cstdint>

namespace instrument {

// The latest value of analog input `voie`, NaN when there is none or it is stale (Valeurs),
// and the name of analog input `voie`, the empty text past the last one: defined once, in
// entrees.cpp, over the library's state (etatlibrairie(), instrument.h).
double valeur(int32_t voie);
const char* nomvoie(int32_t voie);
// Each library's own.
const char* titre();
const char* detail();
const char* calibration(const char* argument);

} // namespace instrument
