// Misbehaving drivers through the windows: the four dialogs as a user picks a driver in them,
// the live display's text, the main window's display and a measurement window's run; and the
// faults of the file system as the measurement window meets them.
#include "bandeau.h"
#include "controle.h"
#include "demarrage.h"
#include "ligneprogression.h"
#include "outils.h"
#include "seams.h"
#include "uconfig.h"
#include "udialmat.h"
#include "udialsaf.h"
#include "udialsav.h"
#include "udialsbin.h"
#include "ufichiers.h"
#include "ulangue.h"
#include "umglz.h"
#include "umglz_rep.h"
#include "upilotes.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <qcustomplot.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>

using namespace stress;

namespace {

// The fault of a raw value that is not a number: its English wording, and what a box shows in the
// built-in French texts.
const QString nonnumerique = QStringLiteral("The driver answered a value that is not a number");
const QString nonnumeriquemontre =
    QStringLiteral("Le pilote a répondu une valeur qui n'est pas un nombre");

using essai::clique;
using essai::controle;

// Every label is plain text, and no text a window shows is longer than `borne`.
bool textesbornes(QWidget* fenetre, qsizetype borne) {
    for (const QLabel* l : fenetre->findChildren<QLabel*>())
        if (l->textFormat() != Qt::PlainText || l->text().size() > borne) return false;
    for (const QAbstractButton* b : fenetre->findChildren<QAbstractButton*>())
        if (b->text().size() > borne) return false;
    for (const QListWidget* l : fenetre->findChildren<QListWidget*>())
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->text().size() > borne) return false;
    return true;
}

} // namespace

class TestFenetres : public QObject {
    Q_OBJECT

    QStringList messages;
    QStringList reponses;

    void installe() {
        ui::reinitialisecrochets();
        ui::crochets().message = [this](const QString& t) { messages << t; };
        ui::crochets().choix = [this](const ui::Choix&) {
            return reponses.isEmpty() ? QString() : reponses.takeFirst();
        };
        ui::crochets().aide = [](const QString&) { return true; };
    }

    void drivers_data() {
        QTest::addColumn<QString>("fichier");
        QTest::addColumn<int>("entrees"); // channels the device dialog lists
        QTest::addColumn<int>("sorties"); // channels the variable output dialog lists
        QTest::addColumn<bool>("detail"); // the library exports stddetail
        QTest::newRow("every channel named")
            << QStringLiteral(FIXTURE_TOUTESVOIES) << voiesmax << voiesmax << true;
        QTest::newRow("1 MB texts")
            << QStringLiteral(STRESS_GEANTS) << voiesmax << voiesmax << true;
        QTest::newRow("non-numbers") << QStringLiteral(STRESS_NONNOMBRES) << 4 << 4 << true;
        QTest::newRow("null texts") << QStringLiteral(STRESS_NULS) << 0 << 0 << true;
        QTest::newRow("nothing exported") << QStringLiteral(FIXTURE_VIDE) << 0 << 0 << false;
    }

private slots:
    void initTestCase() { creefenetres(); }
    void cleanupTestCase() { detruisfenetres(); }
    void init() {
        reinitialisetout();
        messages.clear();
        reponses.clear();
        installe();
    }
    void cleanup() { reinitialisetout(); }

    // The device dialog: the list ends, the texts are bounded, OK puts the device in use.
    void dialogueappareil_data() {
        drivers_data();
        QTest::newRow("200 ms per call") << QStringLiteral(STRESS_LENT) << 4 << 0 << true;
    }
    void dialogueappareil() {
        QFETCH(QString, fichier);
        QFETCH(int, entrees);
        QFETCH(bool, detail);
        f_dialmat->prepare(1);
        reponses << fichier;
        clique(f_dialmat, "dm_boutonpilote");
        QListWidget* liste = controle<QListWidget>(f_dialmat, "ListBox1");
        QCOMPARE(liste->count(), entrees);
        QVERIFY(textesbornes(f_dialmat, qsizetype(nommax)));
        liste->setCurrentRow(entrees > 0 ? entrees - 1 : -1);
        clique(f_dialmat, "BitBtn1");
        QCOMPARE(P.utilise, detail && entrees > 0);
        QCOMPARE(P.numvoie, entrees - 1);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
        // Opening again lists the same channels.
        f_dialmat->prepare(1);
        QCOMPARE(liste->count(), P.utilise ? entrees : 0);
    }

