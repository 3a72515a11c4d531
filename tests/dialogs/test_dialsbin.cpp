// The binary outputs dialog: driver, named outputs refreshed at painting, eight writes on OK.
#include "aides.h"
#include "udialsbin.h"
#include "ulangue.h"
#include "upilotes.h"
#include "uvariables.h"

#include <QCheckBox>

#include <memory>

using namespace essai;

namespace {

// Counts the paintings of a widget.
struct Compteur : QObject {
    int peintures = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++peintures;
        return false;
    }
};

} // namespace

class TestDialsbin : public QObject, Banc<Tfdialsbin> {
    Q_OBJECT

    QCheckBox* boite(int i) {
        return controle<QCheckBox>(f.get(), qPrintable(QStringLiteral("fbin_cb_sbin%1").arg(i)));
    }
    QString ligne() { return controle<QLabel>(f.get(), "fbin_labeldetailpilotesbin")->text(); }
    // Each box's caption when shown, "-" when hidden.
    QStringList sorties() {
        QStringList l;
        for (int i = 0; i < 8; ++i)
            l << (boite(i)->isHidden() ? QStringLiteral("-") : boite(i)->text());
        return l;
    }
    void choisit(const QString& chemin) { choisitpar("fbin_boutonpilotesbin", chemin); }
    void montre() {
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        QCoreApplication::processEvents();
    }

private slots:
    void init() { nouveau(); }
    void cleanup() { fin(); }

    void choisitetecrit() {
        f->prepare();
        QCOMPARE(f->windowTitle(), QStringLiteral("Sorties binaires"));
        QCOMPARE(ligne(), QStringLiteral("(Pilote sorties binaires indisponible)"));
        QCOMPARE(sorties(), QStringList(8, QStringLiteral("-")));

        choisit(QStringLiteral(FIXTURE_DEUXVOIES));
        QCOMPARE(selecteur.vus.at(0).filtre, QStringLiteral("pilote= *.so |*.so"));
        QVERIFY(SBIN.utilise);
        QCOMPARE(ligne(), QStringLiteral("Pilote de test à deux voies"));
        QCOMPARE(sorties(), (QStringList{"binaire 0", "binaire 1", "-", "-", "-", "-", "-", "-"}));
        QCOMPARE(boite(5)->text(), QStringLiteral("(sortie binaire 5)"));

        // Every state is written, in channel order, hidden boxes included.
        boite(0)->setChecked(true);
        boite(6)->setChecked(true);
        clique(f.get(), "fbin_bbok");
        QCOMPARE(f->result(), int(QDialog::Accepted));
        QCOMPARE(journal(),
                 std::string("sb 0 1;sb 1 0;sb 2 0;sb 3 0;sb 4 0;sb 5 0;sb 6 1;sb 7 0;"));
        QCOMPARE(SBIN.valsbin,
                 (std::array<bool, 8>{true, false, false, false, false, false, true, false}));
        QCOMPARE(SBIN.pilote, std::string(FIXTURE_DEUXVOIES));

        // The next opening shows the placeholder until the window is painted.
        f->prepare();
        QCOMPARE(ligne(), QStringLiteral("(Pilote sorties binaires indisponible)"));
        montre();
        QCOMPARE(ligne(), QStringLiteral("Pilote de test à deux voies"));
        QVERIFY(boite(6)->isChecked());
    }

