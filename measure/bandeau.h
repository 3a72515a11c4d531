// The live display's text: what the main window writes into its title at each tick.
#pragma once

#include "uvariables.h"

#include <string>

// "Tavrilog " followed, for each of `p`, `a`, `s` that is in use with a channel (numvoie 0 or
// more), by its channel name, ":" and its transformed value with three decimals and `separateur`
// as decimal mark; "||" stands before the parts of `a` and `s`. The three raw values are read at
// every call (a device without channel or not in use reads 0 without calling its driver), and
// written into every expression before it is evaluated. An arithmetic fault of the evaluator is
// thrown, and then no text is answered.
std::string textebandeau(const Tpilote& p, const Tpilote& a, const Tpilote& s, char separateur);
// The same for the shared devices P, A, S and the regional separator.
std::string textebandeau();
