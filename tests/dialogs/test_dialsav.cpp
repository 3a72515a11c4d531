// The variable analog output dialog: driver, channel, expression and switch; it writes nothing.
#include "aides.h"
#include "mesure.h"
#include "nombres.h"
#include "udialsav.h"
#include "ulangue.h"
#include "upilotes.h"
#include "uvariables.h"

#include <QCheckBox>
#include <QLineEdit>

#include <memory>

using namespace essai;

// Checks how the variable output dialog fills the shared SAV slot, and that confirming it writes
// nothing by itself. A test opens it with prepare, chooses a driver, selects a channel, types an
// expression, sets the switch, then confirms or abandons. The choice binds the driver at once; the
// channel, expression, switch and file name wait for OK. Writing belongs to ecritsav, which a
// later test calls directly to show that the confirmed settings drive the output.
class TestDialsav : public QObject, Banc<TFSAV> {
    Q_OBJECT

    QListWidget* liste() { return controle<QListWidget>(f.get(), "ListBox1"); }
    QString detail() { return controle<QLabel>(f.get(), "lsav_detailpilotesav")->text(); }
    QLineEdit* fonction() { return controle<QLineEdit>(f.get(), "Esav_fonctransav"); }
    QCheckBox* priseencompte() { return controle<QCheckBox>(f.get(), "cbsav_priseencompte"); }
    void choisit(const QString& chemin) { choisitpar("Bsav_choixpilotesav", chemin); }

private slots:
    void init() { nouveau(); }
    void cleanup() { fin(); }

    void choisitetconfirme() {
        f->prepare();
        QCOMPARE(f->windowTitle(), QStringLiteral("Sortie analogique variable"));
        QCOMPARE(detail(), QStringLiteral("(pilote SAV non chargé)"));
        QCOMPARE(liste()->count(), 0);
        QCOMPARE(fonction()->text(), QStringLiteral("0"));
        QCOMPARE(priseencompte()->text(), QStringLiteral("Prise en compte ?"));
        QVERIFY(!priseencompte()->isChecked());

        choisit(QStringLiteral(FIXTURE_DEUXVOIES));
        QCOMPARE(selecteur.vus.at(0).filtre, QStringLiteral("pilote= *.so |*.so"));
        QVERIFY(SAV.utilise);
        QCOMPARE(detail(), QStringLiteral("Pilote de test à deux voies"));
        QCOMPARE(lignes(liste()), (QStringList{"sortie 0", "sortie 1"}));
        // -1 stands for no selected row, and the same value goes into SAV.numvoie on OK.
        QCOMPARE(selection(liste()), -1);

        liste()->setCurrentRow(1);
        // The surrounding spaces and the capitals check that the expression is stored and shown
        // again exactly as typed, without trimming.
        fonction()->setText(QStringLiteral(" 2*XT "));
        priseencompte()->setChecked(true);
        clique(f.get(), "bbsav_ok");
        QCOMPARE(f->result(), int(QDialog::Accepted));
        QVERIFY(SAV.pecsav);
        QCOMPARE(SAV.numvoie, 1);
        QCOMPARE(SAV.chfonction, std::string(" 2*XT "));
        QCOMPARE(SAV.pilote, std::string(FIXTURE_DEUXVOIES));
        QCOMPARE(journal(), std::string()); // OK writes nothing to the output

        // Reopening must bring back the channel, expression and switch from the slot.
        f->prepare();
        QCOMPARE(detail(), QStringLiteral("Pilote de test à deux voies"));
        QCOMPARE(selection(liste()), 1);
        QCOMPARE(fonction()->text(), QStringLiteral(" 2*XT "));
        QVERIFY(priseencompte()->isChecked());

        // A new choice leaves no channel selected: confirming turns the output off.
        choisit(QStringLiteral(FIXTURE_DEUXVOIES));
        // The slot held channel 1 before this OK. Choosing again, even the same file, drops the
        // selection, so -1 replaces it.
        clique(f.get(), "bbsav_ok");
        QCOMPARE(SAV.numvoie, -1);
    }

    // OK stores the switch, channel and expression even with the slot out of use.
    void okhorsusage_data() {
        QTest::addColumn<QString>("fichier");
        QTest::newRow("rien choisi") << QString();
        QTest::newRow("sans stddetail") << QStringLiteral(FIXTURE_SANSDETAIL);
        // This path leads to no library, so the row covers a failed load, while the row above
        // covers a file that lacks a needed function.
        QTest::newRow("pas une bibliothèque") << QStringLiteral("/nulle/part.so");
    }
    void okhorsusage() {
        QFETCH(QString, fichier);
        f->prepare();
        choisit(fichier);
        QVERIFY(!SAV.utilise);
        QCOMPARE(liste()->count(), 0);
        fonction()->setText(QStringLiteral("xp+1"));
        priseencompte()->setChecked(true);
        clique(f.get(), "bbsav_ok");
        QVERIFY(SAV.pecsav);
        QCOMPARE(SAV.numvoie, -1);
        QCOMPARE(SAV.chfonction, std::string("xp+1"));
        // The chosen name is stored even though no driver is in use: "/nulle/part.so" ends up in
        // SAV.pilote. The fixed outputs dialog differs, as it keeps the name empty in that case.
        QCOMPARE(SAV.pilote, fichier.toStdString());
    }