    // The three output dialogs with the same drivers.
    void dialoguessorties_data() { drivers_data(); }
    void dialoguessorties() {
        QFETCH(QString, fichier);
        QFETCH(int, sorties);
        QFETCH(bool, detail);

        FSAF->prepare();
        reponses << fichier;
        clique(FSAF, "B_choixpiloteSAF");
        QCOMPARE(SAF.utilise, detail);
        QVERIFY(textesbornes(FSAF, qsizetype(nommax)));
        clique(FSAF, "BBok");

        FSAV->prepare();
        reponses << fichier;
        clique(FSAV, "Bsav_choixpilotesav");
        QListWidget* liste = controle<QListWidget>(FSAV, "ListBox1");
        QCOMPARE(liste->count(), sorties);
        QVERIFY(textesbornes(FSAV, qsizetype(nommax)));
        liste->setCurrentRow(sorties - 1);
        clique(FSAV, "bbsav_ok");
        QCOMPARE(SAV.utilise, detail);

        fdialsbin->prepare();
        reponses << fichier;
        clique(fdialsbin, "fbin_boutonpilotesbin");
        fdialsbin->FormPaint();
        QCOMPARE(SBIN.utilise, detail);
        QVERIFY(textesbornes(fdialsbin, qsizetype(nommax)));
        for (const QCheckBox* c : fdialsbin->findChildren<QCheckBox*>())
            QVERIFY(c->text().size() <= qsizetype(nommax));
        clique(fdialsbin, "fbin_bbok");
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
    }

    // The live display's text, called as the main window calls it.
    void textebandeau_data() {
        QTest::addColumn<QString>("fichier");
        QTest::addColumn<int>("voie");
        QTest::addColumn<QString>("attendu"); // empty: the fault of a value that is no number
        QTest::newRow("every channel named")
            << QStringLiteral(FIXTURE_TOUTESVOIES) << 300 << "Tavrilog voie 300:600.000";
        QTest::newRow("1 MB name")
            << QStringLiteral(STRESS_GEANTS) << 5
            << QStringLiteral("Tavrilog ") + QString(int(nommax), 'g') + QStringLiteral(":2.000");
        QTest::newRow("NaN") << QStringLiteral(STRESS_NONNOMBRES) << 0 << QString();
        QTest::newRow("+inf") << QStringLiteral(STRESS_NONNOMBRES) << 1 << QString();
        QTest::newRow("-inf") << QStringLiteral(STRESS_NONNOMBRES) << 2 << QString();
        QTest::newRow("-777") << QStringLiteral(STRESS_NONNOMBRES) << 3
                              << "Tavrilog -777:-1554.000";
        QTest::newRow("null texts") << QStringLiteral(STRESS_NULS) << 0 << "Tavrilog :10.000";
        QTest::newRow("200 ms per call")
            << QStringLiteral(STRESS_LENT) << 2 << "Tavrilog lente 2:24.000";
        QTest::newRow("nothing exported") << QStringLiteral(FIXTURE_VIDE) << 0 << "Tavrilog :0.000";
    }
    void textebandeau() {
        QFETCH(QString, fichier);
        QFETCH(int, voie);
        QFETCH(QString, attendu);
        const QByteArray chemin = fichier.toLocal8Bit();
        branche(P, chemin.constData(), voie, "2*xp");
        if (attendu.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(std::domain_error, ::textebandeau(P, A, S, '.'));
            try {
                ::textebandeau(P, A, S, '.');
            } catch (const std::domain_error& e) {
                QCOMPARE(QString::fromUtf8(e.what()), nonnumerique);
            }
        } else {
            QCOMPARE(QString::fromStdString(::textebandeau(P, A, S, '.')), attendu);
        }
    }

    // The main window keeps its last good title and reports a value that is no number.
    void bandeaufenetre() {
        branche(P, STRESS_NONNOMBRES, 3, "xp");
        Fmglz->IdleTimer1Timer();
        const QString bon = Fmglz->windowTitle();
        QCOMPARE(bon, QStringLiteral("Tavrilog -777:-777.000"));
        P.numvoie = 0;
        Fmglz->IdleTimer1Timer();
        QCOMPARE(Fmglz->windowTitle(), bon);
        QCOMPARE(messages, QStringList{nonnumeriquemontre});
    }

