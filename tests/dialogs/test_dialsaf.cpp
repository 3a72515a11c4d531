// The fixed analog outputs dialog: the driver, the outputs it names, and the four writes on OK.
#include "aides.h"
#include "udialsaf.h"
#include "ulangue.h"
#include "upilotes.h"
#include "uvariables.h"

#include <QDoubleSpinBox>
#include <QKeyEvent>

#include <memory>

using namespace essai;

// Drives the fixed outputs dialog through its widgets and checks what reaches the shared SAF slot,
// the text table and the journal of driver calls. A test opens the dialog with prepare, picks a
// driver through choisit, sets the boxes and clicks OK or abandon. Choosing a driver binds it and
// marks the slot in use at once, while the values and the driver's file name reach SAF on OK. Qt
// Test runs init and cleanup around each test, and the checks count on a slot out of use, zero
// values and an empty journal at the start.
class TestDialsaf : public QObject, Banc<TFSAF> {
    Q_OBJECT

    QDoubleSpinBox* boite(int i) {
        // The name is built from the index, so 2 looks up FSE_SAD2. The temporary behind
        // qPrintable lives until the full expression ends, which covers the call.
        return controle<QDoubleSpinBox>(f.get(), qPrintable(QStringLiteral("FSE_SAD%1").arg(i)));
    }
    QLabel* nom(int i) {
        return controle<QLabel>(f.get(), qPrintable(QStringLiteral("L_nomSAD%1").arg(i)));
    }
    // For each output, its label's text when shown, "-" when hidden (box and label alike).
    QStringList sorties() {
        QStringList l;
        for (int i = 0; i < 4; ++i) {
            // isHidden reports an explicit hide on the widget itself. isVisible would be false for
            // each of them here, since most tests never show the window.
            const bool vue = !nom(i)->isHidden();
            // This one-entry list can't equal the four entries the tests expect, so a label and
            // box that disagree fail the comparison with this text.
            if (vue != !boite(i)->isHidden()) return {"label and box differ"};
            l << (vue ? nom(i)->text() : QStringLiteral("-"));
        }
        return l;
    }
    void choisit(const QString& chemin) { choisitpar("B_choixpiloteSAF", chemin); }

private slots:
    void init() { nouveau(); }
    void cleanup() { fin(); }

    void choisitetecrit() {
        f->prepare();
        QCOMPARE(f->windowTitle(), QStringLiteral("Sorties analogiques fixes"));
        QCOMPARE(controle<QLabel>(f.get(), "L_detailSAF")->text(),
                 QStringLiteral("Pas de pilote chargé"));
        QCOMPARE(sorties(), (QStringList{"-", "-", "-", "-"}));

        choisit(QStringLiteral(FIXTURE_DEUXVOIES));
        QCOMPARE(selecteur.vus.at(0).filtre, QStringLiteral("pilote= *.so |*.so"));
        // The choice alone puts the slot in use, yet the file name stays empty until OK stores it.
        QVERIFY(SAF.utilise);
        QCOMPARE(SAF.pilote, std::string());
        QCOMPARE(controle<QLabel>(f.get(), "L_detailSAF")->text(),
                 QStringLiteral("Pilote de test à deux voies"));
        QCOMPARE(tl("saf_detailsaf"), std::string("Pilote de test à deux voies"));
        QCOMPARE(sorties(), (QStringList{"sortie 0", "sortie 1", "-", "-"}));
        // Hidden labels still carry a fallback text, read directly here because sorties replaces
        // it with "-".
        QCOMPARE(nom(2)->text(), QStringLiteral("(sad2)"));
        QCOMPARE(nom(3)->text(), QStringLiteral("(sad3)"));
        QCOMPARE(journal(), std::string()); // nothing written before OK

        // Hidden boxes are stored and written too.
        const double valeurs[4] = {2.5, -1.25, 9999.125, 99.75};
        // Each value fits its box: 9999.125 needs the three decimals of box 2, and 99.75 stays
        // under the maximum of 100 in box 3. A value outside the limits would be clamped or
        // rounded by setValue, and the checks on valsaf would fail.
        for (int i = 0; i < 4; ++i)
            boite(i)->setValue(valeurs[i]);
        clique(f.get(), "BBok");
        QCOMPARE(f->result(), int(QDialog::Accepted));
        QCOMPARE(journal(), std::string("sad 0 2.5;sad 1 -1.25;sad 2 9999.12;sad 3 99.75;"));
        // The journal shows 9999.125 shortened to 9999.12, so the full values are compared in the
        // slot itself.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(SAF.valsaf[static_cast<std::size_t>(i)], valeurs[i]);
        QCOMPARE(SAF.pilote, std::string(FIXTURE_DEUXVOIES));
        QVERIFY(QString::fromStdString(texteconfig()).contains(QStringLiteral("valsaf0=2.5\r\n")));

        // A second opening must show the stored value and the same outputs without a new choice.
        f->prepare();
        QCOMPARE(boite(0)->value(), 2.5);
        QCOMPARE(sorties(), (QStringList{"sortie 0", "sortie 1", "-", "-"}));
    }

