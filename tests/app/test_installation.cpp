// An installed program finds its parts from the folder of its executable (bin/ beside lib/ and
// share/); run from the build folder it finds none and behaves as before. tavrilog-ouvre's files
// each open in a measurement window.
#include "demarrage.h"
#include "installe.h"
#include "outils.h"
#include "ulangue.h"
#include "umglz.h"
#include "umglz_rep.h"

#include <qcustomplot.h>

#include <QAction>
#include <QApplication>
#include <QScopeGuard>
#include <QSet>
#include <QTest>

#include <algorithm>

class TestInstallation : public QObject {
    Q_OBJECT
    Utilisateur utilisateur;
    QTemporaryDir racine; // a prefix: bin/, lib/.../drivers, share/tavrilog/HTML and HTML/en
    QString bin, pilotes, donnees;

    static QString cree(const QString& chemin) {
        QDir().mkpath(chemin);
        return QDir::cleanPath(chemin);
    }

private slots:
    void initTestCase() {
        bin = cree(racine.filePath(QStringLiteral("bin")));
        pilotes = cree(QDir(bin).filePath(QStringLiteral(TAVRI_BIN_VERS_PILOTES)));
        donnees = cree(QDir(bin).filePath(QStringLiteral(TAVRI_BIN_VERS_DONNEES)));
        cree(donnees + QStringLiteral("/HTML/en"));
        for (const char* nom : {"/HTML/tavrilog_general.html", "/HTML/en/tavrilog_general.html"}) {
            QFile page(donnees + QLatin1String(nom));
            QVERIFY(page.open(QIODevice::WriteOnly));
        }
        creefenetres();
    }
    void cleanupTestCase() { detruisfenetres(); }
    void init() {
        reinitialisetout();
        utilisateur = {};
        utilisateur.installe();
        ui::fixedossierprogramme({});
    }
    void cleanup() { ui::fixedossierprogramme({}); }

    // The test runs from the build folder, which has no installed folders: every answer is empty.
    void hors_installation() {
        QVERIFY(!ui::dossierprogramme().isEmpty());
        QCOMPARE(ui::dossierpilotes(), QString());
        QCOMPARE(ui::dossierlangues(), QString());
        QCOMPARE(ui::dossieraide("HTML"), QString());
        ui::fixedossierprogramme(racine.filePath(QStringLiteral("ailleurs/bin")));
        QCOMPARE(ui::dossierpilotes(), QString());
    }

    void installe() {
        ui::fixedossierprogramme(bin);
        QCOMPARE(ui::dossierpilotes(), pilotes);
        QVERIFY(ui::dossierpilotes().endsWith(QStringLiteral("/tavrilog/drivers")));
        QCOMPARE(ui::dossierlangues(), donnees);
        QVERIFY(ui::dossierlangues().endsWith(QStringLiteral("/share/tavrilog")));
        QCOMPARE(ui::dossieraide("HTML"), donnees + QStringLiteral("/HTML"));
        QCOMPARE(ui::dossieraide("HTML/en"), donnees + QStringLiteral("/HTML/en"));
        QCOMPARE(ui::dossieraide("AIDE"), QString()); // a language's folder that is not there
        QCOMPARE(ui::dossieraide(""), QString());
    }

    // F1: the working folder's help page first, else the installed one, else "Absent : ".
    void aide() {
        const QString ici = QDir::currentPath();
        QTemporaryDir travail;
        QDir::setCurrent(travail.path());
        Fmglz->MI_aide->trigger();
        QCOMPARE(utilisateur.aides, QStringList());
        QCOMPARE(utilisateur.messages,
                 QStringList{QStringLiteral("Absent : tavrilog_general.html")});

        ui::fixedossierprogramme(bin);
        Fmglz->MI_aide->trigger();
        QCOMPARE(utilisateur.aides,
                 QStringList{donnees + QStringLiteral("/HTML/tavrilog_general.html")});

        QDir(travail.path()).mkdir(QStringLiteral("HTML"));
        ecris(travail, QStringLiteral("HTML/tavrilog_general.html"), "<p>ici</p>");
        Fmglz->MI_aide->trigger();
        QCOMPARE(utilisateur.aides.size(), 2);
        QCOMPARE(QFileInfo(utilisateur.aides[1]).absoluteFilePath(),
                 QFileInfo(travail.filePath(QStringLiteral("HTML/tavrilog_general.html")))
                     .absoluteFilePath());
        QCOMPARE(utilisateur.messages.size(), 1);
        QDir::setCurrent(ici);
    }

