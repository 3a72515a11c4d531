// tavrilog-cli record --publish against a real broker: every point reaches a subscriber with the
// values of the run's own export, through a broker that stops and starts again mid-run, and the
// points a full queue dropped are counted and said.
#include "abonne.h"
#include "broker.h"
#include "charge.h"
#include "dossier.h"
#include "lance.h"
#include "nombres.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <thread>

#include <stdlib.h>
#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;

// A row of the CSV export: its fields as written.
using Rang = std::vector<std::string>;

std::vector<Rang> rangscsv(const std::string& texte) {
    std::vector<Rang> rangs;
    std::size_t debut = texte.find("\r\n"); // after the title line
    if (debut == std::string::npos) return rangs;
    debut += 2;
    for (std::size_t fin; (fin = texte.find("\r\n", debut)) != std::string::npos; debut = fin + 2) {
        const std::string ligne = texte.substr(debut, fin - debut);
        if (ligne.empty()) continue;
        Rang r;
        std::size_t d = 0;
        for (std::size_t f; (f = ligne.find(',', d)) != std::string::npos; d = f + 1)
            r.push_back(ligne.substr(d, f - d));
        r.push_back(ligne.substr(d));
        rangs.push_back(r);
    }
    return rangs;
}

// A received point as the export would write its row: t and each device's value text.
Rang rangrecu(const Messagerecu& m) {
    Rang r{textevaleur(m.t)};
    for (const Voierecue& v : m.voies)
        r.push_back(textevaleur(v.valeur));
    return r;
}

struct Lu {
    std::vector<Messagerecu> points, infos, statuts;
    std::vector<std::chrono::steady_clock::time_point> quandstatut, quandinfo;
    std::uint64_t rejetes = 0;
};

Lu lis(const std::vector<Recu>& recus) {
    Lu lu;
    Comptesreception comptes;
    for (const Recu& r : recus) {
        const auto m = lischarge(r.sujet, r.charge, comptes);
        if (!m) continue;
        if (m->genre == Genremessage::point) lu.points.push_back(*m);
        if (m->genre == Genremessage::info) {
            lu.infos.push_back(*m);
            lu.quandinfo.push_back(r.quand);
        }
        if (m->genre == Genremessage::statut) {
            lu.statuts.push_back(*m);
            lu.quandstatut.push_back(r.quand);
        }
    }
    lu.rejetes = comptes.total();
    return lu;
}

bool terminee(const std::vector<Recu>& recus) {
    const Lu lu = lis(recus);
    return std::any_of(lu.infos.begin(), lu.infos.end(),
                       [](const Messagerecu& m) { return m.terminee; });
}

class Publication : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(broker.enmarche()) << broker.journal();
        dossier.ecris("essai.cfg",
                      std::string("pilotep=") + FIXTURE_COMPTEUR +
                          "\nnumvoiep=0\nchfonctionp=xp*2\npilotes=" + FIXTURE_COMPTEUR +
                          "\nnumvoies=1\nchfonctions=xp\nnbmaxmesures=200\n");
    }
    Resultat record(const std::string& poste, const std::string& intervalle) {
        return lance(TAVRILOG_CLI,
                     {"record", "essai.cfg", "--interval", intervalle, "--csv", "out.csv",
                      "--publish", broker.url(), "--bench", poste},
                     {}, dossier.racine().string());
    }
    Broker broker;
    essai::Dossier dossier{"tavrilog-publication"};
};

