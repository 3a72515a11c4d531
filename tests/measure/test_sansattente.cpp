// A fault's box does not stop the ticks: the real box opens offscreen (no seam, so a nested
// event loop would stall the timer here as it would for a user), and the run records, logs and
// the live display goes on until the box is closed.
#include "branche.h"
#include "dossier.h"
#include "rapportfaute.h"
#include "seams.h"
#include "uconfig.h"
#include "umglz.h"
#include "umglz_rep.h"
#include "uvariables.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <qcustomplot.h>

#include <dlfcn.h>

#include <limits>
#include <memory>

namespace {

void (*fixe)(int, double) = nullptr;

int lignesmemo() {
    QFile f(QStringLiteral("memo.txt"));
    return f.open(QIODevice::ReadOnly) ? static_cast<int>(f.readAll().count("\r\n")) : 0;
}

// The tick reports' boxes that are open now.
QList<QMessageBox*> boites() {
    QList<QMessageBox*> b;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMessageBox*>(w);
            m && m->objectName() == QLatin1String("rapportfaute") && m->isVisible())
            b << m;
    return b;
}

} // namespace

class TestSansattente : public QObject {
    Q_OBJECT
    essai::Dossier dossier{"sansattente"};
    // A box with a loop of its own would hold this test's code under it: another timer closes
    // it and remembers, so that the test fails instead of hanging.
    QTimer garde;
    bool modale = false;

private slots:
    void initTestCase() {
        connect(&garde, &QTimer::timeout, [this] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                modale = true;
                w->close();
            }
        });
        garde.start(100);
    }
    void init() {
        modale = false;
        reinitialisetout();
        ui::reinitialisecrochets(); // the real boxes
        QDir::setCurrent(QString::fromStdString(dossier.racine().string()));
        QFile::remove(QStringLiteral("memo.txt"));
        void* h = dlopen(FIXTURE_DEUXVOIES, RTLD_NOW);
        QVERIFY(h);
        fixe = reinterpret_cast<void (*)(int, double)>(dlsym(h, "fixture_fixe"));
        QVERIFY(fixe);
    }
    void cleanup() {
        QVERIFY(!modale);
        for (QMessageBox* b : boites())
            b->close();
        detruisreperes();
        QDir().rmdir(QStringLiteral("memo.txt"));
    }

    // What fails on some ticks of the run: its expression, the driver's value, the log file.
    void runKeepsRecordingWhileTheBoxIsOpen_data() {
        QTest::addColumn<QString>("cause");
        QTest::newRow("expression") << "expression";
        QTest::newRow("NaN from the driver") << "nan";
        QTest::newRow("memo.txt unwritable") << "memo";
    }
    void runKeepsRecordingWhileTheBoxIsOpen() {
        QFETCH(QString, cause);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double mauvaise = cause == QLatin1String("nan") ? nan : 0;
        essai::branche(P, FIXTURE_DEUXVOIES, 0, cause == QLatin1String("memo") ? "xp" : "1/xp");
        fixe(0, mauvaise);
        if (cause == QLatin1String("memo")) QVERIFY(QDir().mkdir(QStringLiteral("memo.txt")));
        intervalle = 0.02;
        nbmaxmesures = 10000;
        QPointer<TFrepere> f = creerepere();
        f->demarremesures();
        QTRY_COMPARE_WITH_TIMEOUT(boites().size(), 1, 5000);
        QMessageBox* boite = boites().constFirst();

        // While the box is open, every other tick fails again.
        bool bonne = false;
        QTimer alterne;
        connect(&alterne, &QTimer::timeout, [&] {
            bonne = !bonne;
            fixe(0, bonne ? 2 : mauvaise);
        });
        alterne.start(15);
        const int memo = lignesmemo();
        const int points = f->CLSP->dataCount();
        if (cause == QLatin1String("memo"))
            QTRY_VERIFY_WITH_TIMEOUT(f->CLSP->dataCount() >= points + 3, 5000);
        else
            QTRY_VERIFY_WITH_TIMEOUT(lignesmemo() >= memo + 3, 5000);
        alterne.stop();
        QVERIFY(boite->isVisible());
        QCOMPARE(boites().size(), 1); // one box, whatever failed meanwhile
        QVERIFY(f->Timerrepere->isActive());

        QCOMPARE(boite->text().isEmpty(), false);
        QTest::mouseClick(boite->button(QMessageBox::Ok), Qt::LeftButton);
        QTRY_COMPARE(boites().size(), 0);
        f->mrep_stopClick();
    }

    // The live display goes on while its box is open.
    void liveDisplayGoesOnWhileTheBoxIsOpen() {
        essai::branche(P, FIXTURE_DEUXVOIES, 0, "1/xp");
        fixe(0, 0);
        delaibandeau = 0; // every turn of the event loop
        TFmglz principale;
        principale.show();
        QTRY_COMPARE_WITH_TIMEOUT(boites().size(), 1, 5000);
        fixe(0, 4);
        QTRY_COMPARE_WITH_TIMEOUT(principale.windowTitle(), QStringLiteral("Tavrilog voie 0:0.250"),
                                  5000);
        fixe(0, 5);
        QTRY_COMPARE_WITH_TIMEOUT(principale.windowTitle(), QStringLiteral("Tavrilog voie 0:0.200"),
                                  5000);
        QCOMPARE(boites().size(), 1);
        boites().constFirst()->close();
        QTRY_COMPARE(boites().size(), 0);
        principale.IdleTimer1->stop();
    }
};

QTEST_MAIN(TestSansattente)
#include "test_sansattente.moc"
