// The timing dialog, opened from the main window's menu as a user does.
#include "demarrage.h"
#include "outils.h"
#include "udialtemps.h"
#include "ulangue.h"
#include "umglz.h"

#include <QApplication>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>

// Opens the timing dialog through its menu entry, acts on it while it is shown and then checks the
// three global settings it edits: intervalle, nbmaxmesures and delaibandeau. Each test goes
// through ouvre, which runs the test's own steps inside the dialog's event loop and closes the
// dialog if they left it open. The dialog is one object shared by the tests, so what a test
// changes on the widgets themselves stays for the next opening.
class TestDialtemps : public QObject {
    Q_OBJECT
    Utilisateur utilisateur;

    // Opens the dialog through "Régl. temps" and runs `dedans` while it is shown.
    void ouvre(std::function<void(Tfdialtemps&)> dedans) {
        bool vu = false;
        // Must be queued before the trigger, which returns only when the dialog closes. The
        // dialog's own event loop then runs this step, while the local variables it refers to are
        // still alive.
        QTimer::singleShot(0, [&] {
            vu = QApplication::activeModalWidget() == fdialtemps;
            dedans(*fdialtemps);
            // A check that fails in dedans returns from dedans only and may leave the dialog open;
            // without this the trigger below would not return.
            if (fdialtemps->isVisible()) fdialtemps->reject();
        });
        Fmglz->MI_temporel->trigger();
        QVERIFY(vu);
        QVERIFY(!fdialtemps->isVisible());
    }

private slots:
    void initTestCase() { creefenetres(); }
    void cleanupTestCase() { detruisfenetres(); }
    void init() {
        reinitialisetout();
        utilisateur = {};
        utilisateur.installe();
    }

    void ouverture_et_ok() {
        // None of the three is a default value, so the boxes can show them only if the dialog
        // reads the settings when it opens.
        intervalle = 2.5;
        nbmaxmesures = 7;
        delaibandeau = 3;
        fixetexte("fdialtemps", "Timing");
        // The tags must appear as typed: the label is plain text, so a language file cannot format
        // it.
        fixetexte("dt_intervallemesures", "interval <b>(s)</b>");
        // The key and the label differ here: dt_nombremesures fills the label dt_nbmesures.
        fixetexte("dt_nombremesures", "count");
        fixetexte("dt_intervallebandeau", "display");
        ouvre([](Tfdialtemps& d) {
            QCOMPARE(d.FSE_intervallemesures->value(), 2.5);
            QCOMPARE(d.FSE_intervallemesures->decimals(), 2);
            QCOMPARE(d.SEnbmesures->value(), 7);
            QCOMPARE(d.SE_intervallebandeau->value(), 3);
            QCOMPARE(d.windowTitle(), QStringLiteral("Timing"));
            QCOMPARE(d.dt_intervallemesures->text(), QStringLiteral("interval <b>(s)</b>"));
            QCOMPARE(d.dt_intervallemesures->textFormat(), Qt::PlainText);
            QCOMPARE(d.dt_nbmesures->text(), QStringLiteral("count"));
            QCOMPARE(d.dt_intervallebandeau->text(), QStringLiteral("display"));
            d.FSE_intervallemesures->setValue(1000);
            d.SEnbmesures->setValue(5000);
            d.SE_intervallebandeau->setValue(100);
            QTest::keyClick(&d, Qt::Key_Return); // OK is the default button
        });
        QCOMPARE(intervalle, 1000.0);
        QCOMPARE(nbmaxmesures, 5000);
        QCOMPARE(delaibandeau, 100);

        ouvre([](Tfdialtemps& d) {
            d.FSE_intervallemesures->setValue(0.01); // below the limits: the smallest values
            d.SEnbmesures->setValue(0);
            d.SE_intervallebandeau->setValue(0);
            // The other way to accept: a click on the button must store the values just as the
            // Return key did above.
            d.BitBtn1->click();
        });
        QCOMPARE(intervalle, 0.1);
        QCOMPARE(nbmaxmesures, 1);
        QCOMPARE(delaibandeau, 1);
    }

    void annuler_data() {
        QTest::addColumn<int>("facon");
        QTest::newRow("Annuler") << 0;
        QTest::newRow("Échap") << 1;
    }
    void annuler() {
        QFETCH(int, facon);
        ouvre([facon](Tfdialtemps& d) {
            d.FSE_intervallemesures->setValue(7.5);
            d.SEnbmesures->setValue(12);
            d.SE_intervallebandeau->setValue(9);
            if (facon == 0)
                d.BitBtn3->click();
            else
                QTest::keyClick(&d, Qt::Key_Escape);
        });
        // These are the values set by init. They differ from the 7.5, 12 and 9 entered, so a store
        // by mistake would show.
        QCOMPARE(intervalle, 1.0);
        QCOMPARE(nbmaxmesures, 100);
        QCOMPARE(delaibandeau, 1);
    }

    // Typed or pasted, "." and "," are both the decimal mark, whatever the region; the box
    // shows the regional one and OK stores the value.
    void marque_decimale_data() {
        QTest::addColumn<QLocale>("region");
        QTest::addColumn<QString>("saisi");
        QTest::addColumn<bool>("colle");
        QTest::addColumn<QString>("montre");
        const QLocale francais(QLocale::French, QLocale::France);
        const QLocale anglais(QLocale::English, QLocale::UnitedStates);
        // Two ways of entry by two regions by two marks make eight rows, all worth 2.5; the region
        // alone decides which mark is shown.
        for (bool colle : {false, true}) {
            const char* facon = colle ? "collé" : "tapé";
            QTest::addRow("fr %s 2.5", facon) << francais << "2.5" << colle << "2,5";
            QTest::addRow("fr %s 2,5", facon) << francais << "2,5" << colle << "2,5";
            QTest::addRow("en %s 2.5", facon) << anglais << "2.5" << colle << "2.5";
            QTest::addRow("en %s 2,5", facon) << anglais << "2,5" << colle << "2.5";
        }
    }
    void marque_decimale() {
        QFETCH(QLocale, region);
        QFETCH(QString, saisi);
        QFETCH(bool, colle);
        QFETCH(QString, montre);
        ouvre([&](Tfdialtemps& d) {
            QDoubleSpinBox* boite = d.FSE_intervallemesures;
            boite->setLocale(region);
            boite->setFocus();
            // With the old content selected, the typed or pasted text replaces it instead of being
            // inserted into it.
            boite->selectAll();
            if (colle) {
                // Pasting brings the whole text in one step, while typing brings it one character
                // at a time, so the mark has to be converted in both cases.
                QApplication::clipboard()->setText(saisi);
                QTest::keyClick(boite, Qt::Key_V, Qt::ControlModifier);
            } else {
                QTest::keyClicks(boite, saisi);
            }
            QCOMPARE(boite->text(), montre);
            QCOMPARE(boite->value(), 2.5);
            d.BitBtn1->click();
        });
        QCOMPARE(intervalle, 2.5);
        // The box outlives this row, so it gets the default region back for the openings that
        // follow.
        fdialtemps->FSE_intervallemesures->setLocale(QLocale());
    }
};

QTEST_MAIN(TestDialtemps)
#include "test_dialtemps.moc"