    // A run in a measurement window: a value that is no number adds no point and opens one
    // report, not one per tick while it is open; the run then goes on.
    void coursefenetre() {
        QTemporaryDir dossier;
        const QString avant = QDir::currentPath();
        QDir::setCurrent(dossier.path());
        branche(P, STRESS_NONNOMBRES, 0, "2*xp+1");
        branche(A, STRESS_GEANTS, 0, "xa");
        branche(S, STRESS_NULS, 0, "xs");
        TFrepere* f = creerepere();
        f->demarremesures();
        f->Timerrepere->stop();
        ui::crochets().message = [&](const QString& t) {
            messages << t;
            f->TimerrepereTimer(); // the timer goes on while the report is open
            f->TimerrepereTimer();
        };
        f->TimerrepereTimer();
        // The box gives the driver's description of its state beside the message.
        QCOMPARE(messages,
                 QStringList{nonnumeriquemontre + QStringLiteral(" : valeurs non numériques")});
        QCOMPARE(f->tableau.clsp.taille(), 0u);
        QCOMPARE(f->CLSP->dataCount(), 0);
        P.numvoie = 3;
        f->TimerrepereTimer();
        QCOMPARE(f->tableau.clsp.taille(), 1u);
        QCOMPARE(f->CLSP->dataCount(), 1);
        QCOMPARE(f->tableau.clsp[0].y, -1553.0);
        QCOMPARE(f->tableau.clsa[0].y, 1.0);
        QCOMPARE(f->tableau.clss[0].y, 5.0);
        QCOMPARE(f->nomvoieA.size(), nommax);
        QCOMPARE(f->nomvoieS, std::string());
        QCOMPARE(messages.size(), 1);
        f->mrep_stopClick();
        f->hide();
        QDir::setCurrent(avant);
    }