    // A choice sets the binding and the flag at once; abandon keeps them and nothing else.
    void abandon() {
        // "xa" differs both from the default "0" and from the "5" typed below, so the final check
        // tells a kept expression from a reset or an overwritten one.
        SAV.chfonction = "xa";
        f->prepare();
        choisit(QStringLiteral(FIXTURE_DEUXVOIES));
        liste()->setCurrentRow(0);
        fonction()->setText(QStringLiteral("5"));
        priseencompte()->setChecked(true);
        clique(f.get(), "bbsav_abort");
        QCOMPARE(f->result(), resultatabandon);
        QVERIFY(SAV.utilise);
        // The binding made by the choice outlives the abandon, while the checks below find the
        // other fields as they were before the opening.
        QVERIFY(SAV.fsortie != nullptr);
        QCOMPARE(SAV.numvoie, -1);
        QCOMPARE(SAV.chfonction, std::string("xa"));
        QVERIFY(!SAV.pecsav);
        QCOMPARE(SAV.pilote, std::string());
    }

    // After a settings file: its channel selected when listed, nothing selected otherwise; OK
    // without a choice keeps the driver file it named.
    void apresconfig_data() {
        QTest::addColumn<int>("voie");
        QTest::addColumn<int>("selectionnee");
        QTest::newRow("listée") << 1 << 1;
        // The fixture lists channels 0 and 1, so 2 is the first number past the end.
        QTest::newRow("après la fin") << 2 << -1;
        QTest::newRow("aucune") << -1 << -1;
    }
    void apresconfig() {
        QFETCH(int, voie);
        QFETCH(int, selectionnee);
        QTemporaryDir dossier;
        // The literals around the fixture macro join first, then the QByteArray is appended,
        // giving for example "numvoiesav=2" on its own line.
        lisconfig(dossier, "pilotesav=" FIXTURE_DEUXVOIES "\r\nnumvoiesav=" +
                               QByteArray::number(voie) + "\r\nchfonctionsav=2*xt\r\n");
        f->prepare();
        QCOMPARE(detail(), QStringLiteral("Pilote de test à deux voies"));
        QCOMPARE(lignes(liste()), (QStringList{"sortie 0", "sortie 1"}));
        QCOMPARE(selection(liste()), selectionnee);
        QCOMPARE(fonction()->text(), QStringLiteral("2*xt"));
        clique(f.get(), "bbsav_ok");
        QCOMPARE(SAV.pilote, std::string(FIXTURE_DEUXVOIES));
        // OK stores the selection, not the number read from the settings: channel 2 matches no
        // row, so it becomes -1.
        QCOMPARE(SAV.numvoie, selectionnee);
    }

    // The list must stop at voiesmax entries. The second choice then checks that old entries are
    // cleared: a driver with no channel names leaves the list empty although the slot is in use.
    void listebornee() {
        f->prepare();
        choisit(QStringLiteral(FIXTURE_TOUTESVOIES));
        QCOMPARE(liste()->count(), voiesmax);
        choisit(QStringLiteral(FIXTURE_DETAILSEUL)); // no stdnsad: an empty list
        QVERIFY(SAV.utilise);
        QCOMPARE(liste()->count(), 0);
    }

    // Escape must not close the window, whereas Return typed in the expression field confirms and
    // stores the expression.
    void clavier() {
        f->prepare();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        QTest::keyClick(f.get(), Qt::Key_Escape);
        QVERIFY(f->isVisible());
        fonction()->setText(QStringLiteral("3"));
        QTest::keyClick(fonction(), Qt::Key_Return);
        QVERIFY(!f->isVisible());
        QCOMPARE(SAV.chfonction, std::string("3"));
    }

