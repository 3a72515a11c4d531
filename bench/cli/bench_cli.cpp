// tavrilog-cli eval over standard input: lines per second through one process.
#include "lance.h"

#include <benchmark/benchmark.h>

namespace {

// Builds the whole input before timing starts, then hands it to one eval run per iteration, so
// launching the program counts in the measured time.
void EvalStdin(benchmark::State& state) {
    const char* expressions[] = {"2*1.5+1", "sin(0.25)*100", "(1.5-0.5)/2^3",
                                 "abs(-3.25)+sqrt(16)*log(100)", "((1.25+2)*3-4)/5"};
    std::string entree;
    const auto lignes = static_cast<std::size_t>(state.range(0));
    for (std::size_t i = 0; i < lignes; ++i)
        entree.append(expressions[i % 5]).append("\n");
    for (auto _ : state) {
        const Resultat r = lance(TAVRILOG_CLI, {"eval"}, entree);
        if (r.statut != 0) state.SkipWithError("eval failed");
        benchmark::DoNotOptimize(r.sortie.data());
    }
    // Three iterations of 1,000,000 lines give 3,000,000 items, divided by elapsed time for the
    // rate.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * lignes));
}
// Wall time, because CPU time spent in a child process is not counted in this one's.
BENCHMARK(EvalStdin)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
