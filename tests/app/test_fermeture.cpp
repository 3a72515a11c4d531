// Closing measurement windows and the program with recorded points in no file, and a run's
// progress line, through the seams.
#include "demarrage.h"
#include "ligneprogression.h"
#include "nombres.h"
#include "outils.h"
#include "ulangue.h"
#include "umglz.h"
#include "umglz_rep.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <qcustomplot.h>

#include <algorithm>
#include <memory>

class TestFermeture : public QObject {
    Q_OBJECT
    Utilisateur utilisateur;
    QTemporaryDir dossier;
    QStringList questions;    // the texts asked
    QStringList boutons;      // the buttons of the last question
    std::deque<int> reponses; // the answers to give, in turn
    Deuxvoies deuxvoies;

    // A run of `n` points of P on the two-channel fixture, over by the time this returns.
    QPointer<TFrepere> course(int n, const char* titre = nullptr) {
        branche(P, FIXTURE_DEUXVOIES, 0, "xp");
        intervalle = 0.02;
        nbmaxmesures = n;
        QPointer<TFrepere> f = creerepere();
        if (titre) {
            ui::crochets().saisie = [titre](const QString&, const QString&, const QString&) {
                return QString::fromUtf8(titre);
            };
            f->mrep_titregenClick();
        }
        f->demarremesures();
        if (!QTest::qWaitFor([&] { return !f->Timerrepere->isActive(); }, 5000))
            qWarning("the run did not end");
        return f;
    }

    static QString heure(const TFrepere* f) {
        return f->heuredebut.toString(QStringLiteral("HH:mm:ss"));
    }

    QPointer<TFrepere> importe() {
        QPointer<TFrepere> f = creerepere();
        f->importe(ecris(dossier, "import.csv", "0;1\n1;2\n2;4\n").toStdString());
        return f;
    }

private slots:
    void init() {
        reinitialisetout();
        utilisateur = {};
        utilisateur.installe();
        questions.clear();
        boutons.clear();
        reponses.clear();
        ui::crochets().question = [this](const QString& texte, const QStringList& b) {
            questions << texte;
            boutons = b;
            if (reponses.empty()) return 2;
            const int r = reponses.front();
            reponses.pop_front();
            return r;
        };
        QVERIFY(dossier.isValid());
        QDir::setCurrent(dossier.path()); // the runs' memo.txt lands here
        deuxvoies.fixe(0, 1.5);
    }
    void cleanup() { detruisreperes(); }

    // Each answer of a window's question: cancel keeps it, "close anyway" lets it go, "save"
    // writes the CSV export through its chooser and closes, unless the chooser is cancelled.
    void windowAsksBeforeLosingARun() {
        QPointer<TFrepere> f = course(3);
        f->close(); // no answer given: cancel
        QCOMPARE(questions.size(), 1);
        QCOMPARE(questions[0], QStringLiteral("Des points enregistrés ne sont sauvés dans aucun "
                                              "fichier :\nFrepere — fenêtre %2 — %1 — 3 points")
                                   .arg(f->heuredebut.toString(QStringLiteral("HH:mm:ss")))
                                   .arg(f->numero));
        QCOMPARE(boutons, (QStringList{"Sauver", "Fermer quand même", "Annuler"}));
        QVERIFY(f && f->isVisible());

        reponses = {0}; // save, but the chooser is cancelled
        f->close();
        QCOMPARE(questions.size(), 2);
        QCOMPARE(utilisateur.dernierchoix.filtre, QStringLiteral("Fichier CSV|*.csv"));
        QVERIFY(f && f->isVisible());

        const QString csv = dossier.filePath("serie.csv");
        reponses = {0};
        utilisateur.reponses = {csv};
        f->close();
        QCOMPARE(questions.size(), 3);
        QVERIFY(!f->isVisible());
        QTRY_VERIFY(!f);
        QFile fichier(csv);
        QVERIFY(fichier.open(QIODevice::ReadOnly));
        QCOMPARE(fichier.readAll().count("\r\n"), 1 + 3 + 1); // titles, rows, the final CR LF

        QPointer<TFrepere> g = course(2);
        reponses = {1};
        g->close();
        QCOMPARE(questions.size(), 4);
        QTRY_VERIFY(!g);
        QVERIFY(utilisateur.messages.isEmpty());
    }

