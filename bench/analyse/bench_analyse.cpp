// The fits at scale: a damped sine of 100,000 points (trust-region Levenberg-Marquardt) and a
// line of 10 million points (linear least squares), each against its usual peer on the same data
// in the same run: scipy.optimize.curve_fit (MINPACK's Levenberg-Marquardt, given the same
// starting values, the same analytic Jacobian and tolerances) and numpy.polyfit. Each iteration
// runs the fit here and then the peer in a fresh Python process, so that the two alternate; both
// are timed by their process's CPU time around the fit call alone. The run fails when the two do
// not reach the same residual sum of squares to 10 digits. Counters: the peer's time, and the
// ratio of ours to the peer's (below 1: faster).
#include "ajustement.h"

#include "dossier.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

double cpums() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void ecris(const std::string& chemin, const std::vector<double>& v) {
    std::ofstream(chemin, std::ios::binary)
        .write(reinterpret_cast<const char*>(v.data()),
               static_cast<std::streamsize>(v.size() * sizeof(double)));
}

// A reproducible noise, the same on every machine: a 64-bit LCG, uniform in [-1, 1).
struct Bruit {
    unsigned long long etat = 0x9E3779B97F4A7C15ull;
    double operator()() {
        etat = etat * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(etat >> 11) / 4503599627370496.0 - 1;
    }
};

struct Cas {
    std::string nom, modele;
    std::vector<double> x, y, departs;
};

Cas prepare(const std::string& nom, const essai::Dossier& d) {
    Cas c;
    c.nom = nom;
    Bruit b;
    if (nom == "dampedsine") {
        c.modele = "dampedsine";
        const std::size_t n = 100000;
        for (std::size_t i = 0; i < n; ++i) {
            const double x = 20.0 * static_cast<double>(i) / (n - 1);
            c.x.push_back(x);
            c.y.push_back(3 * std::exp(-x / 6) * std::sin(5 * x + 0.3) + 0.5 + 0.1 * b());
        }
        const analyse::Modele m = analyse::Modele::choisit(c.modele);
        c.departs = analyse::departs(m, {c.x, c.y});
        ecris(d.chemin(nom + ".p0"), c.departs);
    } else {
        c.modele = "linear";
        const std::size_t n = 10000000;
        c.x.reserve(n), c.y.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            const double x = static_cast<double>(i) * 1e-6;
            c.x.push_back(x);
            c.y.push_back(2.5 * x - 1 + 0.2 * b());
        }
    }
    ecris(d.chemin(nom + ".x"), c.x);
    ecris(d.chemin(nom + ".y"), c.y);
    return c;
}

void Ajustement(benchmark::State& etat, const std::string nom) {
    const essai::Dossier d("bench-analyse");
    const Cas c = prepare(nom, d);
    const analyse::Modele m = analyse::Modele::choisit(c.modele);
    analyse::Optionsajustement o;
    const auto& noms = m.parametres();
    for (std::size_t j = 0; j < c.departs.size(); ++j)
        o.departs.push_back({noms[j], c.departs[j]});
    const std::string commande = "/usr/bin/python3 " PAIR_AJUSTEMENT " '" +
                                 d.chemin("").substr(0, d.chemin("").size() - 1) + "' " + nom;
    double nous = 0, pair = 0;
    double chiffres = 17;
    for (auto _ : etat) {
        const double debut = cpums();
        const analyse::Ajustement a = analyse::ajuste(m, {c.x, c.y}, o);
        const double duree = cpums() - debut;
        etat.SetIterationTime(duree / 1000);
        nous += duree;
        std::FILE* p = ::popen(commande.c_str(), "r");
        char ligne[1024] = {};
        const bool lu = p && std::fgets(ligne, sizeof ligne, p);
        if (p) ::pclose(p);
        double ms = 0, rss = 0;
        std::istringstream(ligne) >> ms >> rss;
        if (!lu || rss <= 0) {
            etat.SkipWithError("pair_ajustement.py failed (python3-scipy missing?)");
            return;
        }
        pair += ms;
        chiffres = std::min(chiffres, -std::log10(std::fabs(a.rss - rss) / rss + 1e-300));
        if (chiffres < 10) {
            etat.SkipWithError(("residual sums of squares differ: " + std::to_string(a.rss) +
                                " against " + std::string(ligne))
                                   .c_str());
            return;
        }
    }
    const double k = static_cast<double>(etat.iterations());
    etat.counters["pair_ms"] = pair / k;
    etat.counters["rapport"] = nous / pair;
    etat.counters["chiffres_rss"] = chiffres;
}

BENCHMARK_CAPTURE(Ajustement, dampedsine_100k_vs_curve_fit, std::string("dampedsine"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(Ajustement, linear_10M_vs_polyfit, std::string("linear"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

BENCHMARK_MAIN();
