// Seams compiled into a test build of sigrokprobe: devices are tried again every 200 ms, and the
// arrival time of every sample packet and every scan of a device line is kept for the test to
// read through two more entry points. Two more stand for serial meters that a pseudo-terminal
// cannot give libsigrok (libserialport finds a port through its entry in /sys/class/tty):
// ESSAI_LIGNES_MUETTES="1,2" holds the scans of those lines 3 s each, as the scan of a meter
// that is plugged in but silent waits for its answer; ESSAI_DISPARU="1@T" drops every packet of
// device 1 from T (seconds on the steady clock) on, as a meter that vanished sends none. Both
// ESSAI_ABSENTE="0@T" makes the scans of line 0 find nothing until T, as a meter switched on
// later. All are read at each call, not once when the library loads.
#include "couture.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {

std::mutex verrou;
std::vector<std::pair<int, double>> arrivees; // device, seconds on the steady clock
std::vector<int> balayages(64);

double maintenant() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The ranks named by a list "1,2" (up to an '@') of the environment variable `nom`.
std::vector<int> rangs(const char* nom) {
    std::vector<int> r;
    const char* t = std::getenv(nom);
    std::string_view liste = t ? t : "";
    liste = liste.substr(0, liste.find('@'));
    while (!liste.empty()) {
        const std::string_view rang = liste.substr(0, liste.find(','));
        int n = 0;
        if (std::from_chars(rang.data(), rang.data() + rang.size(), n).ec == std::errc())
            r.push_back(n);
        liste.remove_prefix(std::min(liste.size(), rang.size() + 1));
    }
    return r;
}

bool recu(int appareil) {
    const char* t = std::getenv("ESSAI_DISPARU");
    const char* a = t ? std::strchr(t, '@') : nullptr;
    double depuis = 0;
    if (a) std::from_chars(a + 1, a + std::strlen(a), depuis);
    if (a && maintenant() >= depuis)
        for (int d : rangs("ESSAI_DISPARU"))
            if (d == appareil) return false;
    std::lock_guard<std::mutex> v(verrou);
    arrivees.emplace_back(appareil, maintenant());
    return true;
}

bool pendant(int ligne) {
    for (int m : rangs("ESSAI_LIGNES_MUETTES"))
        if (m == ligne) std::this_thread::sleep_for(std::chrono::seconds(3));
    const char* t = std::getenv("ESSAI_ABSENTE");
    const char* a = t ? std::strchr(t, '@') : nullptr;
    double depuis = 0;
    if (a) std::from_chars(a + 1, a + std::strlen(a), depuis);
    if (a && maintenant() < depuis)
        for (int m : rangs("ESSAI_ABSENTE"))
            if (m == ligne) return false;
    return true;
}

void balaye(int ligne) {
    std::lock_guard<std::mutex> v(verrou);
    if (ligne >= 0 && ligne < static_cast<int>(balayages.size())) balayages[ligne]++;
}

__attribute__((constructor)) void installe() {
    sigrokprobe::reessai = std::chrono::milliseconds(200);
    sigrokprobe::temoin = recu;
    sigrokprobe::temoinbalayage = balaye;
    sigrokprobe::pendantbalayage = pendant;
}

} // namespace

// The arrival times (seconds on the steady clock) of the packets of `appareil`, `max` at most;
// answers how many there are.
extern "C" __attribute__((visibility("default"))) int essai_arrivees(int appareil, double* temps,
                                                                     int max) {
    std::lock_guard<std::mutex> v(verrou);
    int n = 0;
    for (const auto& [a, t] : arrivees)
        if (a == appareil) {
            if (n < max) temps[n] = t;
            ++n;
        }
    return n;
}

// How many times device line `ligne` was scanned.
extern "C" __attribute__((visibility("default"))) int essai_balayages(int ligne) {
    std::lock_guard<std::mutex> v(verrou);
    return ligne >= 0 && ligne < static_cast<int>(balayages.size()) ? balayages[ligne] : 0;
}
