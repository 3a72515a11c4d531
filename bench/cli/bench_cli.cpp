// tavrilog-cli as a whole process: eval over standard input (lines per second), and import of a
// large file (--csv, --tab, printed) against the floor of an import and pandas, by the child's
// CPU time and peak resident size.
#include "fichiers.h"
#include "lance.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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

// Runs `arguments` with standard output to /dev/null; the child's CPU time (user + system) in
// seconds and peak resident size in MB, or a negative time when it failed.
struct Mesure {
    double cpu = -1;
    double rss = 0;
};
Mesure mesure(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t enfant = 0;
    const int e = ::posix_spawn(&enfant, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (e != 0) return {};
    int statut = 0;
    struct rusage r {};
    if (::wait4(enfant, &statut, 0, &r) != enfant || !WIFEXITED(statut) || WEXITSTATUS(statut) != 0)
        return {};
    const auto secondes = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return {secondes(r.ru_utime) + secondes(r.ru_stime), static_cast<double>(r.ru_maxrss) / 1024};
}

// Who imports: 0 tavrilog-cli --csv, 1 --tab, 2 printed, 3 the floor (read only), 4 the floor
// with its CSV written, 5 pandas (read_csv + to_csv), 6 python3 with pandas imported and nothing
// read (to take from pandas' figures), 7 tavrilog-cli --csv of the same rows with CR-only line
// ends. range(1): millions of rows. Time: the child's CPU time.
void Import(benchmark::State& etat) {
    const int qui = static_cast<int>(etat.range(0));
    const int lignes = static_cast<int>(etat.range(1)) * 1'000'000;
    const std::string entree =
        bench::fichier(qui == 7 ? bench::Forme::cr : bench::Forme::lf, lignes);
    const std::string sortie = (bench::dossier / "sortie.csv").string();
    std::vector<std::string> arguments;
    switch (qui) {
    case 0:
    case 7:
        arguments = {TAVRILOG_CLI, "import", entree, "--csv", sortie};
        break;
    case 1:
        arguments = {TAVRILOG_CLI, "import", entree, "--tab", sortie};
        break;
    case 2:
        arguments = {TAVRILOG_CLI, "import", entree};
        break;
    case 3:
        arguments = {PLANCHER_IMPORT, entree};
        break;
    case 4:
        arguments = {PLANCHER_IMPORT, entree, sortie};
        break;
    case 5:
        arguments = {"/usr/bin/python3", PANDAS_LECTURE, "--export", entree, sortie};
        break;
    default:
        arguments = {"/usr/bin/python3", PANDAS_LECTURE, "--export"};
        break;
    }
    double rss = 0;
    for (auto _ : etat) {
        const Mesure m = mesure(arguments);
        if (m.cpu < 0) {
            etat.SkipWithError("the import failed");
            break;
        }
        etat.SetIterationTime(m.cpu);
        rss = std::max(rss, m.rss);
    }
    etat.counters["rss_MB"] = rss;
}
BENCHMARK(Import)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7}, {1, 10}})
    ->ArgNames({"qui", "Mrangs"})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