    // No question for an import, a run with nothing recorded, or a run saved to a file since its
    // last point; the clipboard saves nothing. A run that records again after its export asks.
    void noQuestionWithNothingToLose() {
        QPointer<TFrepere> importee = importe();
        QCOMPARE(importee->CLSP->dataCount(), 3);
        importee->close();
        QTRY_VERIFY(!importee);

        QPointer<TFrepere> vide = course(0);
        vide->close();
        QTRY_VERIFY(!vide);

        QPointer<TFrepere> copiee = course(2);
        copiee->mrep_copietabpointClick();
        copiee->close();
        QCOMPARE(questions.size(), 1);
        QVERIFY(copiee->isVisible());
        utilisateur.reponses = {dossier.filePath("serie.tab")};
        copiee->mrep_regtabpointClick();
        copiee->close();
        QCOMPARE(questions.size(), 1);
        QTRY_VERIFY(!copiee);

        // A longer run, exported while it records: the points after the export ask, and "close
        // anyway" hides the window while its run goes on to its end.
        branche(P, FIXTURE_DEUXVOIES, 0, "xp");
        intervalle = 0.02;
        nbmaxmesures = 12;
        QPointer<TFrepere> longue = creerepere();
        longue->demarremesures();
        QTRY_VERIFY_WITH_TIMEOUT(longue->CLSP->dataCount() >= 2, 5000);
        utilisateur.reponses = {dossier.filePath("debut.csv")};
        longue->mrep_regcsvClick();
        const int exportes = longue->CLSP->dataCount();
        QTRY_VERIFY_WITH_TIMEOUT(longue->CLSP->dataCount() > exportes, 5000);
        reponses = {1};
        longue->close();
        QCOMPARE(questions.size(), 2);
        QVERIFY(questions[1].endsWith(QStringLiteral(" points")));
        QVERIFY(!longue->isVisible());
        QVERIFY(longue->Timerrepere->isActive() || longue->CLSP->dataCount() == 12);
        QTRY_VERIFY_WITH_TIMEOUT(!longue, 5000); // freed once its run is over
        QCOMPARE(questions.size(), 2);
        QVERIFY(utilisateur.messages.isEmpty());
    }

