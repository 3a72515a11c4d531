// The measurement window at scale, offscreen: import of a million rows through the first replot,
// replot of three million points, one tick of a long run, export of a long run.
#include "ligneprogression.h"
#include "umglz_rep.h"

#include "fichiers.h"

#include "nombres.h"
#include "seams.h"
#include "uconfig.h"
#include "upilotes.h"
#include "uvariables.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <time.h>

namespace {

// Kilobytes of a /proc/self/status line ("VmHWM", "VmRSS").
long statut(const char* cle) {
    std::ifstream f("/proc/self/status");
    std::string ligne;
    while (std::getline(f, ligne))
        if (ligne.rfind(cle, 0) == 0) return std::stol(ligne.substr(ligne.find(':') + 1));
    return 0;
}

using bench::dossier;
using bench::fichier;
using bench::Forme;

void Import(benchmark::State& etat) {
    const std::string chemin = fichier(static_cast<Forme>(etat.range(0)));
    const auto taille = static_cast<long>(std::filesystem::file_size(chemin));
    long croissance = 0;
    for (auto _ : etat) {
        std::ofstream("/proc/self/clear_refs") << "5"; // resets the peak
        const long avant = statut("VmRSS");
        std::unique_ptr<TFrepere> f(creerepere());
        f->importe(chemin); // reads, fills the chart and replots once
        croissance = std::max(croissance, statut("VmHWM") - avant);
        benchmark::DoNotOptimize(f->CLSS->dataCount());
    }
    etat.SetBytesProcessed(etat.iterations() * taille);
    etat.counters["peak_growth_MB"] = static_cast<double>(croissance) / 1024;
    etat.counters["allowed_MB"] = static_cast<double>(taille + 32L * 3'000'000) / (1024.0 * 1024.0);
}
BENCHMARK(Import)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(3);

// pandas.read_csv (engine c) on the same files, for the ratio: one fresh Python process per
// iteration, timed by the script around the read alone. peak_growth_MB is the growth of that
// process's peak resident size over the read.
void Pandas(benchmark::State& etat) {
    const Forme forme = static_cast<Forme>(etat.range(0));
    const std::filesystem::path chemin = fichier(forme);
    const std::string commande = "/usr/bin/python3 " PANDAS_LECTURE " '" + dossier.string() +
                                 "' '" + chemin.filename().string() + "'";
    double croissance = 0;
    for (auto _ : etat) {
        std::FILE* p = ::popen(commande.c_str(), "r");
        char texte[128] = {};
        const std::size_t n = p ? std::fread(texte, 1, sizeof texte - 1, p) : 0;
        if (!p || ::pclose(p) != 0 || n == 0) {
            etat.SkipWithError("pandas_lecture.py failed (python3-pandas missing?)");
            break;
        }
        double ms = 0, mo = 0;
        const char* fin = texte + n;
        auto r = std::from_chars(texte, fin, ms);
        if (r.ptr != fin && *r.ptr == ' ') std::from_chars(r.ptr + 1, fin, mo);
        croissance = std::max(croissance, mo);
        etat.SetIterationTime(ms / 1000);
    }
    etat.SetBytesProcessed(etat.iterations() *
                           static_cast<long>(std::filesystem::file_size(chemin)));
    etat.counters["peak_growth_MB"] = croissance;
}
BENCHMARK(Pandas)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Three series of a million points: 0, t never goes back (graphs); 1, t goes up and back down
// (curves in file order).
void Replot(benchmark::State& etat) {
    std::unique_ptr<TFrepere> f(creerepere());
    f->importe(fichier(etat.range(0) != 0 ? Forme::allerretour : Forme::virgule));
    f->show();
    for (auto _ : etat)
        f->Chart1->replot(QCustomPlot::rpImmediateRefresh);
    etat.counters["courbes"] = static_cast<double>(
        std::count_if(f->courbes.begin(), f->courbes.end(), [](auto* c) { return c != nullptr; }));
}
BENCHMARK(Replot)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Time used by this thread, page faults and copies included, time spent waiting for the
// processor left out (the machine is shared: a wait of a few milliseconds would weigh more than a
// thousand ticks).
std::chrono::nanoseconds tempsfil() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// One tick of a run with three devices over the fixture driver, in two windows whose runs
// already hold 1,000 and 65,535 points; the replot each tick queues is not run. Each iteration
// ticks both windows in turns of `tour` ticks, the one then the other first, so that a change of
// the machine's load touches both alike; 1,000 ticks each in all, so that the runs stay near
// their starting sizes. Counters: the mean tick of each window, in elapsed time ("us_") and in
// this thread's time ("cpu_"), and the long run's over the short one's ("rapport", "rapport_cpu").
void Tick(benchmark::State& etat) {
    using horloge = std::chrono::steady_clock;
    constexpr int tour = 10;
    reinitialisetout();
    const char* expressions[] = {"2*xp+1", "xa*xa-3", "xp+xa+xs/2"};
    Tpilote* appareils[] = {&P, &A, &S};
    for (int i = 0; i < 3; ++i) {
        chargepilote(*appareils[i], FIXTURE_DEUXVOIES);
        appareils[i]->utilise = true;
        appareils[i]->numvoie = i % 2;
        appareils[i]->chfonction = expressions[i];
    }
    nbmaxmesures = 1 << 30;
    constexpr long tailles[] = {1000, 65535};
    std::unique_ptr<TFrepere> fenetres[2];
    for (int k = 0; k < 2; ++k) {
        fenetres[k].reset(creerepere());
        fenetres[k]->demarremesures();
        fenetres[k]->Timerrepere->stop();
        for (long i = 0; i < tailles[k]; ++i)
            fenetres[k]->TimerrepereTimer();
    }
    horloge::duration ecoule[2]{};
    std::chrono::nanoseconds cpu[2]{};
    int premier = 0;
    for (auto _ : etat) {
        for (int k : {premier, 1 - premier}) {
            const auto t0 = horloge::now();
            const auto c0 = tempsfil();
            for (int i = 0; i < tour; ++i)
                fenetres[k]->TimerrepereTimer();
            cpu[k] += tempsfil() - c0;
            ecoule[k] += horloge::now() - t0;
        }
        premier = 1 - premier;
    }
    const auto us = [&](auto d) {
        return std::chrono::duration<double, std::micro>(d).count() /
               static_cast<double>(etat.iterations() * tour);
    };
    etat.counters["us_1000"] = us(ecoule[0]);
    etat.counters["us_65535"] = us(ecoule[1]);
    etat.counters["rapport"] = us(ecoule[1]) / us(ecoule[0]);
    etat.counters["cpu_1000"] = us(cpu[0]);
    etat.counters["cpu_65535"] = us(cpu[1]);
    etat.counters["rapport_cpu"] = us(cpu[1]) / us(cpu[0]);
}
BENCHMARK(Tick)->Iterations(100)->Repetitions(5)->Unit(benchmark::kMicrosecond);

// The progress line's part of a tick: the tick's time, the line written and set on its label.
void Progres(benchmark::State& etat) {
    reinitialisetout();
    std::unique_ptr<TFrepere> f(creerepere());
    for (long i = 0; i < etat.range(0); ++i)
        f->tableau.clsp.ajoute(static_cast<double>(i), 1.0);
    f->progression->demarre(Horloge::now(), 0.1, 1 << 30);
    for (auto _ : etat) {
        f->progression->tick(Horloge::now());
        f->progression->montre(f->tableau, QString());
    }
}
BENCHMARK(Progres)->Arg(1000)->Arg(65535)->Unit(benchmark::kMicrosecond);

void Export(benchmark::State& etat) {
    reinitialisetout();
    A.utilise = S.utilise = true;
    std::unique_ptr<TFrepere> f(creerepere());
    for (int i = 0; i < 65535; ++i) {
        const double t = 0.1 * i + 0.0001 * (i % 7);
        f->tableau.clsp.ajoute(t, 1.0 / (i + 3));
        f->tableau.clsa.ajoute(t, 1e-7 * i);
        f->tableau.clss.ajoute(t, 12345.678 - i);
    }
    const QString chemin = QString::fromStdString((dossier / "export.csv").string());
    ui::crochets().choix = [chemin](const ui::Choix&) { return chemin; };
    for (auto _ : etat)
        f->mrep_regcsv->trigger();
    ui::crochets().choix = nullptr;
}
BENCHMARK(Export)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::filesystem::create_directories(dossier);
    QDir::setCurrent(QString::fromStdString(dossier.string())); // memo.txt of the ticks
    ui::crochets().message = [](const QString& t) { qWarning("%s", qPrintable(t)); };
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
