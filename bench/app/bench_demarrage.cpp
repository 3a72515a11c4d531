// Start-up time: from the start of a process to the first paint of its main window, for
// Tavrilog and for a minimal Qt Widgets program built in the same tree. Each iteration starts
// the program offscreen in an empty folder (no default files) and waits for the byte that its
// probe writes at the first paint.
#include "dossier.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string dossiervide() {
    static std::string dossier = [] { return essai::creedossier("tavrilog-demarrage").string(); }();
    return dossier;
}

// Starts `programme`, answers once its first paint is reported; false when it failed.
bool premierrendu(const char* programme, const char* argument) {
    int tube[2];
    if (::pipe(tube) != 0) return false;
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        ::dup2(tube[1], 1);
        ::close(tube[0]);
        ::close(tube[1]);
        const int nul = ::open("/dev/null", O_WRONLY);
        if (nul >= 0) ::dup2(nul, 2);
        if (::chdir(dossiervide().c_str()) != 0) ::_exit(126);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::execl(programme, programme, argument, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(tube[1]);
    char octet = 0;
    const bool vu = ::read(tube[0], &octet, 1) == 1;
    ::close(tube[0]);
    int etat = 0;
    ::waitpid(pid, &etat, 0);
    return vu;
}

void demarrage(benchmark::State& etat, const char* programme, const char* argument) {
    for (auto _ : etat) {
        if (!premierrendu(programme, argument)) {
            etat.SkipWithError("the program did not paint its window");
            return;
        }
    }
}

// Both programs in turn at each iteration, so that a change of the machine's load touches both
// alike; the counter "rapport" is Tavrilog's time over the minimal program's.
void comparaison(benchmark::State& etat) {
    using horloge = std::chrono::steady_clock;
    horloge::duration minimal{}, tavrilog{};
    for (auto _ : etat) {
        const auto t0 = horloge::now();
        const bool a = premierrendu(SONDE_QMAINWINDOW, nullptr);
        const auto t1 = horloge::now();
        const bool b = premierrendu(SONDE_TAVRILOG, nullptr);
        const auto t2 = horloge::now();
        if (!a || !b) {
            etat.SkipWithError("a program did not paint its window");
            return;
        }
        minimal += t1 - t0;
        tavrilog += t2 - t1;
    }
    const auto ms = [&](horloge::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() /
               static_cast<double>(etat.iterations());
    };
    etat.counters["minimal_ms"] = ms(minimal);
    etat.counters["tavrilog_ms"] = ms(tavrilog);
    etat.counters["rapport"] = ms(tavrilog) / ms(minimal);
}

} // namespace

BENCHMARK(comparaison)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

BENCHMARK_CAPTURE(demarrage, qmainwindow_minimal, SONDE_QMAINWINDOW, nullptr)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);
BENCHMARK_CAPTURE(demarrage, qmainwindow_avec_menu, SONDE_QMAINWINDOW, "menu")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);
BENCHMARK_CAPTURE(demarrage, tavrilog, SONDE_TAVRILOG, nullptr)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

BENCHMARK_MAIN();
