// A run's journal: what it writes reads back as the same doubles and titles, a journal cut or
// damaged anywhere reads as far as it is good, the lock tells a live run from an orphan, and the
// preferences file's reader.
#include "journalcourse.h"
#include "lecturejournal.h"
#include "preferences.h"

#include "dossier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr double rien = std::numeric_limits<double>::quiet_NaN();

Entetejournal entete() {
    Entetejournal e;
    e.numero = 3;
    e.debut = 1798926929782;
    e.heure = "21:55:29";
    e.intervalle = 0.01;
    e.nbmax = 1000;
    e.avecP = e.avecA = e.avecS = true;
    e.fenetre = "Chute libre\\n n°2";
    e.axex = "t(s)";
    e.gauche = "voie 1||2*xp";
    e.droit = "ligne\nsuivante\r";
    e.titrepilote = "Système PC";
    e.nomvoieP = "millisecondes";
    e.chfonctionS = "xs*12";
    e.piloteP = "/usr/lib/pcprobe.so";
    e.numvoieP = 1;
    return e;
}

Mesure mesure(double t, double p, double a, double s) {
    Mesure m;
    m.t = t;
    m.avecP = m.avecA = m.avecS = true;
    m.vP = p;
    m.vA = a;
    m.vS = s;
    return m;
}

// Values whose shortest text needs all 17 digits, tiny and huge ones, signs, infinities.
const std::vector<Mesure> mesures = {
    mesure(0.1, 0.1 + 0.2, -1.0 / 3, 2.0 / 3),
    mesure(0.2, 5e-324, 1.7976931348623157e308, -0.0),
    mesure(0.30000000000000004, rien, 123456789012345678.0,
           std::numeric_limits<double>::infinity()),
    mesure(1e-7, 3.0, rien, rien),
};

bool memedouble(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

std::string texte(const std::vector<Mesure>& ms, const Entetejournal& e = entete()) {
    std::string s = texteentete(e);
    for (const Mesure& m : ms)
        ajoutelignejournal(s, e, m);
    return s;
}

void memestick(const Journallu& j, std::size_t n) {
    ASSERT_EQ(j.ticks.size(), n);
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_TRUE(memedouble(j.ticks[i].t, mesures[i].t)) << i;
        EXPECT_TRUE(memedouble(j.ticks[i].vP, mesures[i].vP)) << i;
        EXPECT_TRUE(memedouble(j.ticks[i].vA, mesures[i].vA)) << i;
        EXPECT_TRUE(memedouble(j.ticks[i].vS, mesures[i].vS)) << i;
    }
}

class Journal : public ::testing::Test {
protected:
    essai::Dossier dossier{"tavri_journal"};
    std::string runs = dossier.chemin("etat/tavrilog/runs");
};

// A journal written by the writer, with title records after some ticks, reads back as its header,
// its last titles and the very doubles of every tick (an empty field for no point).
TEST_F(Journal, ReadsBackTheSameDoublesAndTheLastTitles) {
    std::string chemin;
    {
        auto j = Journalcourse::cree(runs, entete());
        chemin = j->chemin();
        ASSERT_TRUE(j->ajoute(mesures[0]));
        ASSERT_TRUE(j->titre("fenetre", "Nouveau\ntitre"));
        for (std::size_t i = 1; i < mesures.size(); ++i)
            ASSERT_TRUE(j->ajoute(mesures[i]));
        ASSERT_TRUE(j->titre("gauche", "gauche 2"));
        EXPECT_EQ(j->lignes(), mesures.size());
    }
    const Journallu lu = lisjournalfichier(chemin);
    EXPECT_FALSE(lu.faute) << lu.faute->what();
    memestick(lu, mesures.size());
    Entetejournal attendu = entete();
    attendu.fenetre = "Nouveau\ntitre";
    attendu.gauche = "gauche 2";
    EXPECT_EQ(lu.entete, attendu);

    // The file and its folder are the user's alone; the name says the start and the window.
    struct stat etat {};
    ASSERT_EQ(::stat(chemin.c_str(), &etat), 0);
    EXPECT_EQ(etat.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(runs.c_str(), &etat), 0);
    EXPECT_EQ(etat.st_mode & 0777, 0700u);
    EXPECT_TRUE(std::filesystem::path(chemin).filename().string().ends_with("-f3.journal"));

    // The table of a reopened run: a tick without a value leaves its series without a point.
    Tableau t;
    remplistableau(lu, t);
    EXPECT_EQ(t.clsp.taille(), 3u);
    EXPECT_EQ(t.clsa.taille(), 3u);
    EXPECT_EQ(t.clss.taille(), 3u);
    EXPECT_TRUE(memedouble(t.clsp[2].y, 3.0));
}