TEST_F(Publication, EveryPointInOrderWithTheExportsValues) {
    Abonne abonne(broker.port(), "tavrilog/banc-1/#");
    ASSERT_TRUE(abonne.abonne(10s));
    const Resultat r = record("banc-1", "0.02");
    ASSERT_EQ(r.statut, 0) << r.erreurs;
    ASSERT_TRUE(abonne.attends(terminee, 20s));
    const std::vector<Rang> export_ = rangscsv(dossier.lis("out.csv"));
    ASSERT_EQ(export_.size(), 200u);
    ASSERT_TRUE(abonne.attends(
        [](const std::vector<Recu>& recus) { return lis(recus).points.size() >= 200; }, 20s));
    const Lu lu = lis(abonne.recus());
    EXPECT_EQ(lu.rejetes, 0u);
    ASSERT_EQ(lu.points.size(), 200u);
    for (std::size_t i = 0; i < 200; ++i) {
        EXPECT_EQ(rangrecu(lu.points[i]), export_[i]) << "point " << i;
        ASSERT_EQ(lu.points[i].voies.size(), 2u);
        EXPECT_EQ(lu.points[i].voies[0].voie, "compte");
        EXPECT_EQ(lu.points[i].voies[0].expression, "xp*2");
        EXPECT_EQ(lu.points[i].voies[1].voie, "petit \"guillemet\"");
    }
    // The description at the start and at the end; the bench online, then offline at its end.
    ASSERT_FALSE(lu.infos.empty());
    EXPECT_FALSE(lu.infos.front().terminee);
    EXPECT_TRUE(lu.infos.back().terminee);
    EXPECT_EQ(lu.infos.back().perdus, 0u);
    EXPECT_EQ(lu.infos.back().voies.size(), 2u);
    ASSERT_GE(lu.statuts.size(), 2u);
    EXPECT_TRUE(lu.statuts.front().enligne);
    EXPECT_FALSE(lu.statuts.back().enligne);
    EXPECT_EQ(r.erreurs.find("perdu"), std::string::npos) << r.erreurs;
}

// The broker goes away for 3 s in the middle of a run and comes back with its persistence; a
// subscriber holds a persistent session. `file` is the bench's queue (0: the default).
struct Coupure {
    Resultat resultat;
    std::vector<Rang> export_;
    Lu lu;
    std::chrono::steady_clock::time_point reprise;
};

Coupure coupe(Broker& broker, const essai::Dossier& dossier, const std::string& poste,
              std::size_t file) {
    Coupure c;
    Abonne abonne(broker.port(), "tavrilog/" + poste + "/#", "abonne-" + poste);
    EXPECT_TRUE(abonne.abonne(10s));
    if (file) setenv("TAVRILOG_MQTT_QUEUE", std::to_string(file).c_str(), 1);
    std::thread course([&] {
        c.resultat = lance(TAVRILOG_CLI,
                           {"record", "essai.cfg", "--interval", "0.05", "--csv", "out.csv",
                            "--publish", broker.url(), "--bench", poste},
                           {}, dossier.racine().string());
    });
    const bool debut = abonne.attends(
        [](const std::vector<Recu>& recus) { return lis(recus).points.size() >= 40; }, 20s);
    EXPECT_TRUE(debut);
    broker.arrete();
    // The outage lasts 3 s of the run; the run's own schedule is what the test checks.
    std::this_thread::sleep_for(3s);
    EXPECT_TRUE(broker.redemarre());
    c.reprise = std::chrono::steady_clock::now();
    course.join();
    unsetenv("TAVRILOG_MQTT_QUEUE");
    EXPECT_EQ(c.resultat.statut, 0) << c.resultat.erreurs;
    EXPECT_TRUE(abonne.attends(terminee, 30s));
    c.export_ = rangscsv(dossier.lis("out.csv"));
    const std::size_t attendus = c.export_.size();
    const auto tous = [&](const std::vector<Recu>& recus) {
        const Lu lu = lis(recus);
        std::uint64_t perdus = 0;
        for (const Messagerecu& i : lu.infos)
            if (i.terminee) perdus = i.perdus;
        std::map<std::string, bool> distincts;
        for (const Messagerecu& p : lu.points)
            distincts[textevaleur(p.t)] = true;
        return distincts.size() + perdus >= attendus;
    };
    EXPECT_TRUE(abonne.attends(tous, 30s));
    c.lu = lis(abonne.recus());
    return c;
}