    // The expression's preview: its value for the time 0, or what the evaluator will skip or
    // answer -777 for, with the box in the warning colour; in both languages.
    void apercuavertit_data() {
        QTest::addColumn<bool>("anglais");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("attendu");
        QTest::addColumn<bool>("avertit");
        // 2*0+1 gives 1, shown with three decimals and the separator of the chosen language.
        QTest::newRow("fr bonne") << false << "2*xt+1"
                                  << "Valeur pour xt = 0 : 1,000" << false;
        QTest::newRow("fr parenthèse") << false << "(2*xt"
                                       << "Parenthèses déséquilibrées : la valeur enregistrée "
                                          "sera -777."
                                       << true;
        // Positions count from 1: in "xt+2,5" the comma is the fifth character, and the part
        // before it, "xt+2", is what counts. The comma is refused even where it is the decimal
        // mark of the display.
        QTest::newRow("fr virgule")
            << false << "xt+2,5"
            << "S'arrête à « , », position 5 : seul « xt+2 » compte." << true;
        QTest::newRow("en good") << true << "2*xt+1"
                                 << "Value for xt = 0: 1.000" << false;
        QTest::newRow("en bracket")
            << true << "(2*xt"
            << "Unbalanced brackets: the value recorded will be -777." << true;
        QTest::newRow("en comma") << true << "xt+2,5"
                                  << "Stops at « , », position 5: only « xt+2 » counts." << true;
    }
    // Language and separator are set before prepare, so the window opens with them. The expression
    // is then typed, and the preview's text and the field's colour are compared with the row.
    void apercuavertit() {
        QFETCH(bool, anglais);
        QFETCH(QString, expression);
        QFETCH(QString, attendu);
        QFETCH(bool, avertit);
        if (anglais) chargelangue(TAVRI_SOURCE "/HTML/tavrilog_en.lng");
        fixeseparateurdecimal(anglais ? '.' : ',');
        f->prepare();
        // The normal colour is read before typing, since a warning changes it.
        const QColor normal = fonction()->palette().color(QPalette::Base);
        // The field opens with "0", which would otherwise stay in front of the typed expression.
        fonction()->clear();
        QTest::keyClicks(fonction(), expression);
        const auto* apercu = controle<QLabel>(f.get(), "apercu");
        // The preview may follow the typing with a delay, so the text is polled for up to two
        // seconds. The checks after it rely on the preview being up to date.
        QTRY_COMPARE_WITH_TIMEOUT(apercu->text(), attendu, 2000);
        QCOMPARE(fonction()->property("avertissement").toBool(), avertit);
        QCOMPARE(fonction()->palette().color(QPalette::Base) != normal, avertit);
        // The message must fit the label's height once wrapped to its width, or its end would be
        // cut off.
        QVERIFY(apercu->heightForWidth(apercu->width()) <= apercu->height());
        // Typing and previewing leave the slot alone: it still holds the default "0".
        QCOMPARE(SAV.chfonction, std::string("0"));
    }

    // The list's caption is given markup before prepare, so the label check has a text that could
    // be rendered as rich text.
    void textesetaide() {
        Dossieraide dossier;
        fixetexte("html", "Aide");
        fixetexte("lsav_listesad", "<b>voies</b>");
        f->prepare();
        QVERIFY(etiquettesbrutes(f.get()));
        clique(f.get(), "bbsav_help");
        QCOMPARE(aides, QStringList{QStringLiteral("Aide/tavrilog_sav.html")});
    }

    // What the dialog confirms is what a measurement writes: 2*xt on channel 1 at each tick.
    void mesureecritlasortie() {
        f->prepare();
        choisit(QStringLiteral(FIXTURE_DEUXVOIES));
        liste()->setCurrentRow(1);
        fonction()->setText(QStringLiteral("2*xt"));
        priseencompte()->setChecked(true);
        clique(f.get(), "bbsav_ok");
        // The last argument is the time xt: 2*1.5 writes 3 and 2*3 writes 6, both on the selected
        // channel 1.
        ecritsav(0, 0, 0, 1.5);
        ecritsav(0, 0, 0, 3);
        QCOMPARE(journal(), std::string("sad 1 3;sad 1 6;"));

        // With the switch off, the driver, channel and expression remain, yet the call at time 4
        // must not add "sad 1 8" to the journal.
        f->prepare();
        priseencompte()->setChecked(false);
        clique(f.get(), "bbsav_ok");
        ecritsav(0, 0, 0, 4);
        QCOMPARE(journal(), std::string("sad 1 3;sad 1 6;"));
    }

    void pilotedexemple() {
#ifndef PCPROBE
        QSKIP("the sample driver is not built");
#else
        f->prepare();
        choisit(QStringLiteral(PCPROBE));
        QCOMPARE(lignes(liste()), (QStringList{"SB0 0..1", "sortie analogique (fictive)"}));
        // Bound to SAV channel 1 and to A channel 3, A reads back what the output was set to.
        liste()->setCurrentRow(1);
        fonction()->setText(QStringLiteral("2*xt"));
        priseencompte()->setChecked(true);
        clique(f.get(), "bbsav_ok");
        chargepilote(A, PCPROBE);
        A.utilise = true;
        A.numvoie = 3;
        // At time 2.5 the expression gives 5, the value expected back from the reading below.
        ecritsav(0, 0, 0, 2.5);
        QCOMPARE(lirexA(), 5.0);
#endif
    }
};

// As this macro defines main too, the file can't be linked together with another test that uses
// it.
QTEST_MAIN(TestDialsav)
#include "test_dialsav.moc"
