// The classroom in the windows, against a real broker: the "Postes de la classe" window lists two
// publishing benches with their values and shows the one that goes offline so; a measurement
// window's run and the live display are published through the program's one client and reach a
// subscriber; a settings file is saved byte for byte as before with a broker in the preferences.
#include "abonne.h"
#include "branche.h"
#include "broker.h"
#include "charge.h"
#include "dossier.h"
#include "ecoute.h"
#include "posteclasse.h"
#include "postesclasse.h"
#include "preferences.h"
#include "publieur.h"
#include "reglagesclasse.h"
#include "seams.h"
#include "uconfig.h"
#include "umglz.h"
#include "umglz_rep.h"
#include "uvariables.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QtTest>

#include <cmath>
#include <memory>

#include <stdlib.h>
#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

// The row of `poste` in the window's list, null when it has none.
QTreeWidgetItem* ligne(const Fpostes& f, const QString& poste) {
    for (int i = 0; i < f.liste->topLevelItemCount(); ++i)
        if (f.liste->topLevelItem(i)->text(0) == poste) return f.liste->topLevelItem(i);
    return nullptr;
}

QString colonne(const Fpostes& f, const QString& poste, int c) {
    const QTreeWidgetItem* l = ligne(f, poste);
    return l ? l->text(c) : QStringLiteral("<none>");
}

} // namespace

class TestClasse : public QObject {
    Q_OBJECT
    Broker broker;
    essai::Dossier dossier{"tavrilog-classe"};

private slots:
    void initTestCase() {
        QVERIFY2(broker.enmarche(), broker.journal().c_str());
        // The preferences are read once per process: this test's, with the broker.
        const std::string config = dossier.chemin("config");
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        QDir().mkpath(QString::fromStdString(config + "/tavrilog"));
        dossier.ecris("config/tavrilog/tavrilog.conf",
                      "# classroom\nbroker=" + broker.url() + "\nposte=fenetre-1\n");
        QDir::setCurrent(QString::fromStdString(dossier.racine().string()));
        QCOMPARE(QString::fromStdString(demarreposte()), QString());
        QVERIFY(posteclasse());
    }
    void cleanupTestCase() { termineposte(); }

