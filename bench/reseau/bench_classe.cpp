// A classroom as it runs: N benches, each a real `tavrilog-cli record --publish` process (three
// pcprobe devices every 0.1 s for 10 s, bench-1..N), publish to one local mosquitto started for
// the run; beside them one subscriber of this process takes every run topic, and one more
// `tavrilog-cli record` records bench-1's first channel through mqttprobe.so.
//
// Latency: each bench prints its rows (t since its start) as it records them; this process reads
// them at once, so the earliest (read time - t) over a bench's rows places its start on the
// shared steady clock within the pipe's own delay. A point's latency is its arrival at the
// subscriber minus (that start + its t). Lost: rows printed that never arrived. CPU: user +
// system seconds from /proc/PID/stat over each process's life (the broker's over the run), as a
// share of one core. Everything started here is stopped at the end, by its pid.
#include "abonne.h"
#include "broker.h"
#include "charge.h"
#include "dossier.h"

#include <benchmark/benchmark.h>
#include <mosquitto.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <csignal>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Horloge = std::chrono::steady_clock;
using namespace std::chrono_literals;

double cpuprocessus(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string texte((std::istreambuf_iterator<char>(f)), {});
    const std::size_t fin = texte.rfind(')');
    if (fin == std::string::npos) return 0;
    std::istringstream champs(texte.substr(fin + 2));
    std::string c;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && champs >> c; ++i) {
        if (i == 14) std::from_chars(c.data(), c.data() + c.size(), utime);
        if (i == 15) std::from_chars(c.data(), c.data() + c.size(), stime);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// A child process whose standard output is read by lines, each with its read time.
struct Enfant {
    pid_t pid = -1;
    int sortie = -1;
    std::string reste;
    std::vector<std::pair<std::string, Horloge::time_point>> lignes;
    Horloge::time_point debut{}, fin{};
    double cpu = 0;
    bool fini = false;
};

Enfant lanceenfant(const std::vector<std::string>& arguments, const std::string& dossier,
                   const std::vector<std::string>& environnement) {
    Enfant e;
    int tube[2];
    if (pipe2(tube, O_CLOEXEC) != 0) return e;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, tube[1], 1);
    const std::string erreurs = dossier + "/stderr.txt";
    posix_spawn_file_actions_addopen(&actions, 2, erreurs.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addchdir_np(&actions, dossier.c_str());
    std::vector<char*> argv, envp;
    for (const auto& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& v : environnement)
        envp.push_back(const_cast<char*>(v.c_str()));
    envp.push_back(nullptr);
    e.debut = Horloge::now();
    if (posix_spawn(&e.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) e.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(tube[1]);
    e.sortie = tube[0];
    return e;
}

// Reads what the children printed until each has ended (its output closed) or the deadline;
// an ended child's CPU is read before it is reaped.
void lisenfants(std::vector<Enfant*>& enfants, Horloge::time_point limite) {
    for (;;) {
        std::vector<pollfd> fds;
        std::vector<Enfant*> ouverts;
        for (Enfant* e : enfants)
            if (!e->fini && e->sortie >= 0) {
                fds.push_back({e->sortie, POLLIN, 0});
                ouverts.push_back(e);
            }
        if (fds.empty() || Horloge::now() >= limite) return;
        if (poll(fds.data(), fds.size(), 50) <= 0) continue;
        const auto quand = Horloge::now();
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (!fds[i].revents) continue;
            Enfant& e = *ouverts[i];
            char tampon[65536];
            const ssize_t n = read(e.sortie, tampon, sizeof tampon);
            if (n > 0) {
                e.reste.append(tampon, static_cast<std::size_t>(n));
                for (std::size_t p; (p = e.reste.find('\n')) != std::string::npos;) {
                    e.lignes.emplace_back(e.reste.substr(0, p), quand);
                    e.reste.erase(0, p + 1);
                }
            } else if (n == 0 || errno != EINTR) {
                e.fin = quand;
                // The child has closed its output on its way out: its times, before reaping.
                int statut = 0;
                for (int k = 0; k < 200; ++k) {
                    siginfo_t info{};
                    if (waitid(P_PID, static_cast<id_t>(e.pid), &info,
                               WEXITED | WNOHANG | WNOWAIT) == 0 &&
                        info.si_pid == e.pid)
                        break;
                    std::this_thread::sleep_for(5ms);
                }
                e.cpu = cpuprocessus(e.pid);
                waitpid(e.pid, &statut, 0);
                close(e.sortie);
                e.sortie = -1;
                e.fini = true;
            }
        }
    }
}

// Stops a child still running (SIGTERM, then SIGKILL) and reaps it.
void arreteenfant(Enfant& e) {
    if (e.sortie >= 0) close(e.sortie), e.sortie = -1;
    if (e.fini || e.pid <= 0) return;
    e.cpu = cpuprocessus(e.pid);
    kill(e.pid, SIGTERM);
    for (int k = 0; k < 100; ++k) {
        if (waitpid(e.pid, nullptr, WNOHANG) == e.pid) return void(e.fini = true);
        std::this_thread::sleep_for(20ms);
    }
    kill(e.pid, SIGKILL);
    waitpid(e.pid, nullptr, 0);
    e.fini = true;
}

double nombre(std::string_view s) {
    double v = NAN;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

long long microsecondes(double t) {
    return std::llround(t * 1e6);
}

void Classe(benchmark::State& state) {
    mosquitto_lib_init();
    const auto postes = static_cast<std::size_t>(state.range(0));
    constexpr int points = 100; // 10 s at 0.1 s
    essai::Dossier dossier("tavrilog-bench-classe");
    Broker broker;
    if (!broker.enmarche()) {
        state.SkipWithError("mosquitto did not start");
        return;
    }
    const std::string pc = PCPROBE;
    dossier.ecris("banc.cfg", "pilotep=" + pc + "\r\nnumvoiep=1\r\nchfonctionp=xp\r\npilotea=" +
                                  pc + "\r\nnumvoiea=2\r\nchfonctiona=xa\r\npilotes=" + pc +
                                  "\r\nnumvoies=0\r\nchfonctions=1970+xs\r\n");
    dossier.ecris("sonde.cfg",
                  std::string("pilotep=") + MQTTPROBE + "\r\nnumvoiep=0\r\nchfonctionp=xp\r\n");
    const std::string racine = dossier.racine().string();
    const std::vector<std::string> env{"HOME=" + racine,
                                       "XDG_STATE_HOME=" + racine + "/etat",
                                       "XDG_CONFIG_HOME=" + racine + "/config",
                                       "LC_ALL=C.UTF-8",
                                       "LANG=C.UTF-8",
                                       "MQTTPROBE_BROKER=" + broker.url()};

    std::vector<double> retards;
    std::size_t imprimes = 0, recus = 0, perdus = 0, sondelignes = 0, sondenan = 0;
    double cpubroker = 0, cpumoyen = 0, cpumax = 0;
    for (auto _ : state) {
        Abonne abonne(broker.port(), "tavrilog/+/run/#");
        if (!abonne.abonne(10s)) {
            state.SkipWithError("no subscription");
            return;
        }
        std::vector<Enfant> bancs;
        bancs.reserve(postes);
        const double b0 = cpuprocessus(broker.pid());
        const auto t0 = Horloge::now();
        for (std::size_t i = 1; i <= postes; ++i) {
            const std::string nom = "bench-" + std::to_string(i);
            std::filesystem::create_directories(dossier.racine() / nom);
            bancs.push_back(lanceenfant({TAVRILOG_CLI, "record", racine + "/banc.cfg", "--count",
                                         std::to_string(points), "--interval", "0.1", "--publish",
                                         broker.url(), "--bench", nom},
                                        racine + "/" + nom, env));
        }
        // The recorder through mqttprobe.so, once the benches' descriptions are retained.
        std::this_thread::sleep_for(1500ms);
        std::filesystem::create_directories(dossier.racine() / "sonde");
        Enfant sonde = lanceenfant(
            {TAVRILOG_CLI, "record", racine + "/sonde.cfg", "--count", "50", "--interval", "0.1"},
            racine + "/sonde", env);
        std::vector<Enfant*> tous;
        for (auto& b : bancs)
            tous.push_back(&b);
        tous.push_back(&sonde);
        lisenfants(tous, t0 + 40s);
        for (Enfant* e : tous)
            arreteenfant(*e);
        abonne.attends([](const auto&) { return false; }, 500ms); // the last hand-overs
        cpubroker = (cpuprocessus(broker.pid()) - b0) /
                    std::chrono::duration<double>(Horloge::now() - t0).count();

        // Each bench's start on the steady clock, and its printed rows by t.
        std::map<std::string, std::pair<Horloge::time_point, std::size_t>> debuts;
        for (std::size_t i = 0; i < bancs.size(); ++i) {
            const Enfant& b = bancs[i];
            Horloge::time_point debut = Horloge::time_point::max();
            for (const auto& [ligne, quand] : b.lignes) {
                const double t = nombre(ligne.substr(0, ligne.find('\t')));
                if (!std::isfinite(t)) continue;
                const auto d = quand - std::chrono::duration_cast<Horloge::duration>(
                                           std::chrono::duration<double>(t));
                debut = std::min(debut, d);
            }
            debuts["bench-" + std::to_string(i + 1)] = {debut, b.lignes.size()};
            imprimes += b.lignes.size();
            const double duree = std::chrono::duration<double>(b.fin - b.debut).count();
            const double part = duree > 0 ? b.cpu / duree : 0;
            cpumoyen += part / double(postes);
            cpumax = std::max(cpumax, part);
        }
        std::map<std::string, std::map<long long, bool>> vus;
        Comptesreception comptes;
        for (const Recu& r : abonne.recus()) {
            const auto m = lischarge(r.sujet, r.charge, comptes);
            if (!m || m->genre != Genremessage::point) continue;
            const auto d = debuts.find(m->poste);
            if (d == debuts.end()) continue;
            if (!vus[m->poste].emplace(microsecondes(m->t), true).second) continue;
            const auto du = d->second.first + std::chrono::duration_cast<Horloge::duration>(
                                                  std::chrono::duration<double>(m->t));
            retards.push_back(std::chrono::duration<double, std::milli>(r.quand - du).count());
            ++recus;
        }
        perdus = imprimes - std::min(imprimes, recus);
        for (const auto& [ligne, quand] : sonde.lignes) {
            ++sondelignes;
            const std::string valeur = ligne.substr(ligne.find('\t') + 1);
            if (!std::isfinite(nombre(valeur))) ++sondenan;
        }
    }
    std::sort(retards.begin(), retards.end());
    const auto quantile = [&](double q) {
        return retards.empty() ? 0.0 : retards[std::size_t(q * double(retards.size() - 1))];
    };
    state.counters["p50_ms"] = quantile(0.5);
    state.counters["p99_ms"] = quantile(0.99);
    state.counters["max_ms"] = retards.empty() ? 0.0 : retards.back();
    state.counters["printed"] = double(imprimes);
    state.counters["lost"] = double(perdus);
    state.counters["broker_cpu_%"] = cpubroker * 100;
    state.counters["bench_cpu_%"] = cpumoyen * 100;
    state.counters["bench_cpu_max_%"] = cpumax * 100;
    state.counters["probe_rows"] = double(sondelignes);
    state.counters["probe_nan"] = double(sondenan);
}
BENCHMARK(Classe)
    ->ArgNames({"benches"})
    ->Arg(30)
    ->Arg(200)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