// The points received, duplicates (QoS 1) taken once, each equal to its row of the export.
std::size_t verifiepoints(const Coupure& c) {
    std::map<std::string, Rang> recus;
    for (const Messagerecu& p : c.lu.points) {
        const Rang r = rangrecu(p);
        const auto [place, nouveau] = recus.emplace(r.front(), r);
        if (!nouveau) {
            EXPECT_EQ(place->second, r) << "a duplicate differs";
        }
    }
    std::size_t trouves = 0;
    for (const Rang& rang : c.export_) {
        const auto i = recus.find(rang.front());
        if (i == recus.end()) continue;
        ++trouves;
        EXPECT_EQ(i->second, rang);
    }
    EXPECT_EQ(trouves, recus.size()) << "a point received that the run did not record";
    return trouves;
}

// The run kept its schedule: no gap between two rows much longer than the interval (a run that
// waited for the broker would show a gap of the outage).
void verifiehoraire(const Coupure& c) {
    double avant = 0, ecart = 0;
    for (const Rang& r : c.export_) {
        double t = 0;
        litchampreel(r.front(), t);
        ecart = std::max(ecart, t - avant);
        avant = t;
    }
    EXPECT_LT(ecart, 0.05 + 0.5) << "the run stalled";
}

// Presence and description published again after the restart (the subscriber subscribed once:
// what arrives after the restart was published after it).
void verifierepublication(const Coupure& c) {
    bool enligne = false, description = false;
    for (std::size_t i = 0; i < c.lu.statuts.size(); ++i)
        enligne |= c.lu.statuts[i].enligne && c.lu.quandstatut[i] >= c.reprise;
    for (std::size_t i = 0; i < c.lu.infos.size(); ++i)
        description |= !c.lu.infos[i].terminee && c.lu.quandinfo[i] >= c.reprise;
    EXPECT_TRUE(enligne) << "no \"online\" after the restart";
    EXPECT_TRUE(description) << "no run description after the restart";
}

TEST_F(Publication, BrokerRestartedMidRunLosesNoPoint) {
    const Coupure c = coupe(broker, dossier, "banc-2", 0);
    ASSERT_EQ(c.export_.size(), 200u);
    EXPECT_EQ(verifiepoints(c), 200u);
    ASSERT_FALSE(c.lu.infos.empty());
    EXPECT_TRUE(c.lu.infos.back().terminee);
    EXPECT_EQ(c.lu.infos.back().perdus, 0u);
    EXPECT_EQ(c.resultat.erreurs.find("perdu"), std::string::npos) << c.resultat.erreurs;
    verifiehoraire(c);
    verifierepublication(c);
}

TEST_F(Publication, ASmallQueueDropsCountsAndSays) {
    const Coupure c = coupe(broker, dossier, "banc-3", 5);
    ASSERT_EQ(c.export_.size(), 200u);
    ASSERT_FALSE(c.lu.infos.empty());
    ASSERT_TRUE(c.lu.infos.back().terminee);
    const std::uint64_t perdus = c.lu.infos.back().perdus;
    // 3 s at 0.05 s is some 60 points for a queue of 5.
    EXPECT_GT(perdus, 20u);
    // Every point not dropped was delivered, and the drops are all counted.
    EXPECT_EQ(verifiepoints(c) + perdus, 200u);
    EXPECT_NE(c.resultat.erreurs.find(std::to_string(perdus) + " message(s) perdu(s)"),
              std::string::npos)
        << c.resultat.erreurs;
    verifiehoraire(c);
    verifierepublication(c);
}

