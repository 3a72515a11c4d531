// The measurement window at scale, offscreen: import of a million rows through the first replot,
// replot of three million points, one tick of a long run, export of a long run.
#include "ligneprogression.h"
#include "umglz_rep.h"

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
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

const std::filesystem::path dossier = std::filesystem::temp_directory_path() / "tavri_bench_repere";

// Kilobytes of a /proc/self/status line ("VmHWM", "VmRSS").
long statut(const char* cle) {
    std::ifstream f("/proc/self/status");
    std::string ligne;
    while (std::getline(f, ligne))
        if (ligne.rfind(cle, 0) == 0) return std::stol(ligne.substr(ligne.find(':') + 1));
    return 0;
}

// A number as the data files write it: six decimals, "." (the C numeric locale may be French).
std::string nombre(double v) {
    char t[64];
    const auto r = std::to_chars(t, t + sizeof t, v, std::chars_format::fixed, 6);
    return std::string(t, r.ptr);
}

// The files of the benchmarks, a million rows of a time and three values each: ',' with decimal
// points; ';' with decimal commas; columns separated by blanks; a first column of ISO date-times
// (a row every millisecond) and ','; ',' with t going up to 500 s and back down, a sweep that is
// drawn in file order.
enum class Forme { virgule, pointvirgule, blancs, dates, allerretour };

std::string fichier(Forme forme) {
    static const char* const noms[] = {"virgule.csv", "pointvirgule.csv", "blancs.txt", "dates.csv",
                                       "allerretour.csv"};
    const auto chemin = dossier / noms[static_cast<int>(forme)];
    if (!std::filesystem::exists(chemin)) {
        std::string s;
        s.reserve(50u << 20);
        const char sep = forme == Forme::pointvirgule ? ';' : forme == Forme::blancs ? ' ' : ',';
        for (int i = 0; i < 1'000'000; ++i) {
            const int k = forme == Forme::allerretour && i >= 500'000 ? 999'999 - i : i;
            std::string temps = nombre(k * 0.001);
            if (forme == Forme::dates) {
                // Leading zeros: the digits of 100 + n or 1000 + n after the first.
                const auto chiffres = [](int n, int base) {
                    return std::to_string(base + n).substr(1);
                };
                const int sec = i / 1000;
                temps = "2026-12-16 " + chiffres(10 + sec / 3600, 100) + ":" +
                        chiffres(sec / 60 % 60, 100) + ":" + chiffres(sec % 60, 100) + "." +
                        chiffres(i % 1000, 1000);
            }
            std::string ligne = temps + sep + nombre(1.0 + i % 997 * 0.0137) + sep +
                                nombre(-2.5 + i % 331 * 0.021) + sep + nombre(i % 13 * 10.125) +
                                "\r\n";
            if (forme == Forme::pointvirgule)
                for (char& c : ligne)
                    if (c == '.') c = ',';
            s += ligne;
        }
        std::ofstream(chemin, std::ios::binary) << s;
    }
    return chemin.string();
}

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

// One tick of a run with three devices over the fixture driver, the run already holding
// `range(0)` points; the replot it queues is not run.
void Tick(benchmark::State& etat) {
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
    std::unique_ptr<TFrepere> f(creerepere());
    f->demarremesures();
    f->Timerrepere->stop();
    for (long i = 0; i < etat.range(0); ++i)
        f->TimerrepereTimer();
    for (auto _ : etat)
        f->TimerrepereTimer();
    etat.counters["points"] = static_cast<double>(f->CLSP->dataCount());
}
// A fixed number of iterations, so that the run stays near its starting size.
BENCHMARK(Tick)->Arg(1000)->Arg(65535)->Iterations(1000)->Unit(benchmark::kMicrosecond);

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
