// A run's chart is drawn again at most 30 times a second while points come at every tick, and
// not while its window is hidden or minimised; spaced by an injected clock. A redraw waits for
// a gap between ticks that holds it, and a tick whose timer fired early waits for its deadline.
#include "branche.h"
#include "cadencetrace.h"
#include "dossier.h"
#include "ligneprogression.h"
#include "seams.h"
#include "uconfig.h"
#include "umglz_rep.h"
#include "uvariables.h"

#include <QDir>
#include <QtTest>
#include <qcustomplot.h>

#include <memory>

namespace {

Horloge::time_point virtuel{std::chrono::hours(1)};

// Counts the chart's redraws.
struct Compte {
    int n = 0;
    explicit Compte(TFrepere* f) {
        QObject::connect(f->Chart1, &QCustomPlot::afterReplot, f->Chart1, [this] { ++n; });
    }
};

// Starts a run of P on the fixture whose timer the test drives by hand.
std::unique_ptr<TFrepere> course() {
    std::unique_ptr<TFrepere> f(creerepere());
    f->demarremesures();
    f->Timerrepere->stop();
    return f;
}

// One tick at the injected clock's `maintenant`, its queued redraw run.
void tick(TFrepere* f) {
    f->TimerrepereTimer();
    f->Timerrepere->stop(); // the test is the timer
}

} // namespace

class TestCadence : public QObject {
    Q_OBJECT
    essai::Dossier dossier{"cadence"};

private slots:
    void initTestCase() {
        Cadencetrace::horloge() = [] { return virtuel; };
    }
    void init() {
        reinitialisetout();
        ui::reinitialisecrochets();
        ui::crochets().message = [](const QString& t) { QFAIL(qPrintable(t)); };
        QDir::setCurrent(QString::fromStdString(dossier.racine().string()));
        essai::branche(P, FIXTURE_DEUXVOIES, 0, "xp");
        essai::branche(A, FIXTURE_DEUXVOIES, 1, "xa");
        intervalle = 0.001;
        nbmaxmesures = 65535;
    }
    void cleanup() { detruisreperes(); }

    // A thousand ticks, one each millisecond of the injected clock: every point is in the chart,
    // drawn at most 30 times in that second; the last points are drawn once the clock allows.
    void atMostThirtyRedrawsASecond() {
        auto f = course();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        QTest::qWait(50); // the first show's own redraws
        Compte redraws(f.get());
        for (int i = 0; i < 1000; ++i) {
            virtuel += std::chrono::milliseconds(1);
            tick(f.get());
            QCoreApplication::processEvents();
        }
        QCOMPARE(f->CLSP->dataCount(), 1000);
        QCOMPARE(f->CLSA->dataCount(), 1000);
        QVERIFY2(redraws.n <= 30, qPrintable(QString::number(redraws.n)));
        // Drawn during the run too (how often depends on the real cost of a redraw).
        QVERIFY2(redraws.n >= 1, qPrintable(QString::number(redraws.n)));
        // The axes follow the data at the next redraw, once the clock has gone on past the
        // longest spacing (1 s: redraws are spaced by their own real cost, which a loaded
        // machine makes longer) and the longest wait for a gap between ticks.
        const double dernier = f->tableau.clsp[999].x;
        virtuel += std::chrono::seconds(1) + Cadencetrace::attentemax;
        QTRY_VERIFY(f->Chart1->xAxis->range().contains(dernier));
        QTRY_COMPARE(f->progression->text().startsWith(QStringLiteral("1000 / 65535 points")),
                     true);
    }

    // A redraw that would make the next tick late waits for a gap that holds it (twice its
    // cost and a millisecond), and at most `attentemax` beyond its spacing.
    void aRedrawWaitsForAGapBetweenTicks() {
        QWidget fenetre;
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        int n = 0;
        Cadencetrace c(&fenetre, [&] { ++n; });
        using std::chrono::milliseconds;
        c.demande(milliseconds(1)); // the first is drawn at once
        QCOMPARE(n, 1);
        c.duree(milliseconds(3)); // spaced by 120 ms from now on
        virtuel += milliseconds(200);
        for (const auto& [libre, attendu] : {std::pair{milliseconds(1), 1},
                                             {milliseconds(6), 1},
                                             {milliseconds(-1), 1},
                                             {milliseconds(8), 2}}) {
            c.demande(libre);
            QCOMPARE(n, attendu);
        }
        // No gap: drawn anyway once the wait is over, by the next tick or by the timer.
        virtuel += milliseconds(200);
        c.demande(milliseconds(1));
        QCOMPARE(n, 2);
        virtuel += Cadencetrace::attentemax;
        c.demande(milliseconds(1));
        QCOMPARE(n, 3);
        virtuel += milliseconds(200);
        c.demande(milliseconds(1));
        virtuel += Cadencetrace::attentemax;
        QTRY_COMPARE_WITH_TIMEOUT(n, 4, 5000);
        // The run is over: its last state is drawn at once.
        c.demande(milliseconds(1));
        c.termine();
        QCOMPARE(n, 5);
    }

    // A tick whose timer fired up to 2 ms early waits for its deadline; one further off is not
    // held (the timer is armed again).
    void anEarlyTickWaitsForItsDeadline() {
        using std::chrono::microseconds;
        for (auto avance :
             {microseconds(300), microseconds(1'900), microseconds(0), microseconds(-500)}) {
            const Horloge::time_point echeance = Horloge::now() + avance;
            QVERIFY(rejointecheance(echeance));
            QVERIFY(Horloge::now() >= echeance);
        }
        const Horloge::time_point loin = Horloge::now() + std::chrono::seconds(5);
        QVERIFY(!rejointecheance(loin));
        QVERIFY(Horloge::now() < loin);
    }

    // A hidden window and a minimised one are not drawn while a shown one ticking alike is; each
    // is drawn once shown again.
    void hiddenOrMinimisedWindowsAreNotRedrawn() {
        auto montree = course();
        auto cachee = course();
        auto reduite = course();
        for (TFrepere* f : {montree.get(), cachee.get(), reduite.get()})
            QVERIFY(QTest::qWaitForWindowExposed(f));
        cachee->hide();
        reduite->showMinimized();
        QTRY_VERIFY(reduite->isMinimized());
        QTest::qWait(50);
        Compte vm(montree.get()), vc(cachee.get()), vr(reduite.get());
        for (int i = 0; i < 100; ++i) {
            virtuel += std::chrono::milliseconds(10);
            for (TFrepere* f : {montree.get(), cachee.get(), reduite.get()})
                tick(f);
            QCoreApplication::processEvents();
        }
        // The shown window was drawn again: the others would have been by now.
        QTRY_VERIFY(vm.n >= 5);
        QCOMPARE(cachee->CLSP->dataCount(), 100);
        QCOMPARE(reduite->CLSP->dataCount(), 100);
        QCOMPARE(vc.n, 0);
        QCOMPARE(vr.n, 0);

        cachee->show();
        reduite->showNormal();
        QTRY_VERIFY(vc.n >= 1);
        QTRY_VERIFY(vr.n >= 1);
        QVERIFY(cachee->Chart1->xAxis->range().contains(cachee->tableau.clsp[99].x));
        QVERIFY(reduite->Chart1->xAxis->range().contains(reduite->tableau.clsp[99].x));
    }
};

QTEST_MAIN(TestCadence)
#include "test_cadence.moc"
