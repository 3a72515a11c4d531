// The readout under the chart's cursor, offscreen, with the mouse events a user would send: the
// nearest points of sorted series and of series drawn in file order, the decimal mark of the
// locale, the Δ of a Shift drag, and the chart's own mouse commands beside it.
#include "umglz_rep.h"

#include "curseur.h"
#include "fenetreimportee.h"
#include "seams.h"
#include "uconfig.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>
#include <qcustomplot.h>

#include <memory>

class Testcurseur : public QObject {
    Q_OBJECT
    QTemporaryDir dossier;
    std::unique_ptr<TFrepere> fenetre;

    TFrepere* importe(const QByteArray& contenu) {
        fenetre.reset(essai::fenetreimportee(dossier, contenu));
        if (!fenetre) return nullptr;
        fenetre->Chart1->replot();
        return fenetre.get();
    }
    // The chart pixel of (t, y) on the left axis, or on `axe` when given.
    QPoint pixel(double t, double y, QCPAxis* axe = nullptr) const {
        QCustomPlot* c = fenetre->Chart1;
        return QPoint(qRound(c->xAxis->coordToPixel(t)),
                      qRound((axe ? axe : c->yAxis)->coordToPixel(y)));
    }
    QString lu() const { return fenetre->curseur->texte(); }

    // Four rows of t and three series, t going up.
    static QByteArray croissant() {
        return "0;1.5;10;100\n1;2.25;20;200\n2;3;30;300\n3;4.75;40;400\n";
    }

private slots:
    void init() {
        reinitialisetout();
        ui::reinitialisecrochets();
        QVERIFY(dossier.isValid());
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    }
    void cleanup() {
        fenetre.reset();
        detruisreperes();
        QLocale::setDefault(QLocale::c());
    }

