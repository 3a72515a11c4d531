// Times calcule against muparser on typical transformation expressions, as they stand after the
// raw values were written into them. Both get the same lower-case texts: muparser's function
// names are lower-case and case-sensitive, calcule upper-cases its text itself. muparser parses
// and evaluates each time, as calcule must (one muparser object, its expression set anew).

#include "ucalcul.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <string>

namespace {

const char* const expressions[] = {
    "2*1.5+1", "sin(0.25)*100", "(1.5-0.5)/2^3", "abs(-3.25)+sqrt(16)*log(100)", "((1.25+2)*3-4)/5",
};

void BM_calcule(benchmark::State& etat) {
    const std::string texte = expressions[etat.range(0)];
    etat.SetLabel(texte);
    for (auto _ : etat)
        benchmark::DoNotOptimize(calcule(texte));
}

void BM_muparser(benchmark::State& etat) {
    // muparser's log is the natural logarithm; log10 is the decimal one that LOG stands for.
    std::string texte = expressions[etat.range(0)];
    if (const auto p = texte.find("log("); p != std::string::npos) texte.replace(p, 3, "log10");
    etat.SetLabel(texte);
    mu::Parser analyseur;
    for (auto _ : etat) {
        analyseur.SetExpr(texte); // parses again at the next Eval
        benchmark::DoNotOptimize(analyseur.Eval());
    }
}

BENCHMARK(BM_calcule)->DenseRange(0, 4);
BENCHMARK(BM_muparser)->DenseRange(0, 4);

} // namespace

BENCHMARK_MAIN();
