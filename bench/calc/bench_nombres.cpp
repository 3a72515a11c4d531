// The value text and the fixed decimals against the writers they replace (the full
// fixed-precision conversion alone, tests/calc/reference/nombres_ref.cpp), interleaved, on the
// same values: measured values (short decimals, as a device or a data file gives), doubles of
// random bits (16 or 17 digits: the full conversion), and the log's three decimals. After the
// runs a summary gives each writer's time over its reference's.
#include "nombres.h"
#include "reference/nombres_ref.h"

#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t nombre = 4096;

// 0: measured values, 1: random bits.
const std::vector<double>& valeurs(int sorte) {
    static const std::array<std::vector<double>, 2> v = [] {
        std::mt19937_64 alea(7);
        std::vector<double> mesures, bits;
        while (mesures.size() < nombre) {
            // 1 to 7 digits, from 1E-4 to 1E6, read from their text: 2*xp+1, a temperature, a
            // time in seconds.
            std::string t = std::to_string(alea() % 10'000'000);
            t.resize(1 + alea() % 7);
            t += 'e'; // by appends: GCC 12 at -O3 warns of an overlap in operator+
            t += std::to_string(static_cast<int>(alea() % 8) - 4);
            double m = 0;
            std::from_chars(t.data(), t.data() + t.size(), m);
            mesures.push_back(m);
            const double b = std::bit_cast<double>(alea());
            if (std::isfinite(b)) bits.push_back(b);
        }
        return std::array<std::vector<double>, 2>{mesures, bits};
    }();
    return v[static_cast<std::size_t>(sorte)];
}

const char* const sortes[] = {"measured", "randombits"};

template <void (*Ecrit)(std::string&, double)> void Valeur(benchmark::State& etat) {
    const auto& v = valeurs(static_cast<int>(etat.range(0)));
    etat.SetLabel(sortes[etat.range(0)]);
    std::string s;
    for (auto _ : etat) {
        s.clear();
        for (double x : v) {
            Ecrit(s, x);
            s += ';';
        }
        benchmark::DoNotOptimize(s.data());
    }
    etat.SetItemsProcessed(etat.iterations() * static_cast<long>(v.size()));
}

template <std::string (*Ecrit)(double, int, char)> void Fixe(benchmark::State& etat) {
    const auto& v = valeurs(0);
    etat.SetLabel("measured/3");
    for (auto _ : etat)
        for (double x : v)
            benchmark::DoNotOptimize(Ecrit(x, 3, '.'));
    etat.SetItemsProcessed(etat.iterations() * static_cast<long>(v.size()));
}

// The console output, then the ratios once every run is in.
class Rapport : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                temps[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-28s %10s\n", "writer", "new/before");
        for (const auto& [nouveau, ancien] : {std::pair{"Valeur/0", "Valeurref/0"},
                                              {"Valeur/1", "Valeurref/1"},
                                              {"Fixe", "Fixeref"}}) {
            const auto a = temps.find(nouveau), b = temps.find(ancien);
            if (a != temps.end() && b != temps.end() && b->second > 0)
                std::printf("%-28s %10.3f\n", nouveau, a->second / b->second);
        }
    }

private:
    std::map<std::string, double> temps;
};

} // namespace

int main(int argc, char** argv) {
    // Interleaved: each writer just after its reference, on the same values.
    for (int sorte : {0, 1}) {
        benchmark::RegisterBenchmark("Valeurref", Valeur<reference::ajoutetextevaleur>)->Arg(sorte);
        benchmark::RegisterBenchmark("Valeur", Valeur<ajoutetextevaleur>)->Arg(sorte);
    }
    benchmark::RegisterBenchmark("Fixeref", Fixe<reference::textefixe>);
    benchmark::RegisterBenchmark("Fixe", Fixe<textefixe>);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Rapport rapport;
    benchmark::RunSpecifiedBenchmarks(&rapport);
    benchmark::Shutdown();
    return 0;
}
