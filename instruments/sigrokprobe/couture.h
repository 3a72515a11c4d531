// The seams of sigrokprobe for a test build of the library (tests/instruments): how often an
// absent or failed device is tried again, and a witness of the samples the library receives.
// The shipped library keeps the defaults.
#pragma once

#include <chrono>

namespace sigrokprobe {

// How long an absent, silent or failed device waits before it is looked for again.
extern std::chrono::milliseconds reessai;

// Called on the library's thread for every analog packet received, with the rank of its device
// (0 for the first device found); a packet it answers false for is dropped, as if the device had
// fallen silent. Null in the shipped library.
extern bool (*temoin)(int appareil);

// Called on a scan's own thread just before libsigrok scans the line of rank `ligne`, as long as
// that scan takes (a test build holds it there as a silent serial meter's scan waits for its
// answer); when it answers false the scan finds nothing (a device not switched on yet). Null in
// the shipped library.
extern bool (*pendantbalayage)(int ligne);

// Called on the library's thread for every scan of a device line, with the line's rank in the
// configuration; null in the shipped library.
extern void (*temoinbalayage)(int ligne);

} // namespace sigrokprobe