    // A settings file naming a driver that does not load, at start-up: one message naming the
    // file and the loader's reason; the device then measures nothing, never 0.
    void pilotenoncharge() {
        QTemporaryDir dossier;
        const QString cfg = dossier.filePath(QStringLiteral("absent.cfg"));
        ecrisfichier(cfg.toStdString(), "pilotep=/nonexistent/probe.so\r\nnumvoiep=0\r\n");
        litfichiersdemarrage({cfg.toStdString()}, dossier.path().toStdString());
        // The loader's reason is worded in the system's language (French here).
        const QString debut = QStringLiteral(
            "Pilote non chargé, l'appareil ne mesure rien : /nonexistent/probe.so: ");
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].startsWith(debut) && messages[0].size() > debut.size() + 10,
                 qPrintable(messages[0]));
        QVERIFY(P.utilise);
        QVERIFY(std::isnan(lirexP()));
        messages.clear();
        Fmglz->IdleTimer1Timer();
        QVERIFY2(!Fmglz->windowTitle().contains(QStringLiteral("0.000")),
                 qPrintable(Fmglz->windowTitle()));
    }

    // The window says why, in the interface's language: the box and the progress line give the
    // driver's description of its state beside the message; a progress line longer than the
    // window is drawn elided in its middle, whole in its tooltip, never cut to a few letters.
    void causefenetre() {
        const struct {
            const char* langue; // a language file, or none for the built-in French texts
            QString boite, ligne;
        } cas[] = {
            {nullptr,
             QStringLiteral("Le pilote a répondu une valeur qui n'est pas un nombre : valeurs non "
                            "numériques"),
             QStringLiteral(" · Erreur : Le pilote a répondu une valeur qui n'est pas un nombre : "
                            "valeurs non numériques")},
            {TAVRI_SOURCE "/HTML/tavrilog_en.lng",
             QStringLiteral("The driver answered a value that is not a number: valeurs non "
                            "numériques"),
             QStringLiteral(" · Error: The driver answered a value that is not a number: valeurs "
                            "non numériques")},
        };
        for (const auto& c : cas) {
            reinitialisetout();
            messages.clear();
            if (c.langue) chargelangue(c.langue);
            QTemporaryDir dossier;
            const QString avant = QDir::currentPath();
            QDir::setCurrent(dossier.path());
            branche(P, STRESS_NONNOMBRES, 0, "xp");
            branche(A, FIXTURE_TOUTESVOIES, 2, "xa");
            TFrepere* f = creerepere();
            f->demarremesures();
            f->Timerrepere->stop();
            f->TimerrepereTimer();
            QCOMPARE(messages, QStringList{c.boite});
            QCOMPARE(f->tableau.clsa.taille(), 1u); // the live device keeps its point
            QVERIFY2(f->progression->text().endsWith(c.ligne), qPrintable(f->progression->text()));
            // Narrower than the line: elided in its middle, both ends kept, whole in the tooltip.
            f->progression->resize(200, f->progression->height());
            const QString montree = f->progression->montree();
            QVERIFY2(montree.contains(QChar(0x2026)), qPrintable(montree));
            QVERIFY2(montree.endsWith(QStringLiteral("numériques")), qPrintable(montree));
            QVERIFY2(montree.startsWith(QStringLiteral("1 / 100 points")), qPrintable(montree));
            QCOMPARE(f->progression->toolTip(), f->progression->text());
            f->mrep_stopClick();
            f->hide();
            QDir::setCurrent(avant);
        }
    }

    // The working folder removed under a run: the system's message is reported once for the
    // ticks that fail the same way, every point stays in the window's table and chart, and the
    // table still saves elsewhere.
    void dossiersupprime() {
        QTemporaryDir dossier;
        const QString avant = QDir::currentPath();
        const QString travail = dossier.filePath(QStringLiteral("travail"));
        QVERIFY(QDir().mkpath(travail));
        QDir::setCurrent(travail);
        QVERIFY(QDir().rmdir(travail));
        branche(P, FIXTURE_TOUTESVOIES, 1, "2*xp+1");
        TFrepere* f = creerepere();
        f->demarremesures();
        f->Timerrepere->stop();
        for (int n = 0; n < 3; ++n)
            f->TimerrepereTimer();
        QDir::setCurrent(avant);
        // The system's message in the interface's language (the built-in French texts here).
        const QString attendu = QStringLiteral("Impossible d'ouvrir le fichier « memo.txt » : ") +
                                QString::fromLocal8Bit(std::strerror(ENOENT));
        QCOMPARE(messages, QStringList{attendu});
        QCOMPARE(f->tableau.clsp.taille(), 3u);
        QCOMPARE(f->CLSP->dataCount(), 3);

        const QString sortie = dossier.filePath(QStringLiteral("table.csv"));
        reponses << sortie;
        f->mrep_regcsvClick();
        const std::string texte = lisfichier(sortie.toStdString());
        // The title line, three rows and the final empty line.
        QCOMPARE(std::count(texte.begin(), texte.end(), '\n'), 5);
        QVERIFY(texte.ends_with(",3\r\n\r\n"));
        f->mrep_stopClick();
        f->hide();
    }

    // Saving under a regular file: the system's message, and the table as it was.
    void parentfichier() {
        QTemporaryDir dossier;
        const QString avant = QDir::currentPath();
        QDir::setCurrent(dossier.path());
        const std::string bouchon = dossier.filePath(QStringLiteral("bouchon")).toStdString();
        ecrisfichier(bouchon, "bouchon\r\n");
        branche(P, FIXTURE_TOUTESVOIES, 1, "xp");
        TFrepere* f = creerepere();
        f->demarremesures();
        f->Timerrepere->stop();
        f->TimerrepereTimer();
        f->TimerrepereTimer();
        const std::string cible = bouchon + "/table.csv";
        reponses << QString::fromStdString(cible);
        ui::protege([f] { f->mrep_regcsvClick(); });
        QCOMPARE(messages, QStringList{QString::fromStdString(
                               texteerreur(erreurfichier(Operation::ecrire, cible, ENOTDIR)))});
        QCOMPARE(f->tableau.clsp.taille(), 2u);
        QCOMPARE(lisfichier(bouchon), std::string("bouchon\r\n"));
        f->mrep_stopClick();
        f->hide();
        QDir::setCurrent(avant);
    }
};

QTEST_MAIN(TestFenetres)
#include "test_fenetres.moc"