    // The main window asks once for every window that would lose points, listing their titles.
    void quitAsksOnceForAllWindows() {
        TFmglz principale;
        principale.show();
        QSignalSpy ferme(&principale, &TFmglz::ferme);
        QPointer<TFrepere> a = course(2, "Série A");
        QPointer<TFrepere> b = course(3, "Série B");
        QPointer<TFrepere> importee = importe();
        QPointer<TFrepere> sauvee = course(2, "Sauvée");
        utilisateur.reponses = {dossier.filePath("sauvee.csv")};
        sauvee->mrep_regcsvClick();

        principale.close(); // cancel
        QCOMPARE(questions.size(), 1);
        const QString question = questions[0];
        QVERIFY2(question.startsWith(QStringLiteral("Des points enregistrés ne sont sauvés dans "
                                                    "aucun fichier :\n")),
                 qPrintable(question));
        QVERIFY(question.contains(
            QStringLiteral("\nSérie A — fenêtre %2 — %1 — 2 points").arg(heure(a)).arg(a->numero)));
        QVERIFY(question.contains(
            QStringLiteral("\nSérie B — fenêtre %2 — %1 — 3 points").arg(heure(b)).arg(b->numero)));
        QCOMPARE(question.count(QLatin1Char('\n')), 2);
        QVERIFY(principale.isVisible());
        QCOMPARE(ferme.count(), 0);

        // "save": the first chooser answers, the second is cancelled: the program stays.
        reponses = {0};
        utilisateur.reponses = {dossier.filePath("premiere.csv")};
        principale.close();
        QCOMPARE(questions.size(), 2);
        QCOMPARE(ferme.count(), 0);
        QVERIFY(principale.isVisible());
        QVERIFY(QFile::exists(dossier.filePath("premiere.csv")));

        // The window saved just now asks no more; the other is saved at the next "save".
        reponses = {0};
        utilisateur.reponses = {dossier.filePath("seconde.csv")};
        principale.close();
        QCOMPARE(questions.size(), 3);
        QCOMPARE(questions[2].count(QLatin1Char('\n')), 1);
        QCOMPARE(ferme.count(), 1);
        QVERIFY(QFile::exists(dossier.filePath("seconde.csv")));
        // The application then closes its windows: none asks again.
        for (TFrepere* f : {a.data(), b.data(), importee.data(), sauvee.data()})
            QVERIFY(f->close());
        QCOMPARE(questions.size(), 3);
        detruisreperes();
        QVERIFY(!a && !b && !importee && !sauvee);
        QVERIFY(utilisateur.messages.isEmpty());
    }

    void quitCloseAnywayAndNothingToAsk() {
        {
            TFmglz principale;
            principale.show();
            QSignalSpy ferme(&principale, &TFmglz::ferme);
            QPointer<TFrepere> importee = importe();
            principale.close();
            QCOMPARE(questions.size(), 0);
            QCOMPARE(ferme.count(), 1);
            detruisreperes();
        }
        TFmglz principale;
        principale.show();
        QSignalSpy ferme(&principale, &TFmglz::ferme);
        QPointer<TFrepere> a = course(2);
        reponses = {1};
        principale.close();
        QCOMPARE(questions.size(), 1);
        QCOMPARE(ferme.count(), 1);
        QVERIFY(a->close());
        QCOMPARE(questions.size(), 1);
        QVERIFY(utilisateur.dernierchoix.filtre.isEmpty()); // no chooser opened
    }

    // Windows of the same title are told apart by their number, in the question and in the title
    // of the chooser that "save" opens for each, even for runs started within the same second.
    void quitQuestionTellsWindowsApart() {
        TFmglz principale;
        principale.show();
        // Both runs start within the same second.
        QTime maintenant(14, 5, 9);
        ui::crochets().heure = [&maintenant] { return maintenant; };
        QPointer<TFrepere> a = course(2);
        QPointer<TFrepere> b = course(2);
        QCOMPARE(b->numero, a->numero + 1);
        QStringList titres;
        ui::crochets().choix = [&titres](const ui::Choix& c) {
            titres << c.titre;
            return QString(); // cancelled: the program stays
        };
        reponses = {0};
        principale.close();
        QCOMPARE(questions.size(), 1);
        const auto attendues = [&](const QString& ligne) {
            QStringList l{ligne.arg(a->numero).arg(heure(a)), ligne.arg(b->numero).arg(heure(b))};
            l.sort();
            return l;
        };
        const auto lignes = [&](qsizetype i) {
            QStringList l = questions[i].split(QLatin1Char('\n')).mid(1);
            l.sort();
            return l;
        };
        QCOMPARE(lignes(0), attendues(QStringLiteral("Frepere — fenêtre %1 — %2 — 2 points")));
        // The first chooser, cancelled, names the first window of the question.
        QCOMPARE(titres, QStringList{questions[0].split(QLatin1Char('\n'))[1]});
        QVERIFY(principale.isVisible());

        // In English.
        chargelangue(TAVRI_SOURCE "/HTML/tavrilog_en.lng");
        reponses = {2};
        principale.close();
        QCOMPARE(lignes(1), attendues(QStringLiteral("Frepere — window %1 — %2 — 2 points")));
        reponses = {1};
        QVERIFY(principale.close());
    }