// A journal cut at any byte of its last line (a power cut in the middle of a write) reads back
// to its last whole line, with the message that says where; a cut within the header gives no
// point and a message.
TEST_F(Journal, CutAtEveryByteReadsToTheLastWholeLine) {
    const std::string entier = texte(mesures);
    const std::size_t debutderniere = entier.rfind('\n', entier.size() - 2) + 1;
    for (std::size_t n = debutderniere; n < entier.size(); ++n) {
        const Journallu lu = lisjournal(std::string_view(entier).substr(0, n), "j");
        memestick(lu, mesures.size() - 1);
        if (n > debutderniere) {
            ASSERT_TRUE(lu.faute) << n;
            EXPECT_EQ(lu.faute->code(), "journal_coupe");
        }
    }
    memestick(lisjournal(entier), mesures.size());
    const std::size_t finentete = texteentete(entete()).size();
    for (std::size_t n = 0; n < finentete; ++n) {
        const Journallu lu = lisjournal(std::string_view(entier).substr(0, n), "j");
        EXPECT_TRUE(lu.ticks.empty());
        if (n > 0) {
            EXPECT_TRUE(lu.faute) << n;
        }
    }
}

// Damaged journals: each reads the ticks before the damage, with its message.
TEST_F(Journal, DamagedJournalsReadAsFarAsTheyAreGood) {
    const std::string entier = texte(mesures);
    const std::string entetetexte = texteentete(entete());
    const std::string deux = texte({mesures[0], mesures[1]});
    struct Cas {
        std::string nom, contenu, code;
        std::size_t ticks;
    };
    const std::vector<Cas> cas = {
        {"not a journal", "t;P\n1;2\n", "journal_entete", 0},
        {"damaged header value",
         std::string(entier).replace(entier.find("nbmax=1000"), 10, "nbmax=x"), "journal_entete",
         0},
        {"newer version with an unknown key",
         "tavrilog-journal 2\nnouveau=1\n" + entier.substr(entier.find('\n') + 1),
         "journal_version", mesures.size()},
        {"line of garbage after two ticks",
         deux + "0.5;abc;;\n" + texte({mesures[2]}).substr(entetetexte.size()), "journal_coupe", 2},
        {"one field too many", deux + "0.5;1;2;3;4\n", "journal_coupe", 2},
        {"one field too few", deux + "0.5;1;2\n", "journal_coupe", 2},
        {"a NUL byte in a line", deux + std::string("0.5;1\0;2;3\n", 11), "journal_coupe", 2},
    };
    for (const Cas& c : cas) {
        const Journallu lu = lisjournal(c.contenu, "j");
        ASSERT_TRUE(lu.faute) << c.nom;
        EXPECT_EQ(lu.faute->code(), c.code) << c.nom;
        EXPECT_EQ(lu.ticks.size(), c.ticks) << c.nom;
    }
    // Random bytes in place of each byte of a journal never crash the reader.
    std::mt19937 alea(7);
    for (int i = 0; i < 2000; ++i) {
        std::string s = entier;
        for (int k = 0; k < 3; ++k)
            s[alea() % s.size()] = static_cast<char>(alea());
        const Journallu lu = lisjournal(s, "j");
        EXPECT_LE(lu.ticks.size(), mesures.size());
    }
}