    // Out of use: OK stores nothing and writes nothing.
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
        QVERIFY(!SBIN.utilise);
        boite(2)->setChecked(true);
        clique(f.get(), "fbin_bbok");
        QVERIFY(!SBIN.valsbin[2]);
        QCOMPARE(SBIN.pilote, std::string());
        QCOMPARE(journal(), std::string());
    }

    // A driver naming fewer outputs hides the others; a library without stddetail then puts the
    // slot out of use and the refresh leaves everything as the last one showed it.
    void pilotessuccessifs() {
        f->prepare();
        choisit(QStringLiteral(FIXTURE_TOUTESVOIES));
        QCOMPARE(sorties().count(QStringLiteral("-")), 0);
        QCOMPARE(boite(7)->text(), QStringLiteral("voie 7"));
        choisit(QStringLiteral(FIXTURE_DEUXVOIES));
        QCOMPARE(sorties(), (QStringList{"binaire 0", "binaire 1", "-", "-", "-", "-", "-", "-"}));
        choisit(QStringLiteral(FIXTURE_SANSDETAIL));
        QVERIFY(!SBIN.utilise);
        montre();
        QCOMPARE(ligne(), QStringLiteral("Pilote de test à deux voies"));
        QCOMPARE(sorties(), (QStringList{"binaire 0", "binaire 1", "-", "-", "-", "-", "-", "-"}));
    }

    // After a settings file: the stored states checked; OK without a choice keeps the driver file
    // it named, and a library without stdsb stores the states without writing.
    void apresconfig() {
        QTemporaryDir dossier;
        lisconfig(dossier, "pilotesbin=" FIXTURE_TOUTESVOIES "\r\nvalsbin3=1\r\n");
        f->prepare();
        QVERIFY(boite(3)->isChecked());
        QVERIFY(!boite(2)->isChecked());
        montre();
        QCOMPARE(ligne(), QStringLiteral("toutes les voies"));
        QCOMPARE(boite(3)->text(), QStringLiteral("voie 3"));
        QVERIFY(boite(3)->isVisible());
        boite(1)->setChecked(true);
        clique(f.get(), "fbin_bbok");
        QVERIFY(SBIN.valsbin[1] && SBIN.valsbin[3]);
        QCOMPARE(SBIN.pilote, std::string(FIXTURE_TOUTESVOIES));
    }

    void abandon() {
        f->prepare();
        choisit(QStringLiteral(FIXTURE_DEUXVOIES));
        boite(0)->setChecked(true);
        clique(f.get(), "fbin_bbabort");
        QCOMPARE(f->result(), resultatabandon);
        QVERIFY(SBIN.utilise);
        QVERIFY(!SBIN.valsbin[0]);
        QCOMPARE(SBIN.pilote, std::string());
        QCOMPARE(journal(), std::string());
    }

    // The refresh runs while painting; it must not make painting go on by itself.
    void peinturesansboucle() {
        f->prepare();
        choisit(QStringLiteral(FIXTURE_DEUXVOIES));
        montre();
        Compteur compteur;
        f->installEventFilter(&compteur);
        f->update();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        QVERIFY(compteur.peintures >= 1);
        compteur.peintures = 0;
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(compteur.peintures, 0);
        f->removeEventFilter(&compteur);
    }

    void clavier() {
        f->prepare();
        montre();
        QTest::keyClick(f.get(), Qt::Key_Escape);
        QVERIFY(f->isVisible());
        QTest::keyClick(controle<QWidget>(f.get(), "fbin_boutonpilotesbin"), Qt::Key_Return);
        QVERIFY(selecteur.vus.isEmpty());
        QVERIFY(!f->isVisible());
        QCOMPARE(f->result(), int(QDialog::Accepted));
    }

    void textesetaide() {
        Dossieraide dossier;
        fixetexte("html", "Aide");
        fixetexte("fbin_labelchoixvoies", "<b>cochez</b>");
        f->prepare();
        QVERIFY(etiquettesbrutes(f.get()));
        clique(f.get(), "fbin_bbhelp");
        QCOMPARE(aides, QStringList{QStringLiteral("Aide/tavrilog_sbin.html")});
    }

    // The sample driver names one binary output (not confirmed here: it would open the CD door).
    void pilotedexemple() {
#ifndef PCPROBE
        QSKIP("the sample driver is not built");
#else
        f->prepare();
        choisit(QStringLiteral(PCPROBE));
        QCOMPARE(sorties(), (QStringList{"éjection CD", "-", "-", "-", "-", "-", "-", "-"}));
#endif
    }
};

QTEST_MAIN(TestDialsbin)
#include "test_dialsbin.moc"