    void boites() {
        // Output 3 differs from the others: it stops at 100 instead of 10000 and has two decimals
        // instead of three.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(boite(i)->minimum(), -10000.0);
            QCOMPARE(boite(i)->maximum(), i == 3 ? 100.0 : 10000.0);
            QCOMPARE(boite(i)->decimals(), i == 3 ? 2 : 3);
            QCOMPARE(boite(i)->singleStep(), 1.0);
        }
        // setValue clamps to the range, so 150 becomes 100.
        boite(3)->setValue(150);
        QCOMPARE(boite(3)->value(), 100.0);

        // Both decimal marks are read, whatever the region; the regional one shows.
        const QLocale regions[] = {QLocale(QLocale::French, QLocale::France),
                                   QLocale(QLocale::English, QLocale::UnitedStates)};
        for (const QLocale& region : regions)
            for (const char* saisi : {"-1.25", "-1,25"}) {
                boite(0)->setLocale(region);
                // Selecting the old text makes the typed keys replace it instead of adding to it.
                // In the French region, "-1.25" must read as -1.25 and show as "-1,25".
                boite(0)->selectAll();
                QTest::keyClicks(boite(0), QLatin1String(saisi));
                QCOMPARE(boite(0)->value(), -1.25);
                QCOMPARE(boite(0)->text(), QLatin1String("-1") + region.decimalPoint() + "25");
            }
    }

    // Out of use (never chosen, a library without stddetail, a cancelled first choice): OK
    // stores nothing and writes nothing.
    void horsusage_data() {
        QTest::addColumn<QString>("fichier");
        QTest::newRow("rien choisi") << QString();
        QTest::newRow("sans stddetail") << QStringLiteral(FIXTURE_SANSDETAIL);
        QTest::newRow("rien exporté") << QStringLiteral(FIXTURE_VIDE);
    }
    void horsusage() {
        QFETCH(QString, fichier);
        f->prepare();
        choisit(fichier);
        QVERIFY(!SAF.utilise);
        QCOMPARE(controle<QLabel>(f.get(), "L_detailSAF")->text(),
                 QStringLiteral("Pas de pilote chargé"));
        QCOMPARE(sorties(), (QStringList{"-", "-", "-", "-"}));
        // 4 differs from the initial 0, so a value stored by mistake would show in valsaf[0].
        boite(0)->setValue(4);
        clique(f.get(), "BBok");
        QCOMPARE(SAF.valsaf[0], 0.0);
        QCOMPARE(SAF.pilote, std::string());
        QCOMPARE(journal(), std::string());
    }

    // A second driver naming fewer outputs hides the others; one without output calls still
    // stores the values.
    void secondpilote() {
        f->prepare();
        choisit(QStringLiteral(FIXTURE_TOUTESVOIES));
        QCOMPARE(sorties(), (QStringList{"voie 0", "voie 1", "voie 2", "voie 3"}));
        boite(3)->setValue(7);
        clique(f.get(), "BBok");
        QCOMPARE(SAF.valsaf[3], 7.0);
        QCOMPARE(SAF.pilote, std::string(FIXTURE_TOUTESVOIES));

        f->prepare();
        choisit(QStringLiteral(FIXTURE_DEUXVOIES));
        QCOMPARE(sorties(), (QStringList{"sortie 0", "sortie 1", "-", "-"}));
        // This driver has a description but names no output, so the two outputs of the previous
        // driver must disappear while the description line changes.
        choisit(QStringLiteral(FIXTURE_DETAILSEUL));
        QCOMPARE(sorties(), (QStringList{"-", "-", "-", "-"}));
        QCOMPARE(controle<QLabel>(f.get(), "L_detailSAF")->text(),
                 QStringLiteral("description seule"));
        clique(f.get(), "BBok");
        // The file name is stored although this driver gives the dialog nothing to write to.
        QCOMPARE(SAF.pilote, std::string(FIXTURE_DETAILSEUL));
        QCOMPARE(journal(), std::string());
    }

    // After a settings file: outputs 0 to 2 come from the slot, output 3 keeps what the last
    // driver choice in this dialog gave it (hidden until then) and the value it last held.
    void sortie3apresconfig() {
        QTemporaryDir dossier;
        // The fixture macro is a string literal and joins its neighbours at compile time. valsaf1
        // and valsaf3 are left out on purpose of the text read here.
        lisconfig(dossier, "pilotesaf=" FIXTURE_TOUTESVOIES "\r\nvalsaf0=1.5\r\nvalsaf2=-3\r\n");
        f->prepare();
        QCOMPARE(controle<QLabel>(f.get(), "L_detailSAF")->text(),
                 QStringLiteral("toutes les voies"));
        QCOMPARE(sorties(), (QStringList{"voie 0", "voie 1", "voie 2", "-"}));
        QCOMPARE(boite(0)->value(), 1.5);
        QCOMPARE(boite(2)->value(), -3.0);

        // Choosing the same file again is what reveals output 3, which the settings file alone
        // left hidden.
        choisit(QStringLiteral(FIXTURE_TOUTESVOIES));
        QCOMPARE(sorties(), (QStringList{"voie 0", "voie 1", "voie 2", "voie 3"}));
        boite(3)->setValue(42);
        clique(f.get(), "BBabandon");
        QCOMPARE(f->result(), resultatabandon);
        // Abandon leaves the slot at 0 although box 3 holds 42. The next opening still shows 42,
        // so box and slot can differ for this output.
        QCOMPARE(SAF.valsaf[3], 0.0);

        f->prepare();
        QCOMPARE(sorties(), (QStringList{"voie 0", "voie 1", "voie 2", "voie 3"}));
        QCOMPARE(boite(3)->value(), 42.0);
    }

    // OK in an opening without a choice keeps the driver file the settings file named; the
    // chooser's name is empty then.
    void okgardelepilotesanschoix() {
        QTemporaryDir dossier;
        lisconfig(dossier, "pilotesaf=" FIXTURE_DEUXVOIES "\r\n");
        f->prepare();
        clique(f.get(), "BBok");
        // The settings name no values, so the boxes hold 0, and OK still writes the four outputs
        // in order.
        QCOMPARE(journal(), std::string("sad 0 0;sad 1 0;sad 2 0;sad 3 0;"));
        QCOMPARE(SAF.pilote, std::string(FIXTURE_DEUXVOIES));
    }

    // Abandon after a choice keeps the binding, the flag and the description, not the values.
    void abandon() {
        f->prepare();
        choisit(QStringLiteral(FIXTURE_DEUXVOIES));
        boite(0)->setValue(5);
        clique(f.get(), "BBabandon");
        QVERIFY(SAF.utilise);
        // The output function stays bound after abandon, so the flag and the binding still agree.
        QVERIFY(SAF.fsortie != nullptr);
        QCOMPARE(tl("saf_detailsaf"), std::string("Pilote de test à deux voies"));
        QCOMPARE(SAF.valsaf[0], 0.0);
        QCOMPARE(SAF.pilote, std::string());
        QCOMPARE(journal(), std::string());
    }

    // Escape must leave the window open, and Return must confirm even when sent to the driver
    // button. The empty chooser record proves that the button itself was not pressed.
    void clavier() {
        f->prepare();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        QTest::keyClick(f.get(), Qt::Key_Escape);
        QVERIFY(f->isVisible());
        QTest::keyClick(controle<QWidget>(f.get(), "B_choixpiloteSAF"), Qt::Key_Return);
        QVERIFY(selecteur.vus.isEmpty());
        QVERIFY(!f->isVisible());
        QCOMPARE(f->result(), int(QDialog::Accepted));
    }

    // The "html" text gives the folder of the help page, so "Aide" leads to
    // "Aide/tavrilog_saf.html". The description holds markup before prepare runs, so the label
    // check meets a text that could be rendered as rich text.
    void textesetaide() {
        Dossieraide dossier;
        fixetexte("html", "Aide");
        fixetexte("saf_detailsaf", "<i>x</i>");
        f->prepare();
        QVERIFY(etiquettesbrutes(f.get()));
        clique(f.get(), "BBhelp");
        QCOMPARE(aides, QStringList{QStringLiteral("Aide/tavrilog_saf.html")});
    }

    // PCPROBE is the sample driver's path, set at build time; without it the test is skipped, not
    // failed. OK is not clicked here.
    void pilotedexemple() {
#ifndef PCPROBE
        QSKIP("the sample driver is not built");
#else
        f->prepare();
        choisit(QStringLiteral(PCPROBE));
        QCOMPARE(sorties(), (QStringList{"SB0 0..1", "sortie analogique (fictive)", "-", "-"}));
#endif
    }
};

// QTEST_MAIN defines main, so this file needs its own executable. The .moc include below is needed
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestDialsaf)
#include "test_dialsaf.moc"
