// A run's schedule and the cost of its ticks, in the real measurement window offscreen, against
// `tavrilog-cli record` with the same settings, interleaved in one run.
//
// Echeances: 300 ticks at 0.1 s and 1,000 at 0.01 s with a busy thread loading the machine;
// |t_k - deadline_k| at the 50th and 99th percentiles and at most, its drift (median of the last
// tenth minus the first tenth), and the deadlines skipped. "periodique" is a window ticked by a
// periodic timer, as runs were before they kept a schedule: its deadlines are k periods.
//
// Cpu: CPU per tick of a run of three pcprobe devices at 0.01 s and 0.001 s, the process's CPU
// time over the run (the window) or the child's (the companion), and the share of one core.
//
// Journal: 3,000 ticks at 0.001 s and at 0.01 s in the window with the run's journal on and
// off (the window then drops it once the run has started, as with "journaux=non"), interleaved,
// twice: deadlines skipped, CPU per tick, and the ratio and difference of CPU per tick on/off.
//
// Grille: the window keeps the companion's 1 ms grid. 3,000 ticks at 0.001 s and 1,000 at
// 0.01 s on an unloaded machine, the window then the companion, twice, interleaved: the
// deadlines skipped, |t_k - deadline_k| (early ticks counted) at the 50th and 99th percentiles
// and at most, the window's redraws, and for the companion the window's skips minus its own.
//
// Longue (only with TAVRI_LONGUE=1): ten minutes at 0.001 s in the window.
#include "cadencetrace.h"
#include "echeancier.h"
#include "journalrepere.h"
#include "ligneprogression.h"
#include "uconfig.h"
#include "umglz_rep.h"
#include "uvariables.h"

#include "seams.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

const std::filesystem::path dossier =
    std::filesystem::temp_directory_path() / ("tavrilog-bench-horaire-" + std::to_string(getpid()));

// Three pcprobe devices: milliseconds, seconds in the minute, years.
std::string reglages(double intervalle, int nombre) {
    const std::string pilote = PCPROBE;
    const std::string chemin = (dossier / "course.cfg").string();
    char texte[32];
    auto r = std::to_chars(texte, texte + sizeof texte, intervalle);
    std::ofstream(chemin, std::ios::binary)
        << "pilotep=" << pilote << "\nnumvoiep=1\nchfonctionp=2*xp+1\npilotea=" << pilote
        << "\nnumvoiea=2\nchfonctiona=xa/60\npilotes=" << pilote
        << "\nnumvoies=0\nchfonctions=xs*12\nnbmaxmesures=" << nombre
        << "\nintervalle=" << std::string(texte, r.ptr) << "\n";
    return chemin;
}

double cpuprocessus() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double secondes(Horloge::duration d) {
    return std::chrono::duration<double>(d).count();
}

struct Bilan {
    std::vector<double> ecarts; // |t_k - deadline_k|, seconds, in the order of the ticks
    std::uint64_t sautees = 0;
    std::size_t ticks = 0;
    double cpu = 0, duree = 0; // seconds
    long redraws = 0;
};

double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

void compteurs(benchmark::State& etat, const Bilan& b) {
    const std::size_t dixieme = std::max<std::size_t>(1, b.ecarts.size() / 10);
    const std::vector<double> debut(b.ecarts.begin(),
                                    b.ecarts.begin() + static_cast<long>(dixieme));
    const std::vector<double> fin(b.ecarts.end() - static_cast<long>(dixieme), b.ecarts.end());
    etat.counters["p50_ms"] = quantile(b.ecarts, 0.5) * 1e3;
    etat.counters["p99_ms"] = quantile(b.ecarts, 0.99) * 1e3;
    etat.counters["max_ms"] = quantile(b.ecarts, 1.0) * 1e3;
    etat.counters["drift_ms"] = (quantile(fin, 0.5) - quantile(debut, 0.5)) * 1e3;
    etat.counters["skipped"] = static_cast<double>(b.sautees);
    etat.counters["points"] = static_cast<double>(b.ecarts.size());
}

