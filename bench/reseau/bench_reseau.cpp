// A classroom on one local broker: N benches (each the program's publishing client, with its own
// thread and connection) publish a point of three devices every 0.1 s for 10 s; one subscriber
// takes every run topic. Reported: the tick-to-subscriber latency (p50, p99, max, in ms), the
// points lost, and the CPU share of the broker and of one bench (this process's CPU, subscriber
// included, divided by N: an upper bound). The peer, interleaved with it: the same benches as bare
// libmosquitto clients (its own network thread, mosquitto_publish called from the tick), which
// have neither the program's bounded queue nor its thread's hand-over.
#include "abonne.h"
#include "broker.h"
#include "charge.h"
#include "publieur.h"

#include <benchmark/benchmark.h>
#include <mosquitto.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using Horloge = std::chrono::steady_clock;
using namespace std::chrono_literals;

double secondes(Horloge::time_point t) {
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

// CPU seconds of process `pid` (user + system).
double cpuprocessus(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string texte((std::istreambuf_iterator<char>(f)), {});
    const std::size_t fin = texte.rfind(')');
    if (fin == std::string::npos) return 0;
    std::istringstream champs(texte.substr(fin + 2));
    std::string c;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && champs >> c; ++i) {
        if (i == 14) utime = std::stol(c);
        if (i == 15) stime = std::stol(c);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

double cpusoi() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A bench as a bare libmosquitto client, for the peer.
class Brut {
public:
    Brut(int port, const std::string& poste) : sujet_(sujetcourse(poste, "c")) {
        m_ = mosquitto_new(nullptr, true, this);
        mosquitto_connect_callback_set(m_, [](mosquitto*, void* o, int rc) {
            if (rc == 0) static_cast<Brut*>(o)->connecte_ = true;
        });
        mosquitto_connect(m_, "127.0.0.1", port, 10);
        mosquitto_loop_start(m_);
    }
    ~Brut() {
        mosquitto_disconnect(m_);
        mosquitto_loop_stop(m_, false);
        mosquitto_destroy(m_);
    }
    bool connecte() const { return connecte_; }
    void publiepoint(const std::string&, const std::string& charge) {
        mosquitto_publish(m_, nullptr, sujet_.c_str(), static_cast<int>(charge.size()),
                          charge.data(), 1, false);
    }

private:
    mosquitto* m_ = nullptr;
    std::string sujet_;
    std::atomic<bool> connecte_{false};
};

void Classe(benchmark::State& state) {
    mosquitto_lib_init();
    const auto postes = static_cast<std::size_t>(state.range(0));
    const bool brut = state.range(1) == 1;
    constexpr auto pas = 100ms;
    constexpr int ticks = 100;
    Broker broker;
    if (!broker.enmarche()) {
        state.SkipWithError("mosquitto did not start");
        return;
    }
    std::vector<double> retards;
    std::size_t perdus = 0, recus = 0;
    double cpubroker = 0, cpuposte = 0;
    for (auto _ : state) {
        Abonne abonne(broker.port(), "tavrilog/+/run/#");
        if (!abonne.abonne(10s)) {
            state.SkipWithError("no subscription");
            return;
        }
        std::vector<std::unique_ptr<Publieur>> bancs;
        std::vector<std::unique_ptr<Brut>> bruts;
        const std::vector<Appareilpublie> appareils{
            {"P", "voie 0", "xp*2"}, {"A", "voie 1", "xa"}, {"S", "voie 2", "xs/3"}};
        for (std::size_t i = 0; i < postes && brut; ++i)
            bruts.push_back(std::make_unique<Brut>(broker.port(), "banc-" + std::to_string(i)));
        for (std::size_t i = 0; i < postes && !brut; ++i) {
            bancs.push_back(std::make_unique<Publieur>(
                Reglagesreseau{broker.url(), "banc-" + std::to_string(i), {}, 10000, {}}));
            Descriptioncourse d;
            d.course = "c";
            d.appareils = appareils;
            bancs.back()->ouvre(d);
        }
        const auto limite = Horloge::now() + 20s;
        const auto tous = [](const auto& v) {
            return std::all_of(v.begin(), v.end(), [](const auto& b) { return b->connecte(); });
        };
        while (Horloge::now() < limite && !(tous(bancs) && tous(bruts)))
            std::this_thread::sleep_for(10ms);
        const double b0 = cpuprocessus(broker.pid()), s0 = cpusoi();
        const auto debut = Horloge::now();
        for (int k = 1; k <= ticks; ++k) {
            std::this_thread::sleep_until(debut + k * pas);
            // t carries the tick's own clock, so that the subscriber reads how late it is.
            const auto point = [&] {
                const double t = secondes(Horloge::now());
                return chargepoint(t, appareils, {{t, ""}, {1.0 / 3, ""}, {double(k), ""}});
            };
            for (auto& b : bancs)
                b->publiepoint("c", point());
            for (auto& b : bruts)
                b->publiepoint("c", point());
        }
        const std::size_t attendus = postes * ticks;
        const auto compte = [&](const std::vector<Recu>& r) {
            return std::count_if(r.begin(), r.end(), [](const Recu& m) {
                       return !m.sujet.ends_with("/info");
                   }) >= static_cast<long>(attendus);
        };
        abonne.attends(compte, 20s);
        const double duree = std::chrono::duration<double>(Horloge::now() - debut).count();
        cpubroker = (cpuprocessus(broker.pid()) - b0) / duree;
        cpuposte = (cpusoi() - s0) / duree / double(postes);
        std::set<std::pair<std::string, double>> vus;
        Comptesreception comptes;
        for (const Recu& r : abonne.recus()) {
            const auto m = lischarge(r.sujet, r.charge, comptes);
            if (!m || m->genre != Genremessage::point) continue;
            if (!vus.insert({m->poste, m->t}).second) continue;
            retards.push_back((secondes(r.quand) - m->t) * 1000);
        }
        recus = vus.size();
        perdus = attendus - std::min(attendus, recus);
        for (auto& b : bancs)
            b->termine(2s);
    }
    std::sort(retards.begin(), retards.end());
    const auto quantile = [&](double q) {
        return retards.empty() ? 0.0 : retards[std::size_t(q * double(retards.size() - 1))];
    };
    state.counters["p50_ms"] = quantile(0.5);
    state.counters["p99_ms"] = quantile(0.99);
    state.counters["max_ms"] = retards.empty() ? 0.0 : retards.back();
    state.counters["lost"] = double(perdus);
    state.counters["received"] = double(recus);
    state.counters["broker_cpu_%"] = cpubroker * 100;
    state.counters["bench_cpu_%"] = cpuposte * 100;
}
// {benches, peer}: the program's client, then the bare one, for 30 and 200 benches.
BENCHMARK(Classe)
    ->ArgNames({"benches", "bare"})
    ->Args({30, 0})
    ->Args({30, 1})
    ->Args({200, 0})
    ->Args({200, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
