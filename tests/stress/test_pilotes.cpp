// Misbehaving drivers through the program's own binding, a run's tick and the command-line
// companion: no crash, no endless list, and a run goes on or stops with a clear fault.
#include "lance.h"
#include "mesure.h"
#include "outils.h"
#include "uconfig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace stress;
namespace fs = std::filesystem;

const std::string nonnumerique = "The driver answered a value that is not a number";

// A scratch working folder for the tick's log, left on destruction.
struct Dossier : essai::Dossier {
    Dossier() : essai::Dossier("tavri_stress") {}
    std::string memo() const { return chemin("memo.txt"); }
};

class PiloteDeviant : public ::testing::Test {
protected:
    void SetUp() override { reinitialisetout(); }
    void TearDown() override { reinitialisetout(); }
};

// What each driver gives through the binding, for each kind of slot.
struct CasListes {
    const char* nom;
    const char* fichier;
    std::size_t entrees, sortiesanalogiques, sortiesbinaires;
    std::size_t longueurnom; // of every listed name
};

TEST_F(PiloteDeviant, ListesBorneesEtNomsCopies) {
    const CasListes cas[] = {
        {"every channel named", FIXTURE_TOUTESVOIES, voiesmax, voiesmax, voiesmax, 0},
        {"1 MB names", STRESS_GEANTS, voiesmax, voiesmax, voiesmax, nommax},
        {"non-numbers", STRESS_NONNOMBRES, 4, 4, 0, 0},
        {"null texts", STRESS_NULS, 0, 0, 0, 0},
        {"nothing exported", FIXTURE_VIDE, 0, 0, 0, 0},
    };
    for (const CasListes& c : cas) {
        SCOPED_TRACE(c.nom);
        Tpilote mesure(Genre::mesure), analogique(Genre::analogique), binaire(Genre::binaire);
        chargepilote(mesure, c.fichier);
        chargepilote(analogique, c.fichier);
        chargepilote(binaire, c.fichier);
        EXPECT_NE(mesure.hpilote, nullptr);
        const auto entrees = listevoies(mesure);
        EXPECT_EQ(entrees.size(), c.entrees);
        EXPECT_EQ(listevoies(analogique).size(), c.sortiesanalogiques);
        EXPECT_EQ(listevoies(binaire).size(), c.sortiesbinaires);
        for (const std::string& n : entrees) {
            ASSERT_LE(n.size(), nommax);
            if (c.longueurnom) {
                ASSERT_EQ(n.size(), c.longueurnom);
            }
        }
        // The binary outputs dialog asks for eight names whatever the driver says.
        for (int voie = 0; voie < 8; ++voie)
            EXPECT_LE(nomvoie(binaire, voie).size(), nommax);
    }
}

// A null text reads as the empty text everywhere the program takes one.
TEST_F(PiloteDeviant, TexteNulLuVide) {
    Tpilote p(Genre::mesure);
    chargepilote(p, STRESS_NULS);
    ASSERT_NE(p.fdetail, nullptr);
    ASSERT_NE(p.ftitre, nullptr);
    EXPECT_EQ(detailde(p), "");
    EXPECT_EQ(titrede(p), "");
    EXPECT_EQ(nomvoie(p, 0), "");
    EXPECT_EQ(calibre(p, "qlsj"), "");
}

// 1 MB description and title are cut like the names.
TEST_F(PiloteDeviant, TextesGeants) {
    Tpilote p(Genre::mesure);
    chargepilote(p, STRESS_GEANTS);
    EXPECT_EQ(detailde(p).size(), nommax);
    EXPECT_EQ(titrede(p).size(), nommax);
    EXPECT_EQ(nomvoie(p, 123456).size(), nommax);
}

TEST_F(PiloteDeviant, ValeursBrutesRenduesTellesQuelles) {
    branche(P, STRESS_NONNOMBRES, 0, "xp");
    EXPECT_TRUE(std::isnan(lirexP()));
    const double attendues[] = {INFINITY, -INFINITY, -777};
    for (int voie = 1; voie <= 3; ++voie) {
        P.numvoie = voie;
        EXPECT_EQ(lirexP(), attendues[voie - 1]);
    }
}

// A run's tick on each driver: a value that is not a number stops the tick with a clear fault
// and no point, no log line; the run goes on at the next tick.
struct CasTick {
    const char* nom;
    const char* fichier;
    int voie;
    const char* expression;
    bool enregistre;
    double valeur;
};

