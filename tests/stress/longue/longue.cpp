// A measurement window recording on its real timer, started and watched from outside: by
// default 10,000 points at 0.1 s with three devices on a fixture driver. Run it by hand, in a
// scratch folder (the run writes memo.txt there):
//
//   cd $(mktemp -d) && QT_QPA_PLATFORM=offscreen /path/to/tavri_longue [points] [interval]
//
// It prints, for the first and the last 100 ticks, how long the tick handler took and how long
// the chart's replot that followed it took, the spacing of the ticks, and how far the time of
// point n lies from n × interval.
#include "branche.h"
#include "uconfig.h"
#include "umglz_rep.h"
#include "upilotes.h"
#include "uvariables.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <qcustomplot.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void ecrit(const QString& ligne) {
    std::fputs(qPrintable(ligne + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

struct Resume {
    double moyenne = 0, maximum = 0, median = 0;
};
Resume resume(std::vector<double> v) {
    Resume r;
    if (v.empty()) return r;
    for (double x : v)
        r.moyenne += x / static_cast<double>(v.size());
    std::sort(v.begin(), v.end());
    r.maximum = v.back();
    r.median = v[v.size() / 2];
    return r;
}
QString texte(const char* quoi, const Resume& r) {
    return QStringLiteral("%1: mean %2 ms, median %3 ms, max %4 ms")
        .arg(QLatin1String(quoi))
        .arg(r.moyenne, 0, 'f', 3)
        .arg(r.median, 0, 'f', 3)
        .arg(r.maximum, 0, 'f', 3);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int points = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    const double pas = argc > 2 ? QString::fromLocal8Bit(argv[2]).toDouble() : 0.1;
    constexpr std::size_t fenetre = 100;

    reinitialisetout();
    essai::branche(P, FIXTURE_TOUTESVOIES, 1, "2*xp+1");
    essai::branche(A, FIXTURE_TOUTESVOIES, 2, "xa*xp");
    essai::branche(S, FIXTURE_TOUTESVOIES, 3, "SIN(xs)");
    nbmaxmesures = points;
    intervalle = pas;

    TFrepere* f = creerepere();
    std::vector<double> tick, trace, ecart;
    QElapsedTimer montre, horloge;
    double dernier = -1;
    bool fini = false;
    QObject::connect(f->Chart1, &QCustomPlot::beforeReplot, [&] { montre.start(); });
    QObject::connect(f->Chart1, &QCustomPlot::afterReplot,
                     [&] { trace.push_back(static_cast<double>(montre.nsecsElapsed()) / 1e6); });

    // The window's own tick, timed: the handler alone, then the replot it queued.
    QObject::disconnect(f->Timerrepere, &QTimer::timeout, f, nullptr);
    QObject::connect(f->Timerrepere, &QTimer::timeout, f, [&] {
        const double maintenant = static_cast<double>(horloge.nsecsElapsed()) / 1e6;
        if (dernier >= 0) ecart.push_back(maintenant - dernier);
        dernier = maintenant;
        QElapsedTimer duree;
        duree.start();
        f->TimerrepereTimer();
        tick.push_back(static_cast<double>(duree.nsecsElapsed()) / 1e6);
        const std::size_t n = f->tableau.clsp.taille();
        if (n % 1000 == 0 && n > 0 && !fini)
            ecrit(QStringLiteral("%1 points, t = %2 s").arg(n).arg(f->tableau.clsp[n - 1].x));
        if (n >= static_cast<std::size_t>(points) && !fini) {
            fini = true;
            QTimer::singleShot(500, &app, &QApplication::quit);
        }
    });
    horloge.start();
    f->demarremesures();
    app.exec();

    const Serie& s = f->tableau.clsp;
    const std::size_t n = s.taille();
    ecrit(QStringLiteral("points recorded: %1 of %2, interval %3 s").arg(n).arg(points).arg(pas));
    if (n < 2 * fenetre) return 1;
    const auto debut = [&](const std::vector<double>& v) {
        return std::vector<double>(v.begin(), v.begin() + fenetre);
    };
    const auto finde = [&](const std::vector<double>& v) {
        return std::vector<double>(v.end() - fenetre, v.end());
    };
    ecrit(texte("tick handler, first 100", resume(debut(tick))));
    ecrit(texte("tick handler, last 100", resume(finde(tick))));
    ecrit(texte("replot, first 100", resume(debut(trace))));
    ecrit(texte("replot, last 100", resume(finde(trace))));
    ecrit(texte("tick spacing, first 100", resume(debut(ecart))));
    ecrit(texte("tick spacing, last 100", resume(finde(ecart))));
    // Drift against n × interval from the start of the run, and against the first point (the
    // timer's own drift, whatever the first tick's delay).
    double pire = 0, pirerelatif = 0;
    for (std::size_t i = 0; i < n; ++i) {
        pire = std::max(pire, std::abs(s[i].x - static_cast<double>(i + 1) * pas));
        pirerelatif =
            std::max(pirerelatif, std::abs(s[i].x - s[0].x - static_cast<double>(i) * pas));
    }
    for (std::size_t i : {std::size_t{0}, std::size_t{9}, std::size_t{999}, n / 2, n - 1}) {
        if (i >= n) continue;
        const double attendu = static_cast<double>(i + 1) * pas;
        ecrit(QStringLiteral("point %1: t = %2 s, expected %3 s, drift %4 ms, from point 1 %5 ms")
                  .arg(i + 1)
                  .arg(s[i].x, 0, 'f', 4)
                  .arg(attendu, 0, 'f', 4)
                  .arg((s[i].x - attendu) * 1000, 0, 'f', 1)
                  .arg((s[i].x - s[0].x - static_cast<double>(i) * pas) * 1000, 0, 'f', 1));
    }
    ecrit(QStringLiteral("largest drift: %1 ms; from point 1: %2 ms")
              .arg(pire * 1000, 0, 'f', 1)
              .arg(pirerelatif * 1000, 0, 'f', 1));
    return 0;
}