// A journal this process holds is not an orphan; once closed it is, and its lock can be taken;
// once removed it is gone. A FIFO in the folder is passed over at once.
TEST_F(Journal, LockTellsALiveRunFromAnOrphan) {
    auto j = Journalcourse::cree(runs, entete());
    ASSERT_EQ(::mkfifo((runs + "/tube.journal").c_str(), 0600), 0);
    std::vector<Journaltrouve> liste = journaux(runs);
    ASSERT_EQ(liste.size(), 1u);
    EXPECT_FALSE(liste[0].orphelin);
    EXPECT_EQ(prendverrou(j->chemin()), -1);
    const std::string chemin = j->chemin();
    j.reset();
    liste = journaux(runs);
    ASSERT_EQ(liste.size(), 1u);
    EXPECT_TRUE(liste[0].orphelin);

    // Taken over, it takes later titles; removed, it is gone.
    const int fd = prendverrou(chemin);
    ASSERT_GE(fd, 0);
    auto repris = Journalcourse::reprend(chemin, fd, entete());
    EXPECT_FALSE(journaux(runs)[0].orphelin);
    ASSERT_TRUE(repris->titre("droit", "après"));
    EXPECT_EQ(lisjournalfichier(chemin).entete.droit, "après");
    repris->supprime();
    EXPECT_FALSE(std::filesystem::exists(chemin));
    EXPECT_TRUE(journaux(runs).empty());
    EXPECT_TRUE(journaux(dossier.chemin("absent")).empty());
}

// The bound on what is kept: the orphans older than the days, and the oldest beyond the total.
TEST_F(Journal, BoundNamesTheOldestOrphans) {
    const std::int64_t jour = 86400, maintenant = 100 * jour;
    const std::vector<Journaltrouve> tous = {
        {"a", 10, maintenant - 40 * jour, true},  // too old
        {"b", 600, maintenant - 2 * jour, true},  // beyond the total with c and d
        {"c", 10, maintenant - 40 * jour, false}, // too old, but a live run's
        {"d", 500, maintenant - jour, true},      {"e", 400, maintenant, true},
    };
    std::vector<std::string> noms;
    for (const Journaltrouve& j : journauxenexces(tous, maintenant, 30, 1000))
        noms.push_back(j.chemin);
    EXPECT_EQ(noms, (std::vector<std::string>{"a", "b"}));
}

// The preferences file: key=value lines, blanks and comments, typed readers, unknown keys kept
// for whoever asks; the folders from the base-directory variables, a relative value ignored.
TEST(Preferences, ReadsKeysAndFolders) {
    const Preferences p =
        Preferences::detexte("# comment\r\n journaux = non \nbroker=mqtt://salle\n"
                             "nombre=-12\nreel=2.5\nsans egal\n=vide\r"
                             "oui=ON\nnombre2=12x\n");
    EXPECT_FALSE(p.booleen("journaux", true));
    EXPECT_TRUE(p.booleen("oui", false));
    EXPECT_TRUE(p.booleen("absent", true));
    EXPECT_TRUE(p.booleen("broker", true)); // not a yes-or-no: the default
    EXPECT_EQ(p.texte("broker"), "mqtt://salle");
    EXPECT_EQ(p.entier("nombre", 0), -12);
    EXPECT_EQ(p.entier("nombre2", 5), 5);
    EXPECT_EQ(p.reel("reel", 0), 2.5);
    EXPECT_FALSE(p.texte("sans egal"));
    EXPECT_FALSE(p.texte(""));

    essai::Dossier d{"tavri_prefs"};
    EXPECT_FALSE(Preferences::defichier(d.chemin("absent.conf")).faute);
    ASSERT_EQ(::mkfifo(d.chemin("tube.conf").c_str(), 0600), 0);
    const Preferences tube = Preferences::defichier(d.chemin("tube.conf")); // never waited on
    ASSERT_TRUE(tube.faute);
    EXPECT_EQ(tube.faute->code(), "fichier_pasordinaire");
    EXPECT_TRUE(tube.booleen("journaux", true));
    EXPECT_EQ(Preferences::defichier(d.ecris("p.conf", "journaux=0\n")).booleen("journaux", true),
              false);

    const std::string etat = std::getenv("XDG_STATE_HOME"), config = std::getenv("XDG_CONFIG_HOME");
    const std::string maison = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", "/maison", 1);
    ::setenv("XDG_STATE_HOME", "relatif/etat", 1);
    ::setenv("XDG_CONFIG_HOME", "/abs/config", 1);
    EXPECT_EQ(dossieretat(), "/maison/.local/state/tavrilog");
    EXPECT_EQ(dossierjournaux(), "/maison/.local/state/tavrilog/runs");
    EXPECT_EQ(fichierpreferences(), "/abs/config/tavrilog/tavrilog.conf");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(dossierconfiguration(), "/maison/.config/tavrilog");
    ::setenv("HOME", maison.c_str(), 1);
    ::setenv("XDG_STATE_HOME", etat.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
}

} // namespace
