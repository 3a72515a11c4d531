// Start-up: the six windows, then the files of the command line, then the default files.
#include "demarrage.h"
#include "outils.h"
#include "udialmat.h"
#include "udialsaf.h"
#include "udialsav.h"
#include "udialsbin.h"
#include "udialtemps.h"
#include "ulangue.h"
#include "umglz.h"

#include <QTest>

// Checks what exists after creefenetres and what litfichiersdemarrage makes of its list of files
// and its default folder. The windows are created once and shared, while init resets the settings,
// the recorded messages and the captions before each test. Results are read from the menu
// captions, the global settings and the messages in utilisateur.
class TestDemarrage : public QObject {
    Q_OBJECT
    Utilisateur utilisateur;

private slots:
    void initTestCase() { creefenetres(); }
    void cleanupTestCase() { detruisfenetres(); }
    void init() {
        reinitialisetout();
        utilisateur = {};
        utilisateur.installe();
        Fmglz->assignechaines();
    }

    void fenetres() {
        for (QWidget* d :
             std::initializer_list<QWidget*>{f_dialmat, fdialtemps, FSAF, fdialsbin, FSAV}) {
            QVERIFY(d);
            // As children of the main window, the dialogs are owned by it under Qt's rules.
            QCOMPARE(d->parentWidget(), Fmglz);
            QVERIFY(!d->isVisible());
        }
        QCOMPARE(Fmglz->mi_ouvrir->text(), QStringLiteral("Ouvrir"));
    }

    // Command-line files in their order (language files of any letter case, other extensions
    // ignored), each unreadable one reported once, then the default settings and language files.
    void ordre_des_fichiers() {
        QTemporaryDir dossier;
        const std::string a = ecris(dossier, "a.lng", "mf_ouvrir=A\nmf_quitter=A\n").toStdString();
        const std::string b = ecris(dossier, "b.cfg", "numvoiep=3\nnbmaxmesures=5\n").toStdString();
        const std::string c = ecris(dossier, "c.LnG", "mf_ouvrir=C\n").toStdString();
        // Ends in ".bak", so it must be skipped; if it were read after c, the caption would be
        // "BAK".
        const std::string bak = ecris(dossier, "d.lng.bak", "mf_ouvrir=BAK\n").toStdString();
        // The bad number stands on the first line, so numvoiea on the second must not be reached.
        const std::string faux =
            ecris(dossier, "faux.cfg", "nbmaxmesures=abc\nnumvoiea=4\n").toStdString();
        const std::string absent = dossier.filePath("absent.cfg").toStdString();
        ecris(dossier, "tavrilog.cfg", "nbmaxmesures=9\n");
        ecris(dossier, "tavrilog.lng", "mf_quitter=D\n");

        // The last writer wins. mf_ouvrir goes from A to C and stays, as the default file does not
        // set it; mf_quitter goes from A to D; nbmaxmesures goes from 5 to 9, the "abc" between
        // them being refused.
        litfichiersdemarrage({a, absent, b, c, bak, faux}, dossier.path().toStdString());

        QCOMPARE(Fmglz->mi_ouvrir->text(), QStringLiteral("C"));
        QCOMPARE(Fmglz->mi_quitter->text(), QStringLiteral("D"));
        QCOMPARE(P.numvoie, 3);
        QCOMPARE(nbmaxmesures, 9);
        QCOMPARE(A.numvoie, -1); // the conversion error stopped that file
        QCOMPARE(utilisateur.messages.size(), 2);
        QVERIFY(utilisateur.messages[0].contains(QStringLiteral("absent.cfg")));
        QCOMPARE(utilisateur.messages[1], QStringLiteral("\"abc\" is an invalid integer"));
    }

    void repertoire_tavrilog_lng() {
        QTemporaryDir dossier;
        // A folder bearing the name of the default language file counts as no file: no message,
        // and the captions stay.
        QVERIFY(QDir(dossier.path()).mkdir(QStringLiteral("tavrilog.lng")));
        litfichiersdemarrage({}, dossier.path().toStdString());
        QVERIFY(utilisateur.messages.isEmpty());
        QCOMPARE(Fmglz->mi_ouvrir->text(), QStringLiteral("Ouvrir"));
    }
};

QTEST_MAIN(TestDemarrage)
#include "test_demarrage.moc"
