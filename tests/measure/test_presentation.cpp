// The chart's presentation under any locale: its axis numbers in one notation with the user's
// decimal mark, and the readout box that never covers the axes' titles or numbers.
#include "umglz_rep.h"

#include "curseur.h"
#include "graduations.h"
#include "seams.h"
#include "uconfig.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>
#include <qcustomplot.h>

#include <memory>

class Testpresentation : public QObject {
    Q_OBJECT
    QTemporaryDir dossier;
    std::unique_ptr<TFrepere> fenetre;

    // The labels the left axis shows for the range lo..hi.
    QStringList etiquettes(double lo, double hi) {
        QCustomPlot* c = fenetre->Chart1;
        c->yAxis->setRange(lo, hi);
        c->replot();
        return c->yAxis->tickVectorLabels().toList();
    }

private slots:
    void init() {
        reinitialisetout();
        ui::reinitialisecrochets();
        QVERIFY(dossier.isValid());
    }
    void cleanup() {
        fenetre.reset();
        detruisreperes();
        QLocale::setDefault(QLocale::c());
    }

    // The same numbers under C, French and German locales; only the decimal mark differs. The
    // chart turns a number into a power of ten where it finds its locale's exponent sign: that
    // sign is the one the labels are written with.
    void axisNumbersInOneNotation_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("marque");
        QTest::newRow("C") << QLocale::c() << ".";
        QTest::newRow("fr_FR") << QLocale(QLocale::French, QLocale::France) << ",";
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << ",";
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << ".";
    }
    void axisNumbersInOneNotation() {
        QFETCH(QLocale, locale);
        QFETCH(QString, marque);
        QLocale::setDefault(locale);
        fenetre.reset(creerepere());
        fenetre->resize(640, 480);
        fenetre->show();
        QVERIFY(QTest::qWaitForWindowExposed(fenetre.get()));
        QCustomPlot* c = fenetre->Chart1;
        for (QCPAxis* axe : c->axisRect()->axes())
            QVERIFY(axe->ticker().dynamicCast<Graduations>());
        QCOMPARE(c->locale().exponential(), QStringLiteral("e"));

        const QStringList grands = etiquettes(0, 1e7);
        QVERIFY2(grands.contains(QStringLiteral("2e+06")), qPrintable(grands.join(' ')));
        QVERIFY2(grands.contains(QStringLiteral("2") + marque + QStringLiteral("5e+06")) ||
                     grands.contains(QStringLiteral("4e+06")),
                 qPrintable(grands.join(' ')));
        const QStringList petits = etiquettes(0, 1);
        QVERIFY2(petits.contains(QStringLiteral("0") + marque + QStringLiteral("2")),
                 qPrintable(petits.join(' ')));
        for (const QString& l : grands + petits)
            QVERIFY2(!l.contains(QLatin1Char('E')) && !l.contains(QChar(0xA0)), qPrintable(l));
        QCOMPARE(Graduations::texte(-2.5e-7, 'g', 6),
                 QStringLiteral("-2") + marque + QStringLiteral("5e-07"));
    }

    // Wherever the mouse is over the plot, the readout box stays inside the axis rect: the
    // titles and the numbers of every axis lie outside it. With a long readout and A's title
    // on the right-hand axis.
    void readoutStaysInsideTheAxes() {
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        const QString chemin = dossier.filePath("long.csv");
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("t;une voie au nom assez long;une autre voie au nom long;la troisième\n");
        for (int i = 0; i < 20; ++i)
            f.write(QByteArray::number(i) + ";" + QByteArray::number(1e6 + i * 12345.678) + ";" +
                    QByteArray::number(i * 0.001) + ";" + QByteArray::number(-i) + "\n");
        f.close();
        fenetre.reset(creerepere());
        fenetre->importe(QFile::encodeName(chemin).toStdString());
        fenetre->resize(520, 360);
        fenetre->show();
        QVERIFY(QTest::qWaitForWindowExposed(fenetre.get()));
        QCustomPlot* c = fenetre->Chart1;
        c->replot();
        QVERIFY(c->yAxis2->visible() && !c->yAxis2->label().isEmpty());
        QCPItemText* boite = nullptr;
        for (int i = 0; i < c->itemCount(); ++i)
            if (auto* t = qobject_cast<QCPItemText*>(c->item(i));
                t && t->layer() == fenetre->curseur->calque())
                boite = t;
        QVERIFY(boite);
        const QRect zone = c->axisRect()->rect();
        int vus = 0;
        for (int ix = 0; ix <= 10; ++ix)
            for (int iy = 0; iy <= 10; ++iy) {
                const QPoint p(zone.left() + 1 + (zone.width() - 3) * ix / 10,
                               zone.top() + 1 + (zone.height() - 3) * iy / 10);
                QTest::mouseMove(c, p);
                if (fenetre->curseur->texte().isEmpty()) continue;
                ++vus;
                const QRectF r(boite->topLeft->pixelPosition(),
                               boite->bottomRight->pixelPosition());
                QVERIFY2(QRectF(zone).adjusted(-0.5, -0.5, 0.5, 0.5).contains(r),
                         qPrintable(QStringLiteral("at %1,%2: box %3,%4 %5×%6")
                                        .arg(p.x())
                                        .arg(p.y())
                                        .arg(r.x())
                                        .arg(r.y())
                                        .arg(r.width())
                                        .arg(r.height())));
            }
        QVERIFY(vus > 100);
    }
};

QTEST_MAIN(Testpresentation)
#include "test_presentation.moc"