    void twoBenchesAppearAndOneGoesOffline() {
        Reglagesecoute r;
        r.adresse = broker.url();
        Fpostes fenetre(&r);
        fenetre.show();
        Publieur banc1({broker.url(), "banc-1", {}, 1000, {}});
        Publieur banc2({broker.url(), "banc-2", {}, 1000, {}});
        Descriptioncourse d;
        d.course = "20270102T213800Z-2";
        d.appareils = {{"P", "tension", "xp"}, {"A", "courant", "xa*2"}};
        d.intervalle = 0.1;
        banc2.ouvre(d);
        QTimer publie;
        double n = 0;
        connect(&publie, &QTimer::timeout, [&] {
            n += 1;
            banc1.publielive(chargepoint(n, {{"P", "temperature", "xp"}}, {{21.5, {}}}));
            banc2.publiepoint(
                d.course, chargepoint(n, d.appareils, {{1.25, {}}, {std::nan(""), "débranché"}}));
        });
        publie.start(100);
        QTRY_COMPARE_WITH_TIMEOUT(colonne(fenetre, "banc-1", 3),
                                  QStringLiteral("temperature : 21.500"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(colonne(fenetre, "banc-2", 3),
                                  QStringLiteral("tension : 1.250  ||  courant : — (débranché)"),
                                  10000);
        QCOMPARE(colonne(fenetre, "banc-1", 1), QStringLiteral("en ligne"));
        QCOMPARE(colonne(fenetre, "banc-1", 2), QStringLiteral("non"));
        QCOMPARE(colonne(fenetre, "banc-2", 2), QStringLiteral("oui"));
        QVERIFY(fenetre.etat->text().startsWith(QStringLiteral("Connecté au broker")));
        // banc-1 ends: offline, and its last value is no longer shown as current.
        publie.stop();
        banc1.termine(2s);
        QTRY_COMPARE_WITH_TIMEOUT(colonne(fenetre, "banc-1", 1), QStringLiteral("hors ligne"),
                                  10000);
        QCOMPARE(colonne(fenetre, "banc-1", 3), QStringLiteral("temperature : —"));
        QCOMPARE(colonne(fenetre, "banc-2", 1), QStringLiteral("en ligne"));
        // banc-2's run ends: no longer recording.
        d.terminee = true;
        banc2.ferme(d);
        QTRY_COMPARE_WITH_TIMEOUT(colonne(fenetre, "banc-2", 2), QStringLiteral("non"), 10000);
    }

    // A bench that stops publishing without a word (its program hangs) is not shown with its last
    // value for ever.
    void aSilentBenchsValueIsNotShownAsCurrent() {
        Fpostes fenetre(nullptr);
        QCOMPARE(fenetre.etat->text().startsWith(QStringLiteral("Aucun broker")), true);
        Messagerecu m;
        m.genre = Genremessage::live;
        m.poste = "muet";
        m.voies = {{"P", "v", "xp", 3.0, {}}};
        fenetre.recois(m, std::chrono::steady_clock::now() - 6s);
        fenetre.actualise();
        QCOMPARE(colonne(fenetre, "muet", 3), QStringLiteral("v : —"));
        fenetre.recois(m, std::chrono::steady_clock::now());
        fenetre.actualise();
        QCOMPARE(colonne(fenetre, "muet", 3), QStringLiteral("v : 3.000"));
    }

    void theWindowsRunAndLiveDisplayArePublished() {
        Abonne abonne(broker.port(), "tavrilog/fenetre-1/#");
        QVERIFY(abonne.abonne(10s));
        reinitialisetout();
        essai::branche(P, FIXTURE_DEUXVOIES, 0, "xp*2");
        intervalle = 0.05;
        nbmaxmesures = 20;
        QPointer<TFrepere> f = creerepere();
        f->demarremesures();
        QTRY_VERIFY_WITH_TIMEOUT(!f->Timerrepere->isActive(), 10000);
        const auto lus = [](const std::vector<Recu>& recus) {
            std::vector<Messagerecu> l;
            Comptesreception c;
            for (const Recu& r : recus)
                if (auto m = lischarge(r.sujet, r.charge, c)) l.push_back(*m);
            return l;
        };
        QVERIFY(abonne.attends(
            [&](const std::vector<Recu>& r) {
                const auto l = lus(r);
                return std::any_of(l.begin(), l.end(), [](const Messagerecu& m) {
                    return m.genre == Genremessage::info && m.terminee;
                });
            },
            10s));
        std::vector<double> temps;
        std::string course;
        for (const Messagerecu& m : lus(abonne.recus()))
            if (m.genre == Genremessage::point) {
                temps.push_back(m.t);
                course = m.course;
                QCOMPARE(m.voies.size(), std::size_t{1});
                QCOMPARE(m.voies[0].expression, std::string("xp*2"));
            }
        // Every point of the run, in order, with the table's times; its name ends with the
        // window's number.
        QCOMPARE(temps.size(), f->tableau.clsp.taille());
        for (std::size_t i = 0; i < temps.size(); ++i)
            QCOMPARE(temps[i], f->tableau.clsp[i].x);
        QVERIFY(course.ends_with("Z-" + std::to_string(f->numero)));
        // The live display's values.
        delaibandeau = 0;
        {
            TFmglz principale;
            principale.show();
            // The event loop turns meanwhile: the display's timer publishes.
            const auto live = [&] {
                const std::vector<Recu> r = abonne.recus();
                for (const Recu& x : r) {
                    Comptesreception c;
                    const auto m = lischarge(x.sujet, x.charge, c);
                    if (m && m->genre == Genremessage::live && m->voies.size() == 1 &&
                        m->voies[0].expression == "xp*2")
                        return true;
                }
                return false;
            };
            QTRY_VERIFY_WITH_TIMEOUT(live(), 10000);
            principale.IdleTimer1->stop();
        }
        delete f.data();
    }

    // A window freed while its run records (the program ends) leaves its run's retained
    // description "ended" with the points published, never "recording" for ever.
    void aRunFreedMidwayEnds() {
        Abonne abonne(broker.port(), "tavrilog/fenetre-1/run/+/info");
        QVERIFY(abonne.abonne(10s));
        reinitialisetout();
        essai::branche(P, FIXTURE_DEUXVOIES, 0, "xp");
        intervalle = 0.05;
        nbmaxmesures = 100000;
        QPointer<TFrepere> f = creerepere();
        f->demarremesures();
        QTRY_VERIFY_WITH_TIMEOUT(f->tableau.clsp.taille() >= 3, 10000);
        // This window's run (an earlier test's ended run is retained on the same filter).
        const std::string numero = "Z-" + std::to_string(f->numero);
        delete f.data();
        const auto fin = [&](const std::vector<Recu>& r) {
            for (const Recu& x : r) {
                Comptesreception c;
                const auto m = lischarge(x.sujet, x.charge, c);
                if (m && m->terminee && m->course.ends_with(numero)) return true;
            }
            return false;
        };
        QVERIFY(abonne.attends(fin, 10s));
    }

    // The broker's keys are preferences: a settings file saved with a broker set is the same,
    // byte for byte, as before.
    void settingsFilesHoldNoBrokerKey() {
        reinitialisetout();
        essai::branche(P, FIXTURE_DEUXVOIES, 1, "xp+1");
        sauveconfig(dossier.chemin("avant.cfg"));
        const std::string avant = dossier.lis("avant.cfg");
        reinitialisetout();
        chargeconfig(dossier.chemin("avant.cfg"));
        sauveconfig(dossier.chemin("apres.cfg"));
        QCOMPARE(dossier.lis("apres.cfg"), avant);
        QVERIFY(avant.find("broker") == std::string::npos);
        QVERIFY(avant.find("fenetre-1") == std::string::npos);
    }

    // The dialog writes its keys into tavrilog.conf and keeps the other lines; a password file
    // that others may read is refused and nothing is written.
    void theDialogWritesThePreferences() {
        const std::string conf = dossier.chemin("config/tavrilog/tavrilog.conf");
        const std::string avant = dossier.lis("config/tavrilog/tavrilog.conf");
        const std::string secret = dossier.ecris("secret", "mot\n");
        ::chmod(secret.c_str(), 0644);
        ui::crochets().message = [](const QString&) {};
        Freglagesclasse d;
        QCOMPARE(d.broker->text(), QString::fromStdString(broker.url()));
        QCOMPARE(d.poste->text(), QStringLiteral("fenetre-1"));
        d.utilisateur->setText(QStringLiteral("prof"));
        d.motdepasse->setText(QString::fromStdString(secret));
        QVERIFY(!d.enregistre());
        QCOMPARE(dossier.lis("config/tavrilog/tavrilog.conf"), avant);
        ::chmod(secret.c_str(), 0600);
        d.poste->setText(QStringLiteral("banc/3"));
        QVERIFY(!d.enregistre());
        d.poste->setText(QStringLiteral("banc 3"));
        QVERIFY(d.enregistre());
        const Preferences p = Preferences::defichier(conf);
        QCOMPARE(p.texte(cleposte).value_or(""), std::string("banc 3"));
        QCOMPARE(p.texte(cleutilisateur).value_or(""), std::string("prof"));
        QCOMPARE(p.texte(clemotdepasse).value_or(""), secret);
        QCOMPARE(p.texte(clebroker).value_or(""), broker.url());
        QVERIFY(dossier.lis("config/tavrilog/tavrilog.conf").starts_with("# classroom\n"));
        ui::reinitialisecrochets();
    }
};

QTEST_MAIN(TestClasse)
#include "test_classe.moc"
