// The seams of sigrokprobe for a test build of the library (tests/instruments): how often an
// absent or failed device is tried again, and a witness of the samples the library receives.
// The shipped library keeps the defaults.
#pragma once

#include <chrono>

namespace sigrokprobe {

// How long an absent, silent or failed device waits before it is looked for again.
extern std::chrono::milliseconds reessai;

// Called on the library's thread for every analog packet received, with the rank of its device
// in the order of the configuration (0 for the first device found); null in the shipped library.
extern void (*temoin)(int appareil);

// Called on the library's thread for every scan of a device line, with the line's rank in the
// configuration; null in the shipped library.
extern void (*temoinbalayage)(int ligne);

} // namespace sigrokprobe
