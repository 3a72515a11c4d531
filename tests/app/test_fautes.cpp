// One fault, one box: the live display and a run failing at once on the same expression show
// one box between them, which the run's progress line does not stop counting; a fault's box
// covers no menu bar of the program. The real boxes,
// offscreen (no message seam).
#include "branche.h"
#include "dossier.h"
#include "ligneprogression.h"
#include "rapportfaute.h"
#include "seams.h"
#include "uconfig.h"
#include "umglz.h"
#include "umglz_rep.h"
#include "uvariables.h"

#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <dlfcn.h>

namespace {

// The fault boxes open now.
QList<QMessageBox*> boites() {
    QList<QMessageBox*> b;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<ui::Boiterapport*>(w); m && m->isVisible()) b << m;
    return b;
}

QRect barre(QMainWindow* f) {
    return {f->menuBar()->mapToGlobal(QPoint(0, 0)), f->menuBar()->size()};
}

} // namespace

class TestFautes : public QObject {
    Q_OBJECT
    essai::Dossier dossier{"fautes"};
    void (*fixe)(int, double) = nullptr;

private slots:
    void init() {
        reinitialisetout();
        ui::reinitialisecrochets();
        QDir::setCurrent(QString::fromStdString(dossier.racine().string()));
        void* h = dlopen(FIXTURE_DEUXVOIES, RTLD_NOW);
        QVERIFY(h);
        fixe = reinterpret_cast<void (*)(int, double)>(dlsym(h, "fixture_fixe"));
        QVERIFY(fixe);
    }
    void cleanup() {
        for (QMessageBox* b : boites())
            b->close();
        detruisreperes();
    }

    void oneBoxForTheLiveDisplayAndARun() {
        essai::branche(P, FIXTURE_DEUXVOIES, 0, "1/xp");
        fixe(0, 0); // division by zero at every tick of both
        delaibandeau = 1;
        intervalle = 0.02;
        nbmaxmesures = 10000;
        TFmglz principale;
        principale.show();
        QVERIFY(QTest::qWaitForWindowExposed(&principale));
        // The live display's box, at its first tick: clear of the main window's menu bar.
        QTRY_COMPARE_WITH_TIMEOUT(boites().size(), 1, 5000);
        QMessageBox* premiere = boites().constFirst();
        QVERIFY(!premiere->frameGeometry().intersects(barre(&principale)));

        QPointer<TFrepere> f = creerepere();
        f->demarremesures();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        // The run fails tick after tick (its progress line goes on), with no box of its own.
        const std::size_t ticks = f->progression->progression().ticks();
        QTRY_VERIFY_WITH_TIMEOUT(f->progression->progression().ticks() >= ticks + 5, 5000);
        QCOMPARE(boites().size(), 1);
        QCOMPARE(boites().constFirst(), premiere);

        QVERIFY2(f->progression->text().contains(QStringLiteral("Division by zero")),
                 qPrintable(f->progression->text()));

        // Closed by the user: the same fault, from either, opens no box again.
        premiere->close();
        QTRY_COMPARE(boites().size(), 0);
        const std::size_t apres = f->progression->progression().ticks();
        QTRY_VERIFY_WITH_TIMEOUT(f->progression->progression().ticks() >= apres + 5, 5000);
        QTest::qWait(1100); // a live display's tick, one period later
        QCOMPARE(boites().size(), 0);
        f->mrep_stopClick();
        principale.IdleTimer1->stop();
    }

    // A fault reported while the same text shows in a box opens no other; another text does.
    void sameTextOneBox() {
        auto a = std::make_shared<bool>(false), b = std::make_shared<bool>(false);
        ui::rapportsansattente(QStringLiteral("Division by zero"), a);
        ui::rapportsansattente(QStringLiteral("Division by zero"), b);
        QCOMPARE(boites().size(), 1);
        QVERIFY(*a);
        QVERIFY(!*b);
        ui::rapportsansattente(QStringLiteral("Invalid floating point operation"), b);
        QCOMPARE(boites().size(), 2);
    }
};

QTEST_MAIN(TestFautes)
#include "test_fautes.moc"
