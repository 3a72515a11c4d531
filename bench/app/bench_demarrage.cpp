// Start-up time: from the start of a process to the first paint of its main window, for
// Tavrilog and for a minimal Qt Widgets program built in the same tree. Each iteration starts
// the program offscreen in an empty folder (no default files) and times it until the byte that
// its probe writes at the first paint; the end of the process is waited for outside that time.
#include "dossier.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string dossiervide() {
    static std::string dossier = [] { return essai::creedossier("tavrilog-demarrage").string(); }();
    return dossier;
}

using horloge = std::chrono::steady_clock;

// Starts `programme` and answers the time from the start to its first paint, once the process
// has ended; none when it failed.
std::optional<horloge::duration> premierrendu(const char* programme, const char* argument) {
    int tube[2];
    if (::pipe(tube) != 0) return std::nullopt;
    const auto debut = horloge::now();
    const pid_t pid = ::fork();
    if (pid < 0) return std::nullopt;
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
    const auto duree = horloge::now() - debut;
    ::close(tube[0]);
    int etat = 0;
    ::waitpid(pid, &etat, 0);
    if (!vu) return std::nullopt;
    return duree;
}

void demarrage(benchmark::State& etat, const char* programme, const char* argument) {
    for (auto _ : etat) {
        const auto duree = premierrendu(programme, argument);
        if (!duree) {
            etat.SkipWithError("the program did not paint its window");
            return;
        }
        etat.SetIterationTime(std::chrono::duration<double>(*duree).count());
    }
}

// The three programs in turn at each iteration, each time in another order, so that a change of
// the machine's load touches all alike. Counters: the mean time to the first paint of each; the
// counter "rapport" is Tavrilog's time over the empty window's, "rapport_menu" over that of the
// window with a menu bar (whose first caption loads the font database, and whose construction
// loads the image format plug-ins through the style's icon of its overflow button).
void comparaison(benchmark::State& etat) {
    struct Programme {
        const char* chemin;
        const char* argument;
        horloge::duration total{};
    };
    Programme programmes[] = {
        {SONDE_QMAINWINDOW, nullptr}, {SONDE_QMAINWINDOW, "menu"}, {SONDE_TAVRILOG, nullptr}};
    int tour = 0;
    for (auto _ : etat) {
        horloge::duration iteration{};
        for (int i = 0; i < 3; ++i) {
            Programme& p = programmes[(tour + i) % 3];
            const auto duree = premierrendu(p.chemin, p.argument);
            if (!duree) {
                etat.SkipWithError("a program did not paint its window");
                return;
            }
            p.total += *duree;
            iteration += *duree;
        }
        ++tour;
        etat.SetIterationTime(std::chrono::duration<double>(iteration).count());
    }
    const auto ms = [&](const Programme& p) {
        return std::chrono::duration<double, std::milli>(p.total).count() /
               static_cast<double>(etat.iterations());
    };
    etat.counters["minimal_ms"] = ms(programmes[0]);
    etat.counters["menu_ms"] = ms(programmes[1]);
    etat.counters["tavrilog_ms"] = ms(programmes[2]);
    etat.counters["rapport"] = ms(programmes[2]) / ms(programmes[0]);
    etat.counters["rapport_menu"] = ms(programmes[2]) / ms(programmes[1]);
}

} // namespace

BENCHMARK(comparaison)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

BENCHMARK_CAPTURE(demarrage, qmainwindow_minimal, SONDE_QMAINWINDOW, nullptr)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);
BENCHMARK_CAPTURE(demarrage, qmainwindow_avec_menu, SONDE_QMAINWINDOW, "menu")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);
BENCHMARK_CAPTURE(demarrage, tavrilog, SONDE_TAVRILOG, nullptr)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);

BENCHMARK_MAIN();
