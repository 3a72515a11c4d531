// Times calcule against muparser on typical transformation expressions, as they stand after the
// raw values were written into them. Both get the same lower-case texts: muparser's function
// names are lower-case and case-sensitive, calcule upper-cases its text itself. muparser parses
// and evaluates each time, as calcule must (one muparser object, its expression set anew).
// After the runs a summary gives, per expression, calcule's time over muparser's and the
// geometric mean of these ratios.

#include "ucalcul.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

const char* const expressions[] = {
    "2*1.5+1",          "sin(0.25)*100", "(1.5-0.5)/2^3", "abs(-3.25)+sqrt(16)*log(100)",
    "((1.25+2)*3-4)/5", "1970+0.5*3.2",  "exp(0.1)*3",    "2*1234.56789012345+1",
    "ln(2.5)*10-pi/4",
};
constexpr int nombreexpressions = sizeof expressions / sizeof expressions[0];

// muparser's log is the natural logarithm: log10 is the decimal one that LOG stands for, and
// ln is its natural one under that name.
std::string pourmuparser(std::string texte) {
    if (const auto p = texte.find("log("); p != std::string::npos) texte.replace(p, 3, "log10");
    if (const auto p = texte.find("pi"); p != std::string::npos) texte.replace(p, 2, "_pi");
    return texte;
}

void BM_calcule(benchmark::State& etat) {
    const std::string texte = expressions[etat.range(0)];
    etat.SetLabel(texte);
    for (auto _ : etat)
        benchmark::DoNotOptimize(calcule(texte));
}

void BM_muparser(benchmark::State& etat) {
    const std::string texte = pourmuparser(expressions[etat.range(0)]);
    etat.SetLabel(texte);
    mu::Parser analyseur;
    for (auto _ : etat) {
        analyseur.SetExpr(texte); // parses again at the next Eval
        benchmark::DoNotOptimize(analyseur.Eval());
    }
}

BENCHMARK(BM_calcule)->DenseRange(0, nombreexpressions - 1);
BENCHMARK(BM_muparser)->DenseRange(0, nombreexpressions - 1);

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
        double sommelog = 0;
        int compte = 0;
        std::printf("\n%-32s %12s %12s %8s\n", "expression", "calcule ns", "muparser ns", "ratio");
        for (int k = 0; k < nombreexpressions; ++k) {
            const auto c = temps.find("BM_calcule/" + std::to_string(k));
            const auto m = temps.find("BM_muparser/" + std::to_string(k));
            if (c == temps.end() || m == temps.end() || m->second <= 0) continue;
            const double ratio = c->second / m->second;
            sommelog += std::log(ratio);
            ++compte;
            std::printf("%-32s %12.1f %12.1f %8.4f\n", expressions[k], c->second, m->second, ratio);
        }
        if (compte > 0)
            std::printf("geometric mean of the ratios over %d expressions: %.4f\n", compte,
                        std::exp(sommelog / compte));
    }

private:
    std::map<std::string, double> temps;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Rapport rapport;
    benchmark::RunSpecifiedBenchmarks(&rapport);
    benchmark::Shutdown();
    return 0;
}
