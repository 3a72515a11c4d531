// A chart of a large series, offscreen at 1200×700 pixels: the steps of a wheel zoom and of a
// drag in the measurement window holding 3 × 10M (and 3 × 1M) points whose t never goes back,
// and a replot of 3 × 1M points drawn in file order (a sweep up and back down, with a sawtooth),
// each with the decimated classes (tracedecime.h) against QCustomPlot's own graph and curve on
// the same points, interleaved. Counters: the p50 and p95 of a step or replot, in ms. A step of
// QCustomPlot's own graphs includes its search for what lies under the mouse (the distance to
// every point near it and to every line), which the decimated classes skip while series are not
// selectable: most of its time at 1M points.
#include "tracedecime.h"
#include "umglz_rep.h"

#include "seams.h"
#include "uconfig.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using horloge = std::chrono::steady_clock;

double ms(horloge::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

// Series k of n points at 1 kHz: a sawtooth, a slow wave and noise.
QVector<QCPGraphData> graphe(std::size_t n, int k) {
    QVector<QCPGraphData> v(static_cast<qsizetype>(n));
    std::uint64_t alea = 12345 + static_cast<std::uint64_t>(k);
    for (std::size_t i = 0; i < n; ++i) {
        alea = alea * 6364136223846793005ULL + 1442695040888963407ULL;
        const double bruit = static_cast<double>(alea >> 40) / 16777216.0 - 0.5;
        v[static_cast<qsizetype>(i)] =
            QCPGraphData(static_cast<double>(i) * 0.001,
                         k + static_cast<double>(i % 997) * 0.0137 +
                             std::sin(static_cast<double>(i) * 1e-5) + 0.2 * bruit);
    }
    return v;
}

// The same in file order, t going up to the middle and back down.
QVector<QCPCurveData> courbe(std::size_t n, int k) {
    const QVector<QCPGraphData> g = graphe(n, k);
    QVector<QCPCurveData> v(static_cast<qsizetype>(n));
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = i < n / 2 ? i : n - 1 - i;
        v[static_cast<qsizetype>(i)] =
            QCPCurveData(static_cast<double>(i), g[static_cast<qsizetype>(j)].key,
                         g[static_cast<qsizetype>(i)].value);
    }
    return v;
}

// Makes `chart` 1200×700 in its window.
void taille(QWidget* fenetre, QCustomPlot* chart) {
    fenetre->show();
    for (int essai = 0; essai < 3 && chart->size() != QSize(1200, 700); ++essai) {
        fenetre->resize(fenetre->size() + QSize(1200, 700) - chart->size());
        QCoreApplication::processEvents();
    }
}

// The measurement window with 3 series of `n` points in its graphs (decimated), or in
// QCustomPlot's own graphs beside them for the yardstick.
struct Fenetre {
    std::unique_ptr<TFrepere> f{creerepere()};
    Fenetre(std::size_t n, bool decime) {
        QCPGraph* graphes[] = {f->CLSP, f->CLSA, f->CLSS};
        for (int k = 0; k < 3; ++k) {
            QCPGraph* g = graphes[k];
            if (!decime) {
                auto* simple = new QCPGraph(g->keyAxis(), g->valueAxis());
                simple->setPen(g->pen());
                simple->setAdaptiveSampling(true);
                g = simple; // the window's own graph stays, empty
            }
            g->setScatterStyle(QCPScatterStyle::ssNone);
            g->data()->set(graphe(n, k), true);
            g->addToLegend(); // as the window shows a series with points
        }
        taille(f.get(), f->Chart1);
        f->Chart1->rescaleAxes();
        f->Chart1->replot();
    }
};

// Wheel steps (in and out in turn) and drag steps (a move of 20 pixels, back and forth), each
// timed from the event through the replot it asks for.
void Pas(benchmark::State& etat) {
    const auto n = static_cast<std::size_t>(etat.range(0));
    const bool decime = etat.range(1) != 0;
    const bool glisse = etat.range(2) != 0;
    Fenetre w(n, decime);
    QCustomPlot* c = w.f->Chart1;
    const QPointF centre(c->axisRect()->center());
    std::vector<double> pas;
    int k = 0;
    if (glisse) {
        QMouseEvent appui(QEvent::MouseButtonPress, centre, c->mapToGlobal(centre), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(c, &appui);
    }
    for (auto _ : etat) {
        const auto t0 = horloge::now();
        if (glisse) {
            const QPointF ici = centre + QPointF(k % 2 ? 0 : 20, 0);
            QMouseEvent bouge(QEvent::MouseMove, ici, c->mapToGlobal(ici), Qt::NoButton,
                              Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(c, &bouge);
        } else {
            QWheelEvent roue(centre, c->mapToGlobal(centre), QPoint(),
                             QPoint(0, k % 2 ? -120 : 120), Qt::NoButton, Qt::NoModifier,
                             Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(c, &roue);
        }
        QCoreApplication::processEvents(); // the queued replot
        pas.push_back(ms(horloge::now() - t0));
        ++k;
    }
    if (glisse) {
        QMouseEvent relache(QEvent::MouseButtonRelease, centre, c->mapToGlobal(centre),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(c, &relache);
    }
    etat.counters["p50_ms"] = quantile(pas, 0.5);
    etat.counters["p95_ms"] = quantile(pas, 0.95);
}

// Replots of 3 × 1M points in file order, on a chart 1200×700 of its own.
void Enordre(benchmark::State& etat) {
    const bool decime = etat.range(0) != 0;
    QWidget fenetre;
    auto* c = new QCustomPlot(&fenetre);
    c->resize(1200, 700);
    fenetre.resize(1200, 700);
    for (int k = 0; k < 3; ++k) {
        QCPCurve* courbe_ =
            decime ? new Courbedecimee(c->xAxis, c->yAxis) : new QCPCurve(c->xAxis, c->yAxis);
        courbe_->setAntialiased(false); // as the window draws a large curve
        courbe_->data()->set(courbe(1'000'000, k), true);
    }
    fenetre.show();
    c->rescaleAxes();
    std::vector<double> temps;
    for (auto _ : etat) {
        const auto t0 = horloge::now();
        c->replot(QCustomPlot::rpImmediateRefresh);
        temps.push_back(ms(horloge::now() - t0));
    }
    etat.counters["p50_ms"] = quantile(temps, 0.5);
    etat.counters["p95_ms"] = quantile(temps, 0.95);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::crochets().message = [](const QString& t) { qWarning("%s", qPrintable(t)); };
    // Interleaved: the decimated classes just after QCustomPlot's own, on the same points.
    for (long n : {1'000'000L, 10'000'000L})
        for (int glisse : {0, 1})
            for (int decime : {0, 1})
                benchmark::RegisterBenchmark(("Pas/" + std::string(glisse ? "drag" : "wheel") +
                                              "/" + std::to_string(n / 1'000'000) + "M/" +
                                              (decime ? "decimated" : "qcp"))
                                                 .c_str(),
                                             Pas)
                    ->Args({n, decime, glisse})
                    ->Iterations(decime          ? 60
                                 : n > 1'000'000 ? 3
                                                 : 10)
                    ->Unit(benchmark::kMillisecond);
    for (int decime : {0, 1})
        benchmark::RegisterBenchmark(
            (std::string("Enordre/3x1M/") + (decime ? "decimated" : "qcp")).c_str(), Enordre)
            ->Arg(decime)
            ->Iterations(decime ? 40 : 10)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
