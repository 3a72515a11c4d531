// Seams compiled into a test build of sigrokprobe: devices are tried again every 200 ms, and the
// arrival time of every sample packet and every scan of a device line is kept for the test to
// read through two more entry points.
#include "couture.h"

#include <chrono>
#include <mutex>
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

void recu(int appareil) {
    std::lock_guard<std::mutex> v(verrou);
    arrivees.emplace_back(appareil, maintenant());
}

void balaye(int ligne) {
    std::lock_guard<std::mutex> v(verrou);
    if (ligne >= 0 && ligne < static_cast<int>(balayages.size())) balayages[ligne]++;
}

__attribute__((constructor)) void installe() {
    sigrokprobe::reessai = std::chrono::milliseconds(200);
    sigrokprobe::temoin = recu;
    sigrokprobe::temoinbalayage = balaye;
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
