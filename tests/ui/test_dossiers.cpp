// The folders the choosers open in: each kind of file its own, starting from the start folder
// for exports and settings, and never a folder the user cannot write to for a save. The tests
// run as a user who may write anywhere (root): the folders closed to the user are those the test
// names, through the rule of writing it installs; the system's rule is checked on its own.
#include "dossier.h"
#include "dossiers.h"
#include "seams.h"

#include <QDir>
#include <QSet>
#include <QTest>

#include <filesystem>

#include <unistd.h>

class TestDossiers : public QObject {
    Q_OBJECT
    essai::Dossier racine{"tavrilog-dossiers"};
    QString depart, exports, pilotes, langues, fermeA, fermeB;
    QSet<QString> fermes; // the folders closed to the user
    QList<ui::Choix> vus; // what each chooser was opened with
    QStringList reponses; // the next picks (empty: cancelled)

    QString cree(const char* nom) {
        const QString chemin = QString::fromStdString(racine.chemin(nom));
        QDir().mkpath(chemin);
        return chemin;
    }
    ui::Choix choix(ui::Famille f, bool sauver, const QString& dossier = {}) {
        ui::Choix c;
        c.famille = f;
        c.sorte = sauver ? ui::Choix::sauver : ui::Choix::ouvrir;
        c.dossier = dossier;
        return c;
    }
    // Opens a chooser; answers the folder it opened in.
    QString ouvre(const ui::Choix& c, const QString& pris = {}) {
        reponses = {pris};
        ui::choisitfichier(nullptr, c);
        return vus.last().dossier;
    }

private slots:
    void init() {
        ui::reinitialisecrochets();
        depart = cree("depart");
        exports = cree("exports");
        pilotes = cree("pilotes");
        langues = cree("langues");
        fermeA = cree("fermeA");
        fermeB = cree("fermeB");
        fermes = {fermeA, fermeB};
        vus.clear();
        ui::retiensdossierdepart(depart);
        ui::reglecriture() = [this](const QString& d) {
            return QDir(d).exists() && !fermes.contains(QDir(d).absolutePath());
        };
        ui::crochets().choix = [this](const ui::Choix& c) {
            vus << c;
            return reponses.isEmpty() ? QString() : reponses.takeFirst();
        };
    }
    void cleanupTestCase() {
        ui::reinitialisecrochets();
        ui::retiensdossierdepart();
    }

    // Each kind starts where it should: exports and settings in the start folder, drivers and
    // language files in the folder the chooser names (the installed one).
    void eachKindStartsInItsFolder_data() {
        QTest::addColumn<int>("famille");
        QTest::addColumn<bool>("sauver");
        QTest::addColumn<QString>("nomme"); // the folder the chooser names
        QTest::addColumn<QString>("attendu");
        QTest::newRow("exports") << int(ui::Famille::exports) << true << ""
                                 << "depart";
        QTest::newRow("data file opened") << int(ui::Famille::exports) << false << ""
                                          << "depart";
        QTest::newRow("settings saved") << int(ui::Famille::reglages) << true << ""
                                        << "depart";
        QTest::newRow("settings read") << int(ui::Famille::reglages) << false << ""
                                       << "depart";
        QTest::newRow("drivers") << int(ui::Famille::pilotes) << false << "pilotes"
                                 << "pilotes";
        QTest::newRow("languages") << int(ui::Famille::langues) << false << "langues"
                                   << "langues";
        // An installed folder closed to the user is fine to read from.
        QTest::newRow("languages, closed") << int(ui::Famille::langues) << false << "fermeA"
                                           << "fermeA";
    }
    void eachKindStartsInItsFolder() {
        QFETCH(int, famille);
        QFETCH(bool, sauver);
        QFETCH(QString, nomme);
        QFETCH(QString, attendu);
        const QString dossier = nomme.isEmpty() ? QString() : cree(qPrintable(nomme));
        QCOMPARE(ouvre(choix(static_cast<ui::Famille>(famille), sauver, dossier)),
                 cree(qPrintable(attendu)));
    }

    // What the user reported: after the drivers' and the language files' choosers, the CSV
    // export and the settings' save still open in their own folders.
    void eachKindRemembersItsOwnFolder() {
        ouvre(choix(ui::Famille::pilotes, false, pilotes), pilotes + "/pcprobe.so");
        ouvre(choix(ui::Famille::langues, false, langues), langues + "/tavrilog_en.lng");
        QCOMPARE(ouvre(choix(ui::Famille::exports, true)), depart);
        QCOMPARE(ouvre(choix(ui::Famille::reglages, true)), depart);

        // A pick is remembered for its kind alone; a cancel remembers nothing.
        ouvre(choix(ui::Famille::exports, true), exports + "/mesures.csv");
        ouvre(choix(ui::Famille::reglages, true, exports));
        QCOMPARE(ouvre(choix(ui::Famille::exports, true)), exports); // the picture's save too
        QCOMPARE(ouvre(choix(ui::Famille::exports, false)), exports);
        QCOMPARE(ouvre(choix(ui::Famille::reglages, true)), depart);
        QCOMPARE(ouvre(choix(ui::Famille::pilotes, false, langues)), pilotes);
        QCOMPARE(ouvre(choix(ui::Famille::langues, false)), langues);
    }

    // A save chooser whose folder is closed to the user (remembered, named, or its last pick's)
    // opens in the start folder, else the home folder; an open chooser stays there.
    void saveNeverStartsInAClosedFolder() {
        ouvre(choix(ui::Famille::exports, false), fermeA + "/donnees.csv"); // read from there
        QCOMPARE(ouvre(choix(ui::Famille::exports, false)), fermeA);
        QCOMPARE(ouvre(choix(ui::Famille::exports, true)), depart);

        ui::Choix dernier = choix(ui::Famille::exports, true);
        dernier.nom = fermeB + "/ancien.csv";
        ouvre(dernier);
        QCOMPARE(vus.last().dossier, depart);
        QCOMPARE(vus.last().nom, depart + "/ancien.csv"); // its name, in a folder open to writing
        dernier.nom = exports + "/ouvert.csv";
        ouvre(dernier);
        QCOMPARE(vus.last().nom, exports + "/ouvert.csv"); // a folder open to writing: kept

        QCOMPARE(ouvre(choix(ui::Famille::reglages, true, fermeB)), depart);
        fermes << depart; // the start folder closed too: the home folder
        QCOMPARE(ouvre(choix(ui::Famille::reglages, true)), QDir::homePath());
    }

    // The system's rule: a folder that is there and that the user may write to; a missing folder
    // or a file is not one.
    void systemRuleOfWriting() {
        ui::reglecriture() = {};
        QVERIFY(ui::inscriptible(depart));
        QVERIFY(!ui::inscriptible(depart + "/absent"));
        QVERIFY(!ui::inscriptible(QString::fromStdString(racine.ecris("fichier", "x"))));
        if (::geteuid() != 0) {
            QFile::setPermissions(fermeA, QFile::ReadOwner | QFile::ExeOwner);
            QVERIFY(!ui::inscriptible(fermeA));
            QFile::setPermissions(fermeA, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
};

QTEST_GUILESS_MAIN(TestDossiers)
#include "test_dossiers.moc"