// The preferences' password file: one that others may read stops the run before it records
// anything, with its message; the owner's own file lets the run publish.
TEST_F(Publication, APasswordFileOthersMayReadIsRefused) {
    const std::string config = dossier.chemin("config");
    const char* avant = std::getenv("XDG_CONFIG_HOME");
    const std::string ancien = avant ? avant : "";
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    std::filesystem::create_directories(config + "/tavrilog");
    const std::string secret = dossier.ecris("secret", "mot\n");
    dossier.ecris("config/tavrilog/tavrilog.conf",
                  "utilisateur=prof\nfichier_mot_de_passe=" + secret + "\n");
    ::chmod(secret.c_str(), 0644);
    const Resultat refuse = lance(TAVRILOG_CLI,
                                  {"record", "essai.cfg", "--count", "3", "--interval", "0.01",
                                   "--publish", broker.url(), "--bench", "banc-4"},
                                  {}, dossier.racine().string());
    ::chmod(secret.c_str(), 0600);
    Abonne abonne(broker.port(), "tavrilog/banc-4/run/#");
    const bool abonne_ = abonne.abonne(10s);
    const Resultat admis = lance(TAVRILOG_CLI,
                                 {"record", "essai.cfg", "--count", "3", "--interval", "0.01",
                                  "--publish", broker.url(), "--bench", "banc-4"},
                                 {}, dossier.racine().string());
    if (avant)
        ::setenv("XDG_CONFIG_HOME", ancien.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(refuse.statut, 1);
    EXPECT_NE(refuse.erreurs.find("Fichier de mot de passe « " + secret + " » refusé"),
              std::string::npos)
        << refuse.erreurs;
    EXPECT_EQ(refuse.sortie, "");
    ASSERT_TRUE(abonne_);
    EXPECT_EQ(admis.statut, 0) << admis.erreurs;
    // The broker lets anyone in: the user name and password were offered and the points came.
    EXPECT_TRUE(
        abonne.attends([](const std::vector<Recu>& r) { return lis(r).points.size() >= 3; }, 20s));
}

// A broker that asks for a password: the preferences' one is offered and the run is delivered;
// a wrong one is refused, and the refusal is said in the progress line.
TEST(PublicationMotDePasse, OfferedAndARefusalSaid) {
    essai::Dossier dossier{"tavrilog-motdepasse"};
    const std::string comptes = dossier.ecris("passwd", "");
    ASSERT_EQ(lance(MOSQUITTO_PASSWD, {"-b", comptes, "prof", "s3cr3t"}).statut, 0);
    Broker broker("allow_anonymous false\npassword_file " + comptes + "\n");
    ASSERT_TRUE(broker.enmarche()) << broker.journal();
    dossier.ecris("essai.cfg", std::string("pilotep=") + FIXTURE_COMPTEUR +
                                   "\nnumvoiep=0\nchfonctionp=xp\nnbmaxmesures=5\n");
    const std::string config = dossier.chemin("config");
    std::filesystem::create_directories(config + "/tavrilog");
    const std::string secret = dossier.chemin("secret");
    dossier.ecris("config/tavrilog/tavrilog.conf",
                  "utilisateur=prof\nfichier_mot_de_passe=" + secret + "\n");
    const char* avant = std::getenv("XDG_CONFIG_HOME");
    const std::string ancien = avant ? avant : "";
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const auto record = [&](const std::string& mot) {
        dossier.ecris("secret", mot + "\n");
        ::chmod(secret.c_str(), 0600);
        return lance(TAVRILOG_CLI,
                     {"record", "essai.cfg", "--interval", "0.05", "--publish", broker.url(),
                      "--bench", "banc-5"},
                     {}, dossier.racine().string());
    };
    const Resultat bon = record("s3cr3t");
    const Resultat mauvais = record("faux");
    if (avant)
        ::setenv("XDG_CONFIG_HOME", ancien.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(bon.statut, 0) << bon.erreurs;
    EXPECT_EQ(bon.erreurs.find("non remis"), std::string::npos) << bon.erreurs;
    EXPECT_EQ(bon.erreurs.find("refuse"), std::string::npos) << bon.erreurs;
    EXPECT_EQ(mauvais.statut, 0) << mauvais.erreurs; // the run is recorded whatever the broker
    EXPECT_NE(mauvais.erreurs.find("le broker refuse la connexion"), std::string::npos)
        << mauvais.erreurs;
    EXPECT_NE(mauvais.erreurs.find("non remis"), std::string::npos) << mauvais.erreurs;
}

} // namespace