    // t and each series at the nearest recorded t, whatever the height of the cursor, in the
    // decimal mark of the locale.
    void sortedSeriesReadTheNearestT_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("y");
        QTest::addColumn<QString>("attendu");
        const QLocale fr(QLocale::French, QLocale::France), en(QLocale::English);
        QTest::newRow("nearer the earlier t, French")
            << fr << 1.3 << 350.0 << "t = 1\nvoie P = 2,25\nvoie A = 20\nvoie S = 200";
        QTest::newRow("nearer the later t, French")
            << fr << 1.7 << 5.0 << "t = 2\nvoie P = 3\nvoie A = 30\nvoie S = 300";
        QTest::newRow("before the first t, English")
            << en << -0.04 << 100.0 << "t = 0\nvoie P = 1.5\nvoie A = 10\nvoie S = 100";
        QTest::newRow("past the last t, French")
            << fr << 3.05 << 200.0 << "t = 3\nvoie P = 4,75\nvoie A = 40\nvoie S = 400";
    }
    void sortedSeriesReadTheNearestT() {
        QFETCH(QLocale, locale);
        QFETCH(double, t);
        QFETCH(double, y);
        QFETCH(QString, attendu);
        QLocale::setDefault(locale);
        importe(croissant());
        QVERIFY(fenetre->courbes[0] == nullptr);
        QVERIFY(lu().isEmpty());
        QTest::mouseMove(fenetre->Chart1, pixel(t, y));
        QCOMPARE(lu(), attendu);
        // The crosshair and the readout are on their own layer, which alone is redrawn.
        QCOMPARE(fenetre->curseur->calque()->mode(), QCPLayer::lmBuffered);
        QVERIFY(fenetre->curseur->calque()->children().size() >= 4);
    }

    // A series whose t goes back is read at the point nearest the cursor on the screen; a series
    // whose nearest point is at another t than the first says at which.
    void fileOrderSeriesReadTheNearestPointOnScreen() {
        importe("0;0;0\n1;1;1\n2;2;7\n1;5;2\n0;6;3\n");
        QVERIFY(fenetre->courbes[0] != nullptr);
        QVERIFY(fenetre->courbes[1] != nullptr);
        QTest::mouseMove(fenetre->Chart1, pixel(1.05, 4.7));
        QCOMPARE(lu(), QString("t = 1\nvoie P = 5\nvoie A = 2"));
        QTest::mouseMove(fenetre->Chart1, pixel(1.5, 6.5));
        QCOMPARE(lu(), QString("t = 1\nvoie P = 5\nvoie A = 7 (t = 2)"));
        QTest::mouseMove(fenetre->Chart1, pixel(0.1, 0.4));
        QCOMPARE(lu(), QString("t = 0\nvoie P = 0\nvoie A = 0"));
    }

    // A still cursor follows what a replot brings under it: the first points of a run.
    void aReplotUpdatesTheReadoutUnderAStillCursor() {
        fenetre.reset(creerepere());
        fenetre->show();
        QCustomPlot* c = fenetre->Chart1;
        c->xAxis->setRange(0, 5);
        c->yAxis->setRange(0, 5);
        c->replot();
        QTest::mouseMove(c, pixel(1.2, 2));
        QVERIFY(lu().isEmpty());
        fenetre->CLSP->addData(1, 2.5);
        c->replot();
        QCOMPARE(lu(), QString("t = 1\nvoie P = 2,5"));
        fenetre->CLSP->addData(1.25, 3);
        c->replot();
        QCOMPARE(lu(), QString("t = 1,25\nvoie P = 3"));
    }

    // Leaving the chart, or its axes' margin, hides the readout.
    void leavingHidesTheReadout() {
        importe(croissant());
        QTest::mouseMove(fenetre->Chart1, pixel(1, 20));
        QVERIFY(!lu().isEmpty());
        QEvent sortie(QEvent::Leave);
        QCoreApplication::sendEvent(fenetre->Chart1, &sortie);
        QVERIFY(lu().isEmpty());
        QTest::mouseMove(fenetre->Chart1, pixel(1.1, 20));
        QVERIFY(!lu().isEmpty());
        const QRect r = fenetre->Chart1->axisRect()->rect();
        QTest::mouseMove(fenetre->Chart1, QPoint(r.left() - 5, r.center().y()));
        QVERIFY(lu().isEmpty());
    }

    // A Shift drag measures Δt and ΔY between the nearest points of the series nearest the
    // press, without panning; the Δ stays after the release until the mouse moves again. A series
    // on the right-hand axis is found where that axis draws it.
    void shiftDragShowsTheDifference_data() {
        QTest::addColumn<bool>("adroite");
        QTest::addColumn<double>("y0");
        QTest::addColumn<double>("y1");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("P, left axis") << false << 2.25 << 4.75 << "voie P\nΔt = 2\nΔY = 2,5";
        QTest::newRow("A on the right-hand axis")
            << true << 20.0 << 40.0 << "voie A\nΔt = 2\nΔY = 20";
    }
    void shiftDragShowsTheDifference() {
        QFETCH(bool, adroite);
        QFETCH(double, y0);
        QFETCH(double, y1);
        QFETCH(QString, attendu);
        importe(croissant());
        QCustomPlot* c = fenetre->Chart1;
        QCPAxis* axe = nullptr;
        if (adroite) {
            // A on its own axis, far from where the left axis would put it.
            axe = c->yAxis2;
            fenetre->CLSA->setValueAxis(axe);
            QObject::disconnect(c->yAxis, nullptr, axe, nullptr);
            axe->setRange(15, 45);
            c->replot();
        }
        const QCPRange x = c->xAxis->range(), y = c->yAxis->range();
        QTest::mousePress(c, Qt::LeftButton, Qt::ShiftModifier, pixel(0.9, y0, axe));
        QCOMPARE(lu(), QString(attendu).section('\n', 0, 0) + "\nΔt = 0\nΔY = 0");
        QTest::mouseMove(c, pixel(2.2, y1, axe));
        QTest::mouseMove(c, pixel(3.1, y1, axe));
        QTest::mouseRelease(c, Qt::LeftButton, Qt::ShiftModifier, pixel(3.1, y1, axe));
        QCOMPARE(lu(), attendu);
        QCOMPARE(c->xAxis->range(), x); // no pan
        QCOMPARE(c->yAxis->range(), y);
        // A height of its own in each row: Qt drops a move to where the last one ended.
        QTest::mouseMove(c, pixel(1, 100 + 10 * y0));
        QVERIFY(lu().startsWith("t = 1\n"));
    }

    // Without Shift a drag still pans the chart and stops it following the data, and a double
    // click fits it again, with the readout on.
    void chartMouseCommandsStillWork() {
        importe(croissant());
        QCustomPlot* c = fenetre->Chart1;
        const QCPRange x = c->xAxis->range();
        QTest::mousePress(c, Qt::LeftButton, {}, pixel(1, 200));
        QTest::mouseMove(c, pixel(2, 250));
        QTest::mouseRelease(c, Qt::LeftButton, {}, pixel(2, 250));
        QVERIFY(c->xAxis->range().lower < x.lower - 0.5);
        QTest::mouseDClick(c, Qt::LeftButton, {}, pixel(2, 250));
        QCOMPARE(c->xAxis->range(), x);
    }
};

QTEST_MAIN(Testcurseur)
#include "test_curseur.moc"
