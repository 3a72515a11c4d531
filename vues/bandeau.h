// The live display's text: what the main window writes into its title at each tick.
#pragma once

#include "uvariables.h"

#include <string>
#include <string_view>

// The start of every text of the live display.
inline constexpr std::string_view prefixebandeau = "Tavrilog ";

// The raw values of one tick: each device read once.
struct Brutes {
    double xp = 0, xa = 0, xs = 0;
};

// Reads the three devices as a tick does (a device without channel or not in use reads 0 without
// calling its driver).
Brutes lisbrutes(const Tpilote& p, const Tpilote& a, const Tpilote& s);

// One value of the display: `expression` with the raw values written into it, evaluated, with
// three decimals and `separateur` as decimal mark. An arithmetic fault of the evaluator is thrown.
std::string valeurbandeau(const std::string& expression, const Brutes& x, char separateur);

// prefixebandeau followed, for each of `p`, `a`, `s` that is in use with a channel (numvoie 0 or
// more), by its channel name, ":" and its value (valeurbandeau); "||" stands before the parts of
// `a` and `s`. The three raw values are read at every call (lisbrutes). An arithmetic fault of the
// evaluator is thrown, and then no text is answered.
std::string textebandeau(const Tpilote& p, const Tpilote& a, const Tpilote& s, char separateur);
// The same for the shared devices P, A, S and the regional separator.
std::string textebandeau();

// The preview of the device dialog: what the live display would show for `expression` on the
// device `numero` (1 = P, 2 = A, 3 = S, as materielchoisi) read on channel `numvoie` (-1: none,
// then it reads 0) in place of its own, the other devices as they are. Reads the three devices
// once; writes nothing to any device. Faults are thrown as by valeurbandeau.
std::string apercubandeau(int numero, int numvoie, const std::string& expression, char separateur);

// What a tick's fault depends on: the driver, channel, use and expression of P, A, S and of the
// variable output, as one text. Two ticks with the same text and the same fault fail the same way.
std::string etatappareils();
