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

#include <algorithm>
#include <functional>

// Drives the timing dialog and checks what OK and Annuler leave in the global settings intervalle,
// nbmaxmesures and delaibandeau. A test sets these globals, hands ouvre a function to run while
// the dialog is shown, and compares the globals once it has closed. The windows are created once
// for the whole class, so the dialog object and its boxes outlive each test; init puts the
// settings and the simulated user back before each test and data row.
class TestDialtemps : public QObject {
    Q_OBJECT
    Utilisateur utilisateur;

    // Opens the dialog through "Régl. temps" and runs `dedans` while it is shown.
    void ouvre(std::function<void(Tfdialtemps&)> dedans) {
        bool vu = false;
        // Queued before the menu is triggered, because trigger() returns only when the modal
        // dialog closes. The timer fires inside the dialog's own event loop, while the variables
        // captured by reference are still alive.
        QTimer::singleShot(0, [&] {
            // The result is kept and checked after closing: a failed QVERIFY in here would leave
            // just this lambda.
            vu = QApplication::activeModalWidget() == fdialtemps;
            dedans(*fdialtemps);
            // A failed check in dedans returns before its click on a button. Without this the
            // dialog would stay open and the test would hang.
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
        // Restores the defaults that annuler expects at its end: 1.0, 100 and 1.
        reinitialisetout();
        utilisateur = {};
        // The hooks capture the address of utilisateur; assigning a fresh value to it empties its
        // lists without moving it.
        utilisateur.installe();
    }

    void ouverture_et_ok() {
        // The values differ from the defaults, so a box left unfilled by the dialog would show.
        intervalle = 2.5;
        nbmaxmesures = 7;
        delaibandeau = 3;
        fixetexte("fdialtemps", "Timing");
        // The tags check that the label shows its text as it is, without reading it as rich text.
        fixetexte("dt_intervallemesures", "interval <b>(s)</b>");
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
            // The upper bounds themselves, which must pass unchanged.
            d.FSE_intervallemesures->setValue(1000);
            d.SEnbmesures->setValue(5000);
            d.SE_intervallebandeau->setValue(100);
            QTest::keyClick(&d, Qt::Key_Return); // OK is the default button
        });
        QCOMPARE(intervalle, 1000.0);
        QCOMPARE(nbmaxmesures, 5000);
        QCOMPARE(delaibandeau, 100);

        ouvre([](Tfdialtemps& d) {
            // setValue brings a value outside a spin box's range to the nearest bound.
            d.FSE_intervallemesures->setValue(0.01); // below the limits: the smallest values
            d.SEnbmesures->setValue(0);
            d.SE_intervallebandeau->setValue(0);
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
        // The defaults set by init, although all three boxes were changed before closing.
        QCOMPARE(intervalle, 1.0);
        QCOMPARE(nbmaxmesures, 100);
        QCOMPARE(delaibandeau, 1);
    }

    // Settings outside the boxes' ranges (from a settings file): a notice beside each such box
    // says what the settings hold and what the box sets; Annuler keeps the settings, OK stores
    // the boxes' bounds. Settings within the ranges show no notice.
    void hors_bornes_data() {
        QTest::addColumn<double>("intervalle");
        QTest::addColumn<int>("nombre");
        QTest::addColumn<int>("bandeau");
        QTest::addColumn<QStringList>("notices"); // interval, count, display; empty: hidden
        QTest::newRow("dans les bornes") << 0.5 << 100 << 2 << QStringList{"", "", ""};
        QTest::newRow("intervalle et nombre")
            << 0.001 << 20000 << 1
            << QStringList{"les réglages portent 0,001 s ; ce dialogue règle 0,1 s au moins",
                           "les réglages portent 20000 ; ce dialogue règle 5000 au plus", ""};
        QTest::newRow("bornes hautes")
            << 5000.0 << 0 << 600
            << QStringList{"les réglages portent 5000 s ; ce dialogue règle 1000 s au plus",
                           "les réglages portent 0 ; ce dialogue règle 1 au moins",
                           "les réglages portent 600 s ; ce dialogue règle 100 s au plus"};
    }
    void hors_bornes() {
        // This local hides the global of the same name, which is therefore written ::intervalle
        // below.
        QFETCH(double, intervalle);
        QFETCH(int, nombre);
        QFETCH(int, bandeau);
        QFETCH(QStringList, notices);
        // Annuler comes first, then OK; the settings are written again on each pass, so the second
        // does not depend on the first.
        for (const bool ok : {false, true}) {
            ::intervalle = intervalle;
            nbmaxmesures = nombre;
            delaibandeau = bandeau;
            ouvre([&](Tfdialtemps& d) {
                // The notice writes its numbers with the box's locale. It is fixed to French, and
                // prepare() is run again to rebuild the text, so that "0,001" is expected whatever
                // the machine's region.
                d.FSE_intervallemesures->setLocale(QLocale(QLocale::French, QLocale::France));
                d.prepare();
                // Labels, boxes and expected notices share one order: interval, count, display.
                const QLabel* labels[] = {d.dt_horsbornesintervalle, d.dt_horsbornesnombre,
                                          d.dt_horsbornesbandeau};
                const QWidget* boites[] = {d.FSE_intervallemesures, d.SEnbmesures,
                                           d.SE_intervallebandeau};
                for (int i = 0; i < 3; ++i) {
                    QCOMPARE(labels[i]->isVisible(), !notices[i].isEmpty());
                    // A hidden notice has no text or place to check.
                    if (notices[i].isEmpty()) continue;
                    QCOMPARE(labels[i]->text(), notices[i]);
                    // Beside its box, whole within the dialog, over no other control.
                    QVERIFY(labels[i]->geometry().left() >= boites[i]->geometry().right());
                    // The strip spans the dialog's width at the height of the box: meeting it puts
                    // the notice on the same row.
                    QVERIFY(labels[i]->geometry().intersects(
                        QRect(0, boites[i]->y(), d.width(), boites[i]->height())));
                    QVERIFY(d.rect().contains(labels[i]->geometry()));
                    // A label narrower than its size hint would cut its text.
                    QVERIFY(labels[i]->width() >= labels[i]->sizeHint().width());
                    // Direct children only, since geometry() is relative to the parent and can be
                    // compared between siblings alone. Other labels are left out of the overlap
                    // check.
                    for (QWidget* autre : d.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                        if (autre != labels[i] && autre->isVisible() &&
                            !qobject_cast<QLabel*>(autre))
                            QVERIFY2(!autre->geometry().intersects(labels[i]->geometry()),
                                     qPrintable(autre->objectName()));
                }
                (ok ? d.BitBtn1 : d.BitBtn3)->click();
            });
            if (!ok) {
                // After Annuler the settings keep even values the boxes cannot show, such as 0.001
                // or 20000.
                QCOMPARE(::intervalle, intervalle);
                QCOMPARE(nbmaxmesures, nombre);
                QCOMPARE(delaibandeau, bandeau);
            } else {
                // After OK they hold what the boxes showed: 0.001 becomes 0.1, 20000 becomes 5000
                // and a count of 0 becomes 1.
                QCOMPARE(::intervalle, std::clamp(intervalle, 0.1, 1000.0));
                QCOMPARE(nbmaxmesures, std::clamp(nombre, 1, 5000));
                QCOMPARE(delaibandeau, std::clamp(bandeau, 1, 100));
            }
        }
        // In English.
        chargelangue(TAVRI_SOURCE "/HTML/tavrilog_en.lng");
        ::intervalle = 0.001;
        // The words come from the loaded language file and the decimal point from the box's
        // locale, so both are switched to English.
        ouvre([](Tfdialtemps& d) {
            d.FSE_intervallemesures->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
            d.prepare();
            QCOMPARE(d.dt_horsbornesintervalle->text(),
                     QStringLiteral("the settings hold 0.001 s; this dialog sets 0.1 s at least"));
        });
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
        // Two regions, two marks and two ways of entry make eight rows.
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
            // With everything selected, the entry replaces the old value instead of being inserted
            // into it.
            boite->selectAll();
            if (colle) {
                // A paste reaches the box as one piece of text, typing as one key at a time; the
                // mark has to be converted on both paths.
                QApplication::clipboard()->setText(saisi);
                QTest::keyClick(boite, Qt::Key_V, Qt::ControlModifier);
            } else {
                QTest::keyClicks(boite, saisi);
            }
            // The text is read before OK is clicked, so the mark must already be the regional one
            // during entry.
            QCOMPARE(boite->text(), montre);
            QCOMPARE(boite->value(), 2.5);
            d.BitBtn1->click();
        });
        QCOMPARE(intervalle, 2.5);
        // The dialog outlives the test, so its box is given back the default locale; otherwise the
        // row's region would carry over.
        fdialtemps->FSE_intervallemesures->setLocale(QLocale());
    }
};

QTEST_MAIN(TestDialtemps)
#include "test_dialtemps.moc"