// A run in a fresh window, on its own schedule (or, `periodique`, on a periodic timer).
Bilan fenetre(double intervalle, int nombre, bool periodique, bool journal = true) {
    reinitialisetout();
    chargeconfig(reglages(intervalle, nombre));
    auto* f = creerepere();
    Bilan b;
    std::size_t vus = 0;
    const auto note = [&] {
        const std::size_t n = f->tableau.clsp.taille();
        if (n == vus) return;
        vus = n;
        const double t = f->tableau.clsp[n - 1].x;
        const double due = periodique ? static_cast<double>(n) * intervalle
                                      : secondes(f->horaire.derniere() - f->course.tdebut);
        b.ecarts.push_back(std::abs(t - due));
    };
    QTimer periodiquetimer;
    if (periodique) {
        QObject::disconnect(f->Timerrepere, &QTimer::timeout, f, nullptr);
        periodiquetimer.setTimerType(Qt::PreciseTimer);
        periodiquetimer.setInterval(perioderepere(intervalle));
        QObject::connect(&periodiquetimer, &QTimer::timeout, f, [&] {
            f->TimerrepereTimer();
            f->Timerrepere->stop();
            note();
            if (!f->enregistre()) periodiquetimer.stop();
        });
    } else {
        QObject::connect(f->Timerrepere, &QTimer::timeout, f, note); // after the window's tick
    }
    // The window's first paint is no part of its ticks' cost.
    f->show();
    if (!QTest::qWaitForWindowExposed(f)) qWarning("the window was not exposed");
    QTest::qWait(200);
    const double cpu0 = cpuprocessus();
    const auto t0 = Horloge::now();
    f->demarremesures();
    if (!journal) f->journalrepere.reset();
    if (periodique) {
        f->Timerrepere->stop();
        periodiquetimer.start();
    }
    while (f->enregistre())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    b.duree = secondes(Horloge::now() - t0);
    b.cpu = cpuprocessus() - cpu0;
    b.sautees = f->progression->progression().sautees();
    b.ticks = f->progression->progression().ticks();
    b.redraws = f->cadence->traces();
    delete f;
    return b;
}

