// Start-up time: from the start of a process to the first paint of its main window, for
// Tavrilog and for a minimal Qt Widgets program built in the same tree. Each iteration starts
// the program offscreen in an empty folder (no default files) and waits for the byte that its
// probe writes at the first paint.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string dossiervide() {
    static std::string dossier = [] {
        char modele[] = "/tmp/tavrilog-demarrage-XXXXXX";
        const char* d = ::mkdtemp(modele);
        return std::string(d ? d : "/tmp");
    }();
    return dossier;
}

// Starts `programme`, answers once its first paint is reported; false when it failed.
bool premierrendu(const char* programme) {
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
        ::execl(programme, programme, static_cast<char*>(nullptr));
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

void demarrage(benchmark::State& etat, const char* programme) {
    for (auto _ : etat) {
        if (!premierrendu(programme)) {
            etat.SkipWithError("the program did not paint its window");
            return;
        }
    }
}

} // namespace

BENCHMARK_CAPTURE(demarrage, qmainwindow_minimal, SONDE_QMAINWINDOW)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);
BENCHMARK_CAPTURE(demarrage, tavrilog, SONDE_TAVRILOG)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

BENCHMARK_MAIN();
