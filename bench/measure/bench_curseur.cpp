// The readout under the chart's cursor at scale: the nearest-point look-ups on a million points
// (bisection on a sorted series, the plane index on a series drawn in file order, and building
// that index), and a mouse move over a window holding three imported series of a million points
// each, offscreen.
#include "umglz_rep.h"

#include "curseur.h"
#include "proche.h"
#include "seams.h"
#include "uconfig.h"

#include <QApplication>
#include <QMouseEvent>
#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

const std::filesystem::path dossier =
    std::filesystem::temp_directory_path() / "tavri_bench_curseur";
constexpr std::size_t million = 1'000'000;

struct Pt {
    double x, y;
};

// A million points a millisecond apart; with `retour`, t goes up to 500 s and back down (a
// sweep drawn in file order). The values are saw teeth of different periods.
std::vector<Pt> balayage(bool retour) {
    std::vector<Pt> p(million);
    for (std::size_t i = 0; i < million; ++i) {
        const std::size_t k = retour && i >= million / 2 ? million - 1 - i : i;
        p[i] = {static_cast<double>(k) * 0.001, 1.0 + static_cast<double>(i % 997) * 0.0137};
    }
    return p;
}

// The same as a data file of three value columns, ',' and decimal points.
std::string fichier(bool retour) {
    const auto chemin = dossier / (retour ? "allerretour.csv" : "croissant.csv");
    if (std::filesystem::exists(chemin)) return chemin.string();
    std::string s;
    s.reserve(50u << 20);
    char t[64];
    const auto nombre = [&](double v) {
        const auto r = std::to_chars(t, t + sizeof t, v, std::chars_format::fixed, 6);
        s.append(t, r.ptr);
    };
    for (const Pt& p : balayage(retour)) {
        nombre(p.x);
        s += ',';
        nombre(p.y);
        s += ',';
        nombre(p.y * 3 - 2.5);
        s += ',';
        nombre(2027 + p.y);
        s += "\r\n";
    }
    std::ofstream(chemin, std::ios::binary) << s;
    return chemin.string();
}

// Places to look for, spread over the series' extent, cycled through.
std::vector<Pt> requetes(double xmax, double ymin, double ymax) {
    std::mt19937 alea(3);
    std::uniform_real_distribution<double> x(-0.02 * xmax, 1.02 * xmax), y(ymin, ymax);
    std::vector<Pt> q(4096);
    for (Pt& p : q)
        p = {x(alea), y(alea)};
    return q;
}

void LookupSorted(benchmark::State& etat) {
    const std::vector<Pt> p = balayage(false);
    const std::vector<Pt> q = requetes(1000, 1, 14.7);
    std::size_t k = 0;
    for (auto _ : etat) {
        const double t = q[k++ & 4095].x;
        benchmark::DoNotOptimize(proche::procheentri(
            p.size(), [&p](std::size_t i) { return p[i].x; }, t));
    }
}
BENCHMARK(LookupSorted);

// Scales of a chart 1000 pixels wide and 600 high over the sweep.
void LookupFileOrder(benchmark::State& etat) {
    const std::vector<Pt> p = balayage(true);
    proche::Indexplan index;
    index.suit(p.size(), [&p](std::size_t i) { return p[i]; });
    const std::vector<Pt> q = requetes(500, 1, 14.7);
    const double ex = 1000 / 510.0, ey = 600 / 14.4;
    std::size_t k = 0;
    for (auto _ : etat) {
        const Pt& r = q[k++ & 4095];
        benchmark::DoNotOptimize(index.cherche(r.x, r.y, ex, ey));
    }
}
BENCHMARK(LookupFileOrder);

// The index of a series drawn in file order, built at the first hover over it.
void BuildFileOrderIndex(benchmark::State& etat) {
    const std::vector<Pt> p = balayage(true);
    for (auto _ : etat) {
        proche::Indexplan index;
        index.suit(p.size(), [&p](std::size_t i) { return p[i]; });
        benchmark::DoNotOptimize(index.taille());
    }
}
BENCHMARK(BuildFileOrderIndex)->Unit(benchmark::kMillisecond);

// A mouse move over the chart of three imported series of a million points: range(0) 0, t never
// goes back (graphs), 1, t goes up and back down (curves in file order); range(1) the chart's
// size, 0 the window's default, 1 a large window; range(2) 1 to also paint the widget (the
// composition of the layers' buffers on screen), which Qt does later in the event loop.
void HoverMove(benchmark::State& etat) {
    std::unique_ptr<TFrepere> f(creerepere());
    f->importe(fichier(etat.range(0) != 0));
    if (etat.range(1) != 0) f->resize(1280, 800);
    f->show();
    QCustomPlot* c = f->Chart1;
    c->replot(QCustomPlot::rpImmediateRefresh);
    const QRect r = c->axisRect()->rect();
    std::vector<QPointF> places;
    std::mt19937 alea(5);
    std::uniform_real_distribution<double> x(r.left() + 1, r.right() - 1),
        y(r.top() + 1, r.bottom() - 1);
    for (int i = 0; i < 512; ++i)
        places.emplace_back(x(alea), y(alea));
    const auto bouge = [c](QPointF p) {
        QMouseEvent e(QEvent::MouseMove, p, c->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(c, &e);
    };
    bouge(places[0]); // the first move over curves builds their indexes
    if (f->curseur->texte().isEmpty()) etat.SkipWithError("no readout");
    const bool peint = etat.range(2) != 0;
    int completes = 0; // replots of the whole chart during the moves: none expected
    QObject::connect(c, &QCustomPlot::afterReplot, c, [&completes] { ++completes; });
    std::size_t k = 0;
    for (auto _ : etat) {
        bouge(places[k++ & 511]);
        if (peint) c->repaint();
    }
    etat.counters["points"] =
        static_cast<double>(f->CLSP->dataCount() + f->CLSA->dataCount() + f->CLSS->dataCount() +
                            (f->courbes[0] ? f->courbes[0]->dataCount() * 3 : 0));
    etat.counters["full_replots"] = completes;
    etat.counters["width"] = c->width();
    etat.counters["height"] = c->height();
}
BENCHMARK(HoverMove)
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->ArgNames({"fileorder", "large", "paint"})
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::filesystem::create_directories(dossier);
    ui::crochets().message = [](const QString& t) { qWarning("%s", qPrintable(t)); };
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