// `tavrilog-cli record` with the same settings: its rows' t against the nearest deadline, and
// its CPU time.
Bilan companion(double intervalle, int nombre) {
    const std::string cfg = reglages(intervalle, nombre);
    const std::string sortie = (dossier / "lignes.txt").string();
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(sortie.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        const int nul = open("/dev/null", O_WRONLY);
        dup2(nul, 2);
        setenv("LC_ALL", "C", 1);
        execl(TAVRILOG_CLI, TAVRILOG_CLI, "record", cfg.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int statut = 0;
    rusage usage{};
    const auto t0 = Horloge::now();
    wait4(pid, &statut, 0, &usage);
    Bilan b;
    b.duree = secondes(Horloge::now() - t0);
    b.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::ifstream lignes(sortie);
    std::string ligne;
    long long precedent = 0;
    while (std::getline(lignes, ligne)) {
        double t = 0;
        if (std::from_chars(ligne.data(), ligne.data() + ligne.size(), t).ec != std::errc{})
            continue;
        const long long k = std::llround(t / intervalle);
        b.ecarts.push_back(std::abs(t - static_cast<double>(k) * intervalle));
        b.sautees += static_cast<std::uint64_t>(std::max(0LL, k - precedent - 1));
        precedent = k;
        ++b.ticks;
    }
    return b;
}

// Loads one core while it lives.
struct Charge {
    std::atomic<bool> fin{false};
    std::thread fil{[this] {
        volatile double x = 1;
        while (!fin.load(std::memory_order_relaxed))
            x = std::sqrt(x + 1);
    }};
    ~Charge() {
        fin = true;
        fil.join();
    }
};

void Echeances(benchmark::State& etat, double intervalle, int nombre, int qui) {
    Bilan b;
    for (auto _ : etat) {
        Charge charge;
        b = qui == 1 ? companion(intervalle, nombre) : fenetre(intervalle, nombre, qui == 2);
    }
    compteurs(etat, b);
}

std::map<std::string, double> cpufenetre; // per interval, for the companion's ratio

void Cpu(benchmark::State& etat, double intervalle, int nombre, bool cli, const std::string& cle) {
    Bilan b;
    for (auto _ : etat)
        b = cli ? companion(intervalle, nombre) : fenetre(intervalle, nombre, false);
    const double partick = b.cpu / static_cast<double>(std::max<std::size_t>(1, b.ticks));
    etat.counters["cpu_us_per_tick"] = partick * 1e6;
    etat.counters["core_share_pct"] = 100 * b.cpu / b.duree;
    etat.counters["ticks"] = static_cast<double>(b.ticks);
    etat.counters["skipped"] = static_cast<double>(b.sautees);
    if (!cli) etat.counters["redraws_per_s"] = static_cast<double>(b.redraws) / b.duree;
    if (!cli)
        cpufenetre[cle] = partick;
    else if (cpufenetre.count(cle))
        etat.counters["window_over_cli"] = cpufenetre[cle] / partick;
}

std::map<std::string, double> cpusansjournal; // per interval, for the ratio on/off

void Journal(benchmark::State& etat, double intervalle, int nombre, bool journal,
             const std::string& cle) {
    Bilan b;
    for (auto _ : etat)
        b = fenetre(intervalle, nombre, false, journal);
    const double partick = b.cpu / static_cast<double>(std::max<std::size_t>(1, b.ticks));
    etat.counters["cpu_us_per_tick"] = partick * 1e6;
    etat.counters["skipped"] = static_cast<double>(b.sautees);
    etat.counters["ticks"] = static_cast<double>(b.ticks);
    if (!journal) {
        cpusansjournal[cle] = partick;
    } else if (cpusansjournal.count(cle)) {
        etat.counters["on_over_off"] = partick / cpusansjournal[cle];
        etat.counters["on_minus_off_us"] = (partick - cpusansjournal[cle]) * 1e6;
    }
}

std::map<std::string, std::uint64_t> sauteesfenetre; // per interval, for the difference

void Grille(benchmark::State& etat, double intervalle, int nombre, bool cli,
            const std::string& cle) {
    Bilan b;
    for (auto _ : etat)
        b = cli ? companion(intervalle, nombre) : fenetre(intervalle, nombre, false);
    compteurs(etat, b);
    if (!cli) {
        etat.counters["redraws"] = static_cast<double>(b.redraws);
        sauteesfenetre[cle] = b.sautees;
    } else if (sauteesfenetre.count(cle)) {
        etat.counters["window_minus_cli"] =
            static_cast<double>(sauteesfenetre[cle]) - static_cast<double>(b.sautees);
    }
}

void Longue(benchmark::State& etat) {
    Bilan b;
    for (auto _ : etat)
        b = fenetre(0.001, 600000, false);
    compteurs(etat, b);
    etat.counters["core_share_pct"] = 100 * b.cpu / b.duree;
    etat.counters["cpu_us_per_tick"] = b.cpu / static_cast<double>(b.ticks) * 1e6;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::filesystem::create_directories(dossier);
    QDir::setCurrent(QString::fromStdString(dossier.string())); // memo.txt of the runs
    ui::crochets().message = [](const QString& t) { qWarning("%s", qPrintable(t)); };
    const char* noms[] = {"window", "cli", "periodic"};
    for (const auto& [intervalle, nombre] : {std::pair{0.1, 300}, {0.01, 1000}})
        for (int qui : {0, 1, 2})
            benchmark::RegisterBenchmark(
                ("Echeances/" + std::to_string(static_cast<int>(intervalle * 1000)) + "ms/" +
                 noms[qui])
                    .c_str(),
                [=](benchmark::State& e) { Echeances(e, intervalle, nombre, qui); })
                ->Iterations(1)
                ->Unit(benchmark::kSecond)
                ->UseRealTime();
    for (int tour = 0; tour < 2; ++tour)
        for (const auto& [intervalle, nombre] : {std::pair{0.01, 1000}, {0.001, 5000}})
            for (bool cli : {false, true}) {
                const std::string cle = std::to_string(static_cast<int>(intervalle * 1000)) + "ms";
                benchmark::RegisterBenchmark(
                    ("Cpu/" + cle + "/" + (cli ? "cli" : "window")).c_str(),
                    [=](benchmark::State& e) { Cpu(e, intervalle, nombre, cli, cle); })
                    ->Iterations(1)
                    ->Unit(benchmark::kSecond)
                    ->UseRealTime();
            }
    for (int tour = 0; tour < 2; ++tour)
        for (const auto& [intervalle, nombre] : {std::pair{0.001, 3000}, {0.01, 1000}})
            for (bool cli : {false, true}) {
                const std::string cle = std::to_string(static_cast<int>(intervalle * 1000)) + "ms";
                benchmark::RegisterBenchmark(
                    ("Grille/" + cle + "/" + (cli ? "cli" : "window")).c_str(),
                    [=](benchmark::State& e) { Grille(e, intervalle, nombre, cli, cle); })
                    ->Iterations(1)
                    ->Unit(benchmark::kSecond)
                    ->UseRealTime();
            }
    for (int tour = 0; tour < 2; ++tour)
        for (double intervalle : {0.001, 0.01})
            for (bool journal : {false, true}) {
                const std::string cle = std::to_string(static_cast<int>(intervalle * 1000)) + "ms";
                benchmark::RegisterBenchmark(
                    ("Journal/" + cle + "/" + (journal ? "on" : "off")).c_str(),
                    [=](benchmark::State& e) { Journal(e, intervalle, 3000, journal, cle); })
                    ->Iterations(1)
                    ->Unit(benchmark::kSecond)
                    ->UseRealTime();
            }
    if (std::getenv("TAVRI_LONGUE"))
        benchmark::RegisterBenchmark("Longue/1ms/10min/window", Longue)
            ->Iterations(1)
            ->Unit(benchmark::kSecond)
            ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code e;
    std::filesystem::remove_all(dossier, e);
    return 0;
}
