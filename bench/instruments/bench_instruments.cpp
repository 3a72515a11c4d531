// The instrument drivers as the program calls them: a value call on each library (it answers the
// latest sample and must not wait), serialprobe's latency from a line written on the
// pseudo-terminal to its value being answered (median and 99th percentile as counters), and the
// longest call on the caller's thread while the port is reopened and devices come and go.
#include "carte.h"
#include "dossier.h"
#include "pilote.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
    // The first line end after the port opens only ends what may be the tail of a line.
    carte->ecris("\nv:0.5\n");
    const auto limite = Horloge::now() + std::chrono::seconds(2);
    while (std::isnan(valeur(0)) && Horloge::now() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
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
    const auto limite = Horloge::now() + std::chrono::seconds(5);
    while (std::isnan(valeur(1)) && Horloge::now() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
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

// ---- The longest call on the caller's thread ---------------------------------------------------

// A fresh instance of a driver library: a copy of its file, which the loader takes for another
// library, so that its state is its own.
struct Copie {
    explicit Copie(const char* fichier) {
        chemin = dossier.chemin("copie.so");
        std::filesystem::copy_file(fichier, chemin);
        handle = dlopen(chemin.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    ~Copie() {
        if (handle) dlclose(handle);
    }
    template <class F> F cherche(const char* nom) const {
        return handle ? reinterpret_cast<F>(dlsym(handle, nom)) : nullptr;
    }
    essai::Dossier dossier{"tavrilog-bench"};
    std::string chemin;
    void* handle = nullptr;
};

// An empty call through a pointer: the peer of the driver's calls, timed the same way beside
// them, so that what the scheduler alone costs on a busy machine shows apart.
void rien(int) {}
void (*volatile pair)(int) = rien;

// Times each call of `appel(i)` for i in [0, n), a pause between calls, while `remue` runs on
// another thread; reports the longest and the 99th percentile, and the same for the empty peer
// call timed right after each one.
template <class Appel, class Remue>
void pluslongappel(benchmark::State& state, int n, Appel appel, Remue remue) {
    std::atomic<bool> fin{false};
    int remuements = 0;
    std::thread autre([&] {
        while (!fin) {
            remue();
            ++remuements;
        }
    });
    std::vector<double> durees, pairs;
    durees.reserve(static_cast<std::size_t>(n));
    pairs.reserve(static_cast<std::size_t>(n));
    const auto mesure = [](auto&& f) {
        const auto debut = Horloge::now();
        f();
        return std::chrono::duration<double, std::micro>(Horloge::now() - debut).count();
    };
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            durees.push_back(mesure([&] { appel(i); }));
            pairs.push_back(mesure([&] { pair(i); }));
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
    fin = true;
    autre.join();
    std::sort(durees.begin(), durees.end());
    std::sort(pairs.begin(), pairs.end());
    state.counters["longest_us"] = durees.back();
    state.counters["p99_us"] = durees[durees.size() * 99 / 100];
    state.counters["peer_longest_us"] = pairs.back();
    state.counters["peer_p99_us"] = pairs[pairs.size() * 99 / 100];
    state.counters["calls"] = static_cast<double>(durees.size());
    state.counters["churns"] = remuements;
}

// 10,000 value calls and 1,000 output calls on serialprobe while a board prints and another
// thread reopens the port again and again (the calibration command).
void SerialprobeLongestCallerCall(benchmark::State& state) {
    Carte carte;
    setenv("SERIALPROBE_PORT", carte.port().c_str(), 1);
    const Copie copie(SERIALPROBE);
    const auto valeur = copie.cherche<pilote_lecture_t>("stdead");
    const auto sortie = copie.cherche<pilote_sortie_t>("stdsad");
    const auto nom = copie.cherche<pilote_nom_t>("stdnead");
    const auto calibre = copie.cherche<pilote_calibration_t>("stdcalibration");
    if (!valeur || !sortie || !nom || !calibre)
        return state.SkipWithError("serialprobe.so not loaded");
    std::atomic<bool> fin{false};
    std::thread imprime([&] {
        char t[256];
        while (!fin) {
            carte.ecris("v:1.5,2\n");
            while (read(carte.maitre(), t, sizeof t) > 0) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    nom(0); // the first channel list, which may wait, before the timing
    pluslongappel(
        state, 11000,
        [&](int i) {
            if (i % 11 == 10)
                benchmark::DoNotOptimize(sortie(0, i));
            else
                benchmark::DoNotOptimize(valeur(0));
        },
        [&] {
            calibre("qlsj");
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
    fin = true;
    imprime.join();
}
BENCHMARK(SerialprobeLongestCallerCall)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

#ifdef SIGROKPROBE
// 10,000 value calls on sigrokprobe while another thread makes a second demo device come and go
// (the configuration file changed, then the calibration command's rescan).
void SigrokprobeLongestCallerCall(benchmark::State& state) {
    essai::Dossier dossier("tavrilog-bench");
    unsetenv("SIGROKPROBE_DEVICES");
    setenv("XDG_CONFIG_HOME", dossier.racine().c_str(), 1);
    std::filesystem::create_directories(dossier.racine() / "tavrilog");
    const std::string conf = (dossier.racine() / "tavrilog" / "sigrokprobe.conf").string();
    std::ofstream(conf) << "demo\ndemo\n";
    const Copie copie(SIGROKPROBE);
    const auto valeur = copie.cherche<pilote_lecture_t>("stdead");
    const auto nom = copie.cherche<pilote_nom_t>("stdnead");
    const auto calibre = copie.cherche<pilote_calibration_t>("stdcalibration");
    if (!valeur || !nom || !calibre) return state.SkipWithError("sigrokprobe.so not loaded");
    nom(0);
    bool deux = true;
    pluslongappel(
        state, 10000, [&](int i) { benchmark::DoNotOptimize(valeur(i % 10)); },
        [&] {
            deux = !deux;
            std::ofstream(conf + ".nouveau") << (deux ? "demo\ndemo\n" : "demo\n");
            std::filesystem::rename(conf + ".nouveau", conf);
            calibre("qlsj");
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        });
}
BENCHMARK(SigrokprobeLongestCallerCall)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
#endif

#ifdef SIGROKPROBE_BANC
// Freshness beside faults: the demo device (line 0) with a meter plugged in but silent (line 1,
// its scans held 3 s each as a silent meter's scan waits for its answer) and a second demo device
// that vanishes (line 2, its packets dropped from 3 s on). Over 12 s, the demo's sine channel is
// read every 2 ms as a fast run would: the longest time its value stays unchanged while it sends
// (goal: under twice its own update interval), the time from the vanishing device's last packet
// to its first NaN (goal: under its freshness bound, 0.5 s at 10 samples/s), and the longest
// value call on the caller's thread (goal: under 1 ms), with an empty peer call timed beside it.
void SigrokprobeFreshnessBesideFaults(benchmark::State& state) {
    const auto secondes = [] {
        return std::chrono::duration<double>(Horloge::now().time_since_epoch()).count();
    };
    const double debut = secondes();
    char quand[32];
    const auto fin =
        std::to_chars(quand, quand + sizeof quand, debut + 3, std::chars_format::fixed, 3);
    setenv("ESSAI_DISPARU", ("1@" + std::string(quand, fin.ptr)).c_str(), 1);
    setenv("ESSAI_LIGNES_MUETTES", "1", 1);
    setenv("SIGROKPROBE_DEVICES", "demo;uni-t-ut61e:conn=1a86.e008;demo", 1);
    const Copie copie(SIGROKPROBE_BANC);
    const auto valeur = copie.cherche<pilote_lecture_t>("stdead");
    const auto nom = copie.cherche<pilote_nom_t>("stdnead");
    const auto arrivees = copie.cherche<int (*)(int, double*, int)>("essai_arrivees");
    if (!valeur || !nom || !arrivees) return state.SkipWithError("sigrokprobe_banc.so not loaded");
    for (auto _ : state) {
        nom(0); // the first channel list, which may wait, before the timing
        double inchange = 0, depuis = secondes(), premierenan = 0, pluslong = 0, pair_ = 0;
        double precedente = NAN;
        while (secondes() - debut < 12) {
            const auto a = Horloge::now();
            const double x = valeur(1);
            const auto b = Horloge::now();
            pair(0);
            const auto c = Horloge::now();
            const double y = valeur(6); // the vanishing device's sine
            const double t = secondes();
            pluslong = std::max(pluslong, std::chrono::duration<double, std::micro>(b - a).count());
            pair_ = std::max(pair_, std::chrono::duration<double, std::micro>(c - b).count());
            if (x != precedente) {
                precedente = x;
                depuis = t;
            }
            inchange = std::max(inchange, t - depuis);
            if (std::isnan(y) && premierenan == 0 && t - debut > 3) premierenan = t;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::vector<double> vivant(100000), disparu(100000);
        vivant.resize(
            static_cast<std::size_t>(std::min(100000, arrivees(0, vivant.data(), 100000))));
        disparu.resize(
            static_cast<std::size_t>(std::min(100000, arrivees(1, disparu.data(), 100000))));
        std::erase_if(vivant, [&](double v) { return v < debut; });
        // The demo sends a packet per channel at each sample: arrivals within 10 ms are one.
        std::vector<double> ecarts;
        for (std::size_t i = 1; i < vivant.size(); ++i)
            if (vivant[i] - vivant[i - 1] > 0.01) ecarts.push_back(vivant[i] - vivant[i - 1]);
        std::sort(ecarts.begin(), ecarts.end());
        const double intervalle = ecarts.empty() ? NAN : ecarts[ecarts.size() / 2];
        state.counters["own_interval_ms"] = 1000 * intervalle;
        state.counters["longest_arrival_gap_ms"] = ecarts.empty() ? NAN : 1000 * ecarts.back();
        state.counters["longest_unchanged_ms"] = 1000 * inchange;
        state.counters["first_nan_ms"] =
            disparu.empty() || premierenan == 0 ? NAN : 1000 * (premierenan - disparu.back());
        state.counters["longest_call_us"] = pluslong;
        state.counters["peer_longest_us"] = pair_;
    }
    unsetenv("ESSAI_DISPARU");
    unsetenv("ESSAI_LIGNES_MUETTES");
}
BENCHMARK(SigrokprobeFreshnessBesideFaults)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
#endif

} // namespace

BENCHMARK_MAIN();