    // The first measurement window opens at its design position, each later one a step right
    // and down from the last, within the screen; with none shown, the design position again.
    void windowsCascadeWithinTheScreen() {
        QList<QPointer<TFrepere>> fenetres;
        for (int i = 0; i < 8; ++i) {
            fenetres << importe();
            QVERIFY(QTest::qWaitForWindowExposed(fenetres.last()));
        }
        QCOMPARE(fenetres[0]->pos(), QPoint(328, 220));
        const QRect ecran = fenetres[0]->screen()->availableGeometry();
        for (qsizetype i = 1; i < fenetres.size(); ++i) {
            const QPoint p = fenetres[i]->pos(), avant = fenetres[i - 1]->pos();
            QVERIFY2(ecran.contains(fenetres[i]->frameGeometry()),
                     qPrintable(QStringLiteral("%1: %2,%3").arg(i).arg(p.x()).arg(p.y())));
            QVERIFY(p != avant);
            // A step right and down, or back to the screen's left or top edge.
            QVERIFY(p.x() == avant.x() + 30 || p.x() == ecran.left());
            QVERIFY(p.y() == avant.y() + 30 || p.y() == ecran.top());
        }
        for (const QPointer<TFrepere>& f : fenetres)
            f->close();
        QTRY_VERIFY(std::all_of(fenetres.begin(), fenetres.end(), [](auto& f) { return !f; }));
        QPointer<TFrepere> seule = importe();
        QCOMPARE(seule->pos(), QPoint(328, 220));
    }

    // The line below the chart: points of nbmax, elapsed time, intervals in the regional
    // decimal mark; a failing tick's fault until a tick succeeds; nothing for an import.
    void progressLine() {
        fixeseparateurdecimal(',');
        QPointer<TFrepere> f = course(3);
        f->resize(500, 400);
        QVERIFY(f->progression->isVisible());
        QTRY_COMPARE(f->progression->geometry().top(), f->Chart1->geometry().bottom() + 1);
        QCOMPARE(f->progression->height(), 24);
        const QString texte = f->progression->text();
        QVERIFY2(
            texte.startsWith(QStringLiteral("3 / 3 points · 0:00 · intervalle 0,02 s (moyen 0,0")),
            qPrintable(texte));
        QCOMPARE(f->progression->progression().ticks(), 3u);
        reponses = {1};
        f->close();

        // A fault shows in the line beside its box, and goes at the next tick that succeeds.
        branche(P, FIXTURE_DEUXVOIES, 0, "xp/xa");
        nbmaxmesures = 1000;
        QPointer<TFrepere> g = creerepere();
        g->demarremesures();
        QTRY_VERIFY_WITH_TIMEOUT(!utilisateur.messages.isEmpty(), 5000);
        const QString faute = utilisateur.messages.first();
        QTRY_VERIFY_WITH_TIMEOUT(g->progression->progression().ticks() >= 2, 5000);
        QVERIFY2(g->progression->text().startsWith(QStringLiteral("0 / 1000 points · ")),
                 qPrintable(g->progression->text()));
        QVERIFY2(g->progression->text().endsWith(QStringLiteral(" · Erreur : ") + faute),
                 qPrintable(g->progression->text()));
        P.chfonction = "xp";
        QTRY_VERIFY_WITH_TIMEOUT(g->CLSP->dataCount() >= 1, 5000);
        QVERIFY2(!g->progression->text().contains(QStringLiteral("Erreur")),
                 qPrintable(g->progression->text()));
        g->mrep_stopClick();
        QCOMPARE(utilisateur.messages.size(), 1);

        QPointer<TFrepere> importee = importe();
        QVERIFY(!importee->progression->isVisible());
    }
};

QTEST_MAIN(TestFermeture)
#include "test_fermeture.moc"
