// The instrument drivers as the program calls them: a value call on each library (it answers the
// latest sample and must not wait), and serialprobe's latency from a line written on the
// pseudo-terminal to its value being answered (median and 99th percentile as counters).
#include "carte.h"
#include "pilote.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Horloge = std::chrono::steady_clock;
using essai::Carte;

pilote_lecture_t lecture(const char* fichier) {
    void* h = dlopen(fichier, RTLD_NOW | RTLD_LOCAL);
    return h ? reinterpret_cast<pilote_lecture_t>(dlsym(h, "stdead")) : nullptr;
}

// The pair and the library, made once: the library opens the port named when it first reads.
struct Banc {
    Carte carte;
    bool nomme = carte.port().empty() || setenv("SERIALPROBE_PORT", carte.port().c_str(), 1) == 0;
    pilote_lecture_t valeur = lecture(SERIALPROBE);
};
Banc& banc() {
    static Banc b;
    return b;
}

void SerialprobeValue(benchmark::State& state) {
    const auto [carte, valeur] = std::pair(&banc().carte, banc().valeur);
    if (!valeur) return state.SkipWithError("serialprobe.so not loaded");
    carte->ecris("v:0.5\n");
    if (std::isnan(valeur(0))) return state.SkipWithError("no value from the line");
    for (auto _ : state)
        benchmark::DoNotOptimize(valeur(0));
}
BENCHMARK(SerialprobeValue);

// One line per iteration, each with a new value; the time until ead answers it.
void SerialprobeLineToValue(benchmark::State& state) {
    Carte& carte = banc().carte;
    const pilote_lecture_t valeur = banc().valeur;
    if (!valeur) return state.SkipWithError("serialprobe.so not loaded");
    std::vector<double> durees;
    int n = 0;
    for (auto _ : state) {
        ++n;
        char t[16];
        std::string ligne = "v:" + std::string(t, std::to_chars(t, t + sizeof t, n).ptr) + "\n";
        const auto debut = Horloge::now();
        carte.ecris(ligne);
        while (valeur(0) != n) {
            if (Horloge::now() - debut > std::chrono::seconds(2))
                return state.SkipWithError("no value within 2 s");
            // Polls as a fast timer would; a loop holding the library's lock back to back
            // would only starve its reading thread.
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
        durees.push_back(std::chrono::duration<double, std::micro>(Horloge::now() - debut).count());
    }
    std::sort(durees.begin(), durees.end());
    state.counters["median_us"] = durees[durees.size() / 2];
    state.counters["p99_us"] = durees[std::min(durees.size() - 1, durees.size() * 99 / 100)];
}
BENCHMARK(SerialprobeLineToValue)->Iterations(2000)->UseRealTime();

#ifdef SIGROKPROBE
void SigrokprobeValue(benchmark::State& state) {
    setenv("SIGROKPROBE_DEVICES", "demo", 1);
    static pilote_lecture_t valeur = lecture(SIGROKPROBE);
    if (!valeur) return state.SkipWithError("sigrokprobe.so not loaded");
    if (std::isnan(valeur(1))) return state.SkipWithError("no sample from the demo device");
    const auto debut = Horloge::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(valeur(1));
    // The figure a caller reading a thousand channels in one tick meets (goal: under 100 ms).
    state.counters["per_1000_calls_ms"] =
        std::chrono::duration<double, std::milli>(Horloge::now() - debut).count() * 1000 /
        static_cast<double>(state.iterations());
}
BENCHMARK(SigrokprobeValue);
#endif

} // namespace

BENCHMARK_MAIN();