    // With the English file, F1 opens the English page: from a run folder whose HTML is the
    // sources' folder (as scripts/run.sh makes it), and installed, from share/tavrilog/HTML/en.
    void aide_en_anglais() {
        chargelangue(TAVRI_SOURCE "/HTML/tavrilog_en.lng");
        const auto retour = qScopeGuard([ici = QDir::currentPath()] { QDir::setCurrent(ici); });
        QTemporaryDir travail;
        QVERIFY(QFile::link(QStringLiteral(TAVRI_SOURCE "/HTML"),
                            travail.filePath(QStringLiteral("HTML"))));
        QDir::setCurrent(travail.path());
        Fmglz->show();
        QApplication::setActiveWindow(Fmglz);
        QVERIFY(QTest::qWaitForWindowActive(Fmglz));
        QTest::keyClick(Fmglz, Qt::Key_F1);
        Fmglz->hide();
        QCOMPARE(utilisateur.aides.size(), 1);
        const QFileInfo page(utilisateur.aides[0]);
        QCOMPARE(page.canonicalFilePath(),
                 QFileInfo(QStringLiteral(TAVRI_SOURCE "/HTML/en/tavrilog_general.html"))
                     .canonicalFilePath());
        QFile f(page.filePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("<html lang=\"en\">"));

        QDir(travail.path()).remove(QStringLiteral("HTML"));
        ui::fixedossierprogramme(bin);
        Fmglz->MI_aide->trigger();
        QCOMPARE(utilisateur.aides.size(), 2);
        QCOMPARE(utilisateur.aides[1], donnees + QStringLiteral("/HTML/en/tavrilog_general.html"));
        QCOMPARE(utilisateur.messages, QStringList());
    }

    // "Choix de la langue" opens in the installed folder of language files; nowhere special
    // when not installed.
    void choix_de_la_langue() {
        Fmglz->ODchangelangue.nom.clear();
        Fmglz->MI_choixlangue->trigger();
        QCOMPARE(utilisateur.dernierchoix.dossier, QString());
        ui::fixedossierprogramme(bin);
        Fmglz->MI_choixlangue->trigger();
        QCOMPARE(utilisateur.dernierchoix.dossier, donnees);
    }

    // tavrilog-ouvre's files: one measurement window per file with its points; a missing file
    // is reported in its window, as after "Ouvrir", and the next one still opens.
    void ouvre_les_fichiers() {
        QTemporaryDir dossier;
        const std::string a = ecris(dossier, "a.csv", "0;1\n1;2\n2;4\n").toStdString();
        const std::string b = ecris(dossier, "b.tab", "0\t5\n1\t6\n").toStdString();
        const std::string absent = dossier.filePath("absent.csv").toStdString();
        const auto reperes = [] {
            QSet<TFrepere*> r;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<TFrepere*>(w)) r.insert(f);
            return r;
        };
        const QSet<TFrepere*> avant = reperes();
        ouvrefichiers({a, absent, b});
        const QSet<TFrepere*> nouvelles = reperes() - avant;
        QCOMPARE(nouvelles.size(), 3);
        QList<int> points;
        for (TFrepere* f : nouvelles) {
            QVERIFY(f->isVisible());
            points << f->CLSP->dataCount();
        }
        std::sort(points.begin(), points.end());
        QCOMPARE(points, (QList<int>{0, 2, 3}));
        QCOMPARE(Frepere->CLSP->dataCount(), 2); // the last file's window is the current one
        QCOMPARE(utilisateur.messages.size(), 1);
        QVERIFY(utilisateur.messages[0].contains(QStringLiteral("absent.csv")));
        qDeleteAll(nouvelles);
        Frepere = nullptr;
    }
};

QTEST_MAIN(TestInstallation)
#include "test_installation.moc"