TEST_F(PiloteDeviant, TickDeMesure) {
    const CasTick cas[] = {
        {"NaN", STRESS_NONNOMBRES, 0, "2*xp+1", false, 0},
        {"+inf", STRESS_NONNOMBRES, 1, "2*xp+1", false, 0},
        {"-inf", STRESS_NONNOMBRES, 2, "xp", false, 0},
        {"-777", STRESS_NONNOMBRES, 3, "2*xp+1", true, -1553},
        {"NaN not asked for", STRESS_NONNOMBRES, 0, "3", true, 3},
        {"null texts", STRESS_NULS, 0, "2*xp+1", true, 11},
        {"1 MB names", STRESS_GEANTS, 7, "2*xp+1", true, 3},
        {"nothing exported", FIXTURE_VIDE, 0, "2*xp+1", true, 1},
    };
    for (const CasTick& c : cas) {
        SCOPED_TRACE(c.nom);
        reinitialisetout();
        Dossier d;
        branche(P, c.fichier, c.voie, c.expression);
        branche(A, FIXTURE_TOUTESVOIES, 2, "xa");
        nbmaxmesures = 3;
        const Course course = demarrecourse(Horloge::now());
        Tableau t;
        if (c.enregistre) {
            EXPECT_TRUE(tickmesure(course, t, Horloge::now(), d.memo()));
            ASSERT_EQ(t.clsp.taille(), 1u);
            EXPECT_EQ(t.clsp[0].y, c.valeur);
            EXPECT_EQ(t.clsa[0].y, 2);
            EXPECT_TRUE(fs::exists(d.memo()));
        } else {
            // P gets no point and a blank field; A, live, keeps its point.
            try {
                tickmesure(course, t, Horloge::now(), d.memo());
                ADD_FAILURE() << "no fault";
            } catch (const std::domain_error& e) {
                EXPECT_TRUE(std::string(e.what()).starts_with(nonnumerique)) << e.what();
            }
            EXPECT_EQ(t.clsp.taille(), 0u);
            EXPECT_EQ(t.clsa.taille(), 1u);
            ASSERT_TRUE(fs::exists(d.memo()));
            // The driver recovers: the run records at the next tick.
            P.numvoie = 3;
            EXPECT_TRUE(tickmesure(course, t, Horloge::now(), d.memo()));
            EXPECT_EQ(t.clsp.taille(), 1u);
        }
    }
}

// The run's title texts on drivers with null and huge texts.
TEST_F(PiloteDeviant, EntetesDeCourse) {
    branche(P, STRESS_NULS, 0, "xp");
    branche(A, STRESS_GEANTS, 3, "xa");
    branche(S, FIXTURE_VIDE, 0, "xs");
    Entetes e;
    entetesdecourse(e);
    EXPECT_EQ(e.nomvoieP, "");
    EXPECT_EQ(e.titrepilote, "");
    EXPECT_EQ(e.axegauche, "||xp");
    EXPECT_EQ(e.nomvoieA.size(), nommax);
    EXPECT_EQ(e.nomvoieS, "");
}

// The 200 ms driver: it is called once per device that reads it, and not at all by a device
// that is out of use or has no channel.
TEST_F(PiloteDeviant, PiloteLentAppeleSeulementParQuiLeLit) {
    Tpilote p(Genre::mesure);
    int avant = appelslents();
    chargepilote(p, STRESS_LENT);
    EXPECT_EQ(appelslents(), avant); // binding calls nothing
    EXPECT_EQ(listevoies(p),
              (std::vector<std::string>{"lente 0", "lente 1", "lente 2", "lente 3"}));
    EXPECT_EQ(appelslents(), avant + 5);

    Dossier d;
    branche(P, FIXTURE_TOUTESVOIES, 4, "xp");
    branche(A, STRESS_LENT, -1, "xa"); // in use, no channel
    branche(S, STRESS_LENT, 2, "xs");
    S.utilise = false;
    const Course course = demarrecourse(Horloge::now());
    Tableau t;
    avant = appelslents();
    EXPECT_TRUE(tickmesure(course, t, Horloge::now(), d.memo()));
    EXPECT_EQ(appelslents(), avant);
    EXPECT_EQ(t.clsp[0].y, 4);

    S.utilise = true;
    EXPECT_TRUE(tickmesure(course, t, Horloge::now(), d.memo()));
    EXPECT_EQ(appelslents(), avant + 1);
    EXPECT_EQ(t.clss[0].y, 12);
    EXPECT_EQ(t.clsp[1].y, 4);
}

// tavrilog-cli driver on each: it ends, with a bounded report.
struct CasCli {
    const char* nom;
    const char* fichier;
    int statut;
    std::vector<std::string> lignes;
};

TEST(CliPiloteDeviant, DecritSansFin) {
    const CasCli cas[] = {
        {"every channel named",
         FIXTURE_TOUTESVOIES,
         0,
         {"analog inputs: 256\n", "  255 voie 255 = 255\n", "analog outputs: 256\n",
          "  7 voie 7\n"}},
        {"1 MB names",
         STRESS_GEANTS,
         0,
         {"analog inputs: 256\n", "analog outputs: 256\n", "serves binary outputs: yes\n"}},
        {"non-numbers",
         STRESS_NONNOMBRES,
         0,
         {"analog inputs: 4\n", "  0 nan = NAN\n", "  1 +inf = INF\n", "  2 -inf = -INF\n",
          "  3 -777 = -777\n"}},
        {"null texts",
         STRESS_NULS,
         0,
         {"title: \n", "detail: \n", "analog inputs: 0\n", "  0 (absent)\n", "calibrable: yes\n"}},
        {"200 ms per call",
         STRESS_LENT,
         0,
         {"title: lent\n", "analog inputs: 4\n", "  3 lente 3 = 13\n"}},
        {"nothing exported",
         FIXTURE_VIDE,
         1,
         {"loaded: yes\n", "analog inputs: 0\n", "entry points: 0 of 83 exported\n"}},
    };
    for (const CasCli& c : cas) {
        SCOPED_TRACE(c.nom);
        const Resultat r = lance(TAVRILOG_CLI, {"driver", c.fichier});
        EXPECT_EQ(r.statut, c.statut) << r.erreurs;
        // 512 names of at most 4 KB and a few lines.
        EXPECT_LT(r.sortie.size(), std::size_t{3} << 20);
        for (const std::string& l : c.lignes)
            EXPECT_NE(r.sortie.find(l), std::string::npos) << l;
    }
}

} // namespace
