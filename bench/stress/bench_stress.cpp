// The cost of one tick of a run with three devices on a fixture driver (read, substitute,
// evaluate, store, append the log line), on an empty table and on one that already holds a
// million ticks. A flat cost means a long run does not slow down.
#include "branche.h"
#include "dossier.h"
#include "mesure.h"
#include "uconfig.h"
#include "upilotes.h"
#include "uvariables.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Etat {
    fs::path dossier = essai::creedossier("tavri_bench_stress");
    std::string memo = (dossier / "memo.txt").string();
    Course course;
    Horloge::time_point debut = Horloge::now();
    std::unique_ptr<Tableau> tableau = std::make_unique<Tableau>();
    std::size_t n = 0;

    Etat() {
        fs::create_directories(dossier);
        reinitialisetout();
        essai::branche(P, FIXTURE_TOUTESVOIES, 1, "2*xp+1");
        essai::branche(A, FIXTURE_TOUTESVOIES, 2, "xa*xp");
        essai::branche(S, FIXTURE_TOUTESVOIES, 3, "SIN(xs)");
        nbmaxmesures = 2'000'000'000;
        course = demarrecourse(debut);
    }
    ~Etat() {
        std::error_code e;
        fs::remove_all(dossier, e);
    }
    bool tick() {
        ++n;
        return tickmesure(course, *tableau, debut + std::chrono::milliseconds(10 * n), memo);
    }
    // Brings the table to `points` ticks; the log is started afresh.
    void remplis(std::size_t points) {
        tableau = std::make_unique<Tableau>();
        n = 0;
        while (n < points)
            tick();
        fs::remove(memo);
    }
};

void BM_Tick(benchmark::State& state) {
    Etat etat;
    etat.remplis(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(etat.tick());
    state.counters["points before"] = static_cast<double>(state.range(0));
    state.counters["points after"] = static_cast<double>(etat.tableau->clsp.taille());
}
BENCHMARK(BM_Tick)->Arg(0)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

// The same tick without the log file, to tell the evaluation from the file system.
void BM_TickSansJournal(benchmark::State& state) {
    Etat etat;
    etat.remplis(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const auto m = mesure(etat.course, etat.tableau->clsp.taille(),
                              etat.debut + std::chrono::milliseconds(10 * ++etat.n));
        ajoutemesure(*etat.tableau, *m);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_TickSansJournal)->Arg(0)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
