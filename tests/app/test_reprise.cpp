// Run journals in the program: a window's run journals each tick and its titles, keeps the
// journal after "Stop !" until its points are saved or let go; the start-up question offers the
// orphaned journals back (reopen, keep, discard), never one that a live process holds; and a
// window's run killed with SIGKILL reopens with every point it recorded.
#include "fermerepere.h"
#include "journalcourse.h"
#include "journalrepere.h"
#include "lecturejournal.h"
#include "mesure.h"
#include "outils.h"
#include "reprise.h"
#include "umglz_rep.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <qcustomplot.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::vector<std::string> lignes(const std::string& texte) {
    std::vector<std::string> l;
    std::size_t debut = 0;
    for (std::size_t fin; (fin = texte.find('\n', debut)) != std::string::npos; debut = fin + 1)
        l.push_back(texte.substr(debut, fin - debut));
    return l;
}

std::string lis(const std::string& chemin) {
    std::ifstream f(chemin, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

bool memedouble(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::vector<std::string> chemins() {
    std::vector<std::string> c;
    for (const Journaltrouve& j : journaux(dossierjournaux()))
        c.push_back(j.chemin);
    return c;
}

// An orphaned journal of `n` ticks: its writer is gone.
std::string orphelin(const std::string& titre, int n, int numero) {
    Entetejournal e;
    e.numero = numero;
    e.debut = 1798926929000 + numero;
    e.heure = "21:55:29";
    e.intervalle = 0.5;
    e.nbmax = 100;
    e.avecP = e.avecA = true;
    e.fenetre = "Frepere";
    e.axex = "t(s)";
    e.gauche = "voie 0||xp";
    e.droit = "voie 1||xa";
    e.titrepilote = "Titre deux voies";
    e.nomvoieP = "voie 0";
    e.nomvoieA = "voie 1";
    auto j = Journalcourse::cree(dossierjournaux(), e);
    for (int i = 0; i < n; ++i) {
        Mesure m;
        m.t = 0.5 * i;
        m.avecP = m.avecA = true;
        m.vP = 1.0 / (i + 3);
        m.vA = i;
        j->ajoute(m);
    }
    j->titre("fenetre", titre);
    return j->chemin();
}

// The child of windowRunKilledWithSigkillReopens: a window's run on the sample driver at
// 0.01 s, until it is killed.
int courseenfant(int argc, char** argv) {
    QApplication application(argc, argv);
    branche(P, PCPROBE, 1, "xp/7");
    branche(A, PCPROBE, 2, "xa/3");
    intervalle = 0.01;
    nbmaxmesures = 1000000;
    ui::crochets().saisie = [](const QString&, const QString&, const QString&) {
        return QStringLiteral("Chute libre");
    };
    TFrepere* f = creerepere();
    f->mrep_titregenClick();
    f->demarremesures();
    return QApplication::exec();
}

} // namespace

class TestReprise : public QObject {
    Q_OBJECT
    Utilisateur utilisateur;
    QTemporaryDir dossier;
    QStringList questions;
    QList<QStringList> boutons;
    std::deque<int> reponses;

    // A run of `n` points of P and A on the two-channel fixture, over by the time this returns
    // unless `arret` stops it after its first point.
    QPointer<TFrepere> course(int n, bool arret = false) {
        branche(P, FIXTURE_DEUXVOIES, 0, "xp/3");
        branche(A, FIXTURE_DEUXVOIES, 1, "xa");
        intervalle = 0.01;
        nbmaxmesures = n;
        QPointer<TFrepere> f = creerepere();
        f->demarremesures();
        if (arret) {
            if (!QTest::qWaitFor([&] { return f->tableau.clsp.taille() >= 1; }, 5000))
                qWarning("no point");
            f->mrep_stopClick();
        }
        if (!QTest::qWaitFor([&] { return !f->Timerrepere->isActive(); }, 5000))
            qWarning("the run did not end");
        return f;
    }

    std::string journalde(const TFrepere* f) const {
        return f->journalrepere && f->journalrepere->journal()
                   ? f->journalrepere->journal()->chemin()
                   : std::string();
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
            boutons << b;
            if (reponses.empty()) return static_cast<int>(b.size()) - 1;
            const int r = reponses.front();
            reponses.pop_front();
            return r;
        };
        QVERIFY(dossier.isValid());
        QDir::setCurrent(dossier.path());
        std::error_code e;
        std::filesystem::remove_all(dossierjournaux(), e);
    }
    void cleanup() { detruisreperes(); }

    // A run's journal holds its ticks (the same doubles as its points) and its titles; after the
    // run ends by itself it stays until an export saves every point.
    void runJournalKeptUntilSaved() {
        QPointer<TFrepere> f = course(4);
        const std::string chemin = journalde(f);
        QVERIFY(!chemin.empty());
        ui::crochets().saisie = [](const QString&, const QString&, const QString&) {
            return QStringLiteral("Pendule n°2");
        };
        f->mrep_titreaxeaClick();
        const Journallu j = lisjournalfichier(chemin);
        QVERIFY(!j.faute);
        QCOMPARE(j.ticks.size(), std::size_t{4});
        for (std::size_t i = 0; i < 4; ++i) {
            QVERIFY(memedouble(j.ticks[i].t, f->tableau.clsp[i].x));
            QVERIFY(memedouble(j.ticks[i].vP, f->tableau.clsp[i].y));
            QVERIFY(memedouble(j.ticks[i].vA, f->tableau.clsa[i].y));
        }
        QCOMPARE(j.entete.droit, std::string("Pendule n°2"));
        QCOMPARE(j.entete.gauche, f->titreaxegauche());
        QCOMPARE(chemins(), std::vector<std::string>{chemin});
        QVERIFY(!journaux(dossierjournaux())[0].orphelin); // held by this process

        utilisateur.reponses = {dossier.filePath("serie.csv")};
        f->mrep_regcsvClick();
        QVERIFY(chemins().empty());
    }

    // "Stop !" keeps the journal; closing the window with "close anyway" lets it go, and so
    // does quitting the program with "close anyway"; a window closed with nothing to lose
    // (saved) has none left.
    void journalGoesWhenTheUserLetsTheRunGo() {
        QPointer<TFrepere> f = course(1000, true);
        QVERIFY(!journalde(f).empty());
        QCOMPARE(chemins().size(), std::size_t{1});
        reponses = {1}; // close anyway
        f->close();
        QCOMPARE(questions.size(), 1);
        QVERIFY(chemins().empty());

        QPointer<TFrepere> g = course(3);
        QPointer<TFrepere> h = course(1000, true);
        QCOMPARE(chemins().size(), std::size_t{2});
        reponses = {1};
        QVERIFY(demandesortie(nullptr));
        QCOMPARE(chemins().size(), std::size_t{2}); // not yet: the windows are still there
        detruisreperes();
        QVERIFY(chemins().empty());

        // A program that ends without asking (its windows freed as a crash would leave them)
        // keeps them.
        QPointer<TFrepere> k = course(3);
        detruisreperes();
        QCOMPARE(chemins().size(), std::size_t{1});
    }

    // A FIFO named memo.txt does not freeze a window's run: each tick's log line is refused at
    // once with its message, and the run records every point, journal included.
    void fifoMemoDoesNotFreezeTheRun() {
        const std::string memo = dossier.filePath("memo.txt").toStdString();
        std::filesystem::remove(memo);
        QCOMPARE(::mkfifo(memo.c_str(), 0600), 0);
        QPointer<TFrepere> f = course(3);
        QVERIFY(f && !f->Timerrepere->isActive());
        QCOMPARE(f->tableau.clsp.taille(), std::size_t{3});
        QCOMPARE(lisjournalfichier(journalde(f)).ticks.size(), std::size_t{3});
        QTRY_VERIFY(!utilisateur.messages.isEmpty());
        QVERIFY(utilisateur.messages[0].contains(QStringLiteral("n'est pas un fichier ordinaire")));
        std::filesystem::remove(memo);
    }

    // The start-up question: each orphan named by its titles, start and points; "keep" leaves
    // them, "discard" removes them, "reopen" shows each in a window with its titles and points,
    // not saved, holding its journal until saved or let go. A journal a live process holds is
    // never offered, and with no orphan nothing is asked.
    void startupQuestionReopensKeepsOrDiscards() {
        proposereprise(nullptr);
        QVERIFY(questions.isEmpty());

        // A live process holds one journal.
        const std::string vivant = orphelin("Vivant", 2, 9);
        int tube[2];
        QCOMPARE(::pipe(tube), 0);
        const pid_t enfant = ::fork();
        if (enfant == 0) {
            const int fd = ::open(vivant.c_str(), O_RDONLY);
            ::flock(fd, LOCK_EX);
            char c = 'x';
            if (::write(tube[1], &c, 1) != 1) ::_exit(1);
            ::pause();
            ::_exit(0);
        }
        char c;
        QCOMPARE(::read(tube[0], &c, 1), ssize_t{1});

        const std::string a = orphelin("Chute libre", 3, 1);
        const std::string b = orphelin("Pendule", 5, 2);
        proposereprise(nullptr); // no answer: Escape, keep them
        QCOMPARE(questions.size(), 1);
        QCOMPARE(questions[0], QStringLiteral("Des mesures n'ont pas été sauvées :\n"
                                              "Chute libre / voie 0||xp — %1 — 3 points\n"
                                              "Pendule / voie 0||xp — %2 — 5 points")
                                   .arg(QDateTime::fromMSecsSinceEpoch(1798926929001)
                                            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                        QDateTime::fromMSecsSinceEpoch(1798926929002)
                                            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
        QCOMPARE(boutons[0], (QStringList{"Rouvrir", "Effacer", "Garder pour plus tard"}));
        QCOMPARE(chemins().size(), std::size_t{3});

        reponses = {0};
        proposereprise(nullptr);
        QCOMPARE(questions.size(), 2);
        std::vector<TFrepere*> fenetres;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TFrepere*>(w)) fenetres.push_back(f);
        QCOMPARE(fenetres.size(), std::size_t{2});
        std::sort(fenetres.begin(), fenetres.end(), [](TFrepere* x, TFrepere* y) {
            return x->tableau.clsp.taille() < y->tableau.clsp.taille();
        });
        TFrepere* f = fenetres[0];
        QCOMPARE(f->titrefenetre(), std::string("Chute libre"));
        QCOMPARE(f->windowTitle(), QStringLiteral("Chute libre"));
        QCOMPARE(f->titreaxedroit(), std::string("voie 1||xa"));
        QCOMPARE(f->tableau.clsp.taille(), std::size_t{3});
        QCOMPARE(f->CLSP->dataCount(), 3);
        QCOMPARE(f->CLSA->dataCount(), 3);
        QVERIFY(memedouble(f->tableau.clsp[2].y, 1.0 / 5));
        QVERIFY(f->sauvegarde.aperdre(3)); // not saved
        for (const Journaltrouve& j : journaux(dossierjournaux()))
            QVERIFY(!j.orphelin); // the windows and the live process hold them

        // The reopened window exports as its run's window did.
        utilisateur.reponses = {dossier.filePath("chute.csv")};
        f->mrep_regcsvClick();
        QCOMPARE(lis(dossier.filePath("chute.csv").toStdString()),
                 std::string("Titre deux voies||t(s) ,voie 0||xp,voie 1||xa,Chute libre\r\n"
                             "0,0.333333333333333,0\r\n0.5,0.25,1\r\n1,0.2,2\r\n\r\n"));
        QVERIFY(!std::filesystem::exists(a));
        reponses = {1};
        fenetres[1]->close();
        QVERIFY(!std::filesystem::exists(b));
        QCOMPARE(chemins(), std::vector<std::string>{vivant});

        const std::string d = orphelin("À jeter", 1, 3);
        reponses = {1}; // discard
        proposereprise(nullptr);
        QCOMPARE(questions.size(), 4);
        QVERIFY(!std::filesystem::exists(d));
        QCOMPARE(chemins(), std::vector<std::string>{vivant});

        ::kill(enfant, SIGKILL);
        ::waitpid(enfant, nullptr, 0);
        ::close(tube[0]);
        ::close(tube[1]);
        // Its process gone, it is an orphan. One beyond 30 days is named first, and removed.
        const timeval vieux[2] = {{1, 0}, {1, 0}};
        QCOMPARE(::utimes(vivant.c_str(), vieux), 0);
        reponses = {0, 2};
        proposereprise(nullptr);
        QCOMPARE(questions.size(), 5);
        QVERIFY(questions[4].startsWith(QStringLiteral("Ces mesures jamais sauvées ont plus de "
                                                       "30 jours")));
        QVERIFY(questions[4].contains(QString::fromStdString(vivant)));
        QVERIFY(chemins().empty());
    }

    // A window's run at 0.01 s killed with SIGKILL: its journal holds every tick whose memo.txt
    // line was written, at the line's decimals, and the next start reopens it with its titles
    // and every point of its journal.
    void windowRunKilledWithSigkillReopens() {
        const QString programme = QCoreApplication::applicationFilePath();
        const std::string memo = dossier.filePath("memo.txt").toStdString();
        std::filesystem::remove(memo); // the earlier runs' lines
        const pid_t enfant = ::fork();
        if (enfant == 0) {
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            const std::string p = programme.toStdString();
            ::execl(p.c_str(), p.c_str(), "--course-enfant", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        QVERIFY(QTest::qWaitFor([&] { return lignes(lis(memo)).size() >= 50; }, 20000));
        ::kill(enfant, SIGKILL);
        int statut = 0;
        ::waitpid(enfant, &statut, 0);
        QVERIFY(WIFSIGNALED(statut));

        const std::vector<std::string> liste = chemins();
        QCOMPARE(liste.size(), std::size_t{1});
        const Journallu j = lisjournalfichier(liste[0]);
        QVERIFY(!j.faute);
        QCOMPARE(j.entete.fenetre, std::string("Chute libre"));
        const std::vector<std::string> lm = lignes(lis(memo));
        QVERIFY(j.ticks.size() >= lm.size());
        for (std::size_t i = 0; i < lm.size(); ++i) {
            Mesure m;
            m.t = j.ticks[i].t;
            m.avecP = m.avecA = true;
            m.vP = j.ticks[i].vP;
            m.vA = j.ticks[i].vA;
            QCOMPARE(lm[i] + "\n", lignememo(m));
        }

        reponses = {0};
        proposereprise(nullptr);
        QCOMPARE(questions.size(), 1);
        QVERIFY(questions[0].contains(QStringLiteral("Chute libre / millisecondes||xp/7")));
        TFrepere* f = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* r = qobject_cast<TFrepere*>(w)) f = r;
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QStringLiteral("Chute libre"));
        QCOMPARE(f->tableau.clsp.taille(), j.ticks.size());
        QCOMPARE(f->tableau.clsa.taille(), j.ticks.size());
        QVERIFY(memedouble(f->tableau.clsp[j.ticks.size() - 1].y, j.ticks.back().vP));
    }
};

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--course-enfant") == 0) return courseenfant(argc, argv);
    QApplication application(argc, argv);
    TestReprise t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_reprise.moc"
