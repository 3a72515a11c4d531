// Faults of the file system that hold even for root: a working folder removed under the
// program, a target whose parent is a regular file, a file-size limit reached during a write.
// Each gives the system's message; nothing recorded is lost from the table; no good file is
// left half-written.
#include "mesure.h"
#include "outils.h"
#include "tableau.h"
#include "uconfig.h"
#include "ufichiers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace stress;
namespace fs = std::filesystem;

class FauteFichiers : public ::testing::Test {
protected:
    fs::path dossier;
    void SetUp() override {
        reinitialisetout();
        dossier = essai::creedossier("tavri_fautes");
        branche(P, FIXTURE_TOUTESVOIES, 1, "2*xp+1");
        branche(A, FIXTURE_TOUTESVOIES, 2, "xa");
    }
    void TearDown() override {
        std::error_code e;
        fs::remove_all(dossier, e);
        reinitialisetout();
    }
    std::string ecrit(const std::string& nom, const std::string& contenu) {
        const std::string chemin = (dossier / nom).string();
        ecrisfichier(chemin, contenu);
        return chemin;
    }
    // The names in the folder, to see that no temporary file stayed behind.
    std::vector<std::string> noms() const {
        std::vector<std::string> n;
        for (const auto& e : fs::directory_iterator(dossier))
            n.push_back(e.path().filename().string());
        std::sort(n.begin(), n.end());
        return n;
    }
};

std::string texte(const std::string& chemin) {
    return lisfichier(chemin);
}

// The message of a standard exception thrown by `f`, or "(no fault)".
template <class F> std::string faute(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no fault)";
}

Optionsexport optionsfichier() {
    Optionsexport o;
    o.separateur = ';';
    o.avecA = true;
    return o;
}

// "memo.txt" in a working folder that was removed after the process entered it: each tick
// reports the system's message, and the points stay in the table and its exports.
TEST_F(FauteFichiers, DossierDeTravailSupprime) {
    const fs::path avant = fs::current_path();
    const fs::path travail = dossier / "travail";
    fs::create_directories(travail);
    fs::current_path(travail);
    fs::remove(travail);

    const Course course = demarrecourse(Horloge::now());
    Tableau t;
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(faute([&] { tickmesure(course, t, Horloge::now()); }),
                  messagesysteme("Cannot open file", "memo.txt", ENOENT));
    fs::current_path(avant);

    ASSERT_EQ(t.clsp.taille(), 3u);
    ASSERT_EQ(t.clsa.taille(), 3u);
    const std::string table = texteexport(t, optionsfichier(), {});
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 3);
    const std::string chemin = ecrit("table.csv", table);
    EXPECT_EQ(texte(chemin), table);
}

// A target whose parent is a regular file: the export, the settings and the log each fail with
// the system's message, and the file in the way is untouched.
TEST_F(FauteFichiers, ParentEstUnFichier) {
    const std::string bouchon = ecrit("bouchon", "je suis un fichier\r\n");
    const std::string dessous = bouchon + "/table.csv";
    const std::string message = messagesysteme("Cannot write file", dessous, ENOTDIR);

    const Course course = demarrecourse(Horloge::now());
    Tableau t;
    EXPECT_EQ(faute([&] { tickmesure(course, t, Horloge::now(), bouchon + "/memo.txt"); }),
              messagesysteme("Cannot open file", bouchon + "/memo.txt", ENOTDIR));
    EXPECT_EQ(t.clsp.taille(), 1u);

    EXPECT_EQ(faute([&] { ecrisfichier(dessous, texteexport(t, optionsfichier(), {})); }), message);
    EXPECT_EQ(faute([&] { sauveconfig(bouchon + "/tavrilog.cfg"); }),
              messagesysteme("Cannot write file", bouchon + "/tavrilog.cfg", ENOTDIR));
    EXPECT_EQ(faute([&] { lisfichier(dessous); }),
              messagesysteme("Cannot open file", dessous, ENOTDIR));
    EXPECT_EQ(texte(bouchon), "je suis un fichier\r\n");
    EXPECT_EQ(noms(), std::vector<std::string>{"bouchon"});
    EXPECT_EQ(t.clsp.taille(), 1u);
}

// Runs `f` in a child process whose files may not grow past `limite` bytes, with SIGXFSZ
// ignored so that a write past the limit fails with EFBIG. Answers the fault `f` met.
template <class F> std::string souslimite(rlim_t limite, F&& f) {
    int tube[2];
    if (::pipe(tube) != 0) return "(no pipe)";
    const pid_t enfant = ::fork();
    if (enfant == 0) {
        ::close(tube[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit r { limite, limite };
        std::string m = ::setrlimit(RLIMIT_FSIZE, &r) == 0 ? faute(f) : "(no limit)";
        ssize_t ecrits = ::write(tube[1], m.data(), m.size());
        ::_exit(ecrits == static_cast<ssize_t>(m.size()) ? 0 : 1);
    }
    ::close(tube[1]);
    std::string m;
    char tampon[4096];
    for (ssize_t n; (n = ::read(tube[0], tampon, sizeof tampon)) > 0;)
        m.append(tampon, static_cast<std::size_t>(n));
    ::close(tube[0]);
    int statut = 0;
    ::waitpid(enfant, &statut, 0);
    return WIFEXITED(statut) && WEXITSTATUS(statut) == 0 ? m : "(child failed) " + m;
}

// An export larger than the file-size limit: the system's message, the old file whole, no
// temporary file left; the table is the parent's and keeps every point.
TEST_F(FauteFichiers, LimiteDeTailleDuranteUnExport) {
    Tableau t;
    for (int n = 0; n < 20000; ++n) {
        t.clsp.ajoute(0.1 * n, 2 * n + 1);
        t.clsa.ajoute(0.1 * n, n);
    }
    const std::string table = texteexport(t, optionsfichier(), {});
    ASSERT_GT(table.size(), std::size_t{200000});

    const std::string ancien = "t;P;A\r\n1;3;2\r\n";
    const std::string chemin = ecrit("table.csv", ancien);
    EXPECT_EQ(souslimite(65536, [&] { ecrisfichier(chemin, table); }),
              messagesysteme("Cannot write file", chemin, EFBIG));
    EXPECT_EQ(texte(chemin), ancien);
    EXPECT_EQ(noms(), std::vector<std::string>{"table.csv"});
    EXPECT_EQ(t.clsp.taille(), 20000u);

    // A new file is not created at all.
    const std::string neuf = (dossier / "neuf.csv").string();
    EXPECT_EQ(souslimite(65536, [&] { ecrisfichier(neuf, table); }),
              messagesysteme("Cannot write file", neuf, EFBIG));
    EXPECT_FALSE(fs::exists(neuf));

    // Under the limit the same write goes through.
    EXPECT_EQ(souslimite(table.size() + 1, [&] { ecrisfichier(chemin, table); }), "(no fault)");
    EXPECT_EQ(texte(chemin), table);
}

// The log reaches the limit in the middle of a line: the tick reports, its points stay in the
// table, and the log keeps whole lines only.
TEST_F(FauteFichiers, LimiteDeTailleDuJournal) {
    const std::string memo = (dossier / "memo.txt").string();
    const Course course = demarrecourse(Horloge::now());
    Tableau t;
    tickmesure(course, t, Horloge::now(), memo);
    const std::string ligne = texte(memo);
    ASSERT_TRUE(ligne.ends_with(";\r\n")) << ligne;

    const std::string m = souslimite(ligne.size() + 10, [&] {
        Tableau enfant;
        tickmesure(course, enfant, Horloge::now(), memo);
        if (enfant.clsp.taille() != 1) throw std::logic_error("point lost");
    });
    EXPECT_EQ(m, messagesysteme("Cannot write file", memo, EFBIG));
    EXPECT_EQ(texte(memo).size(), ligne.size());
}

} // namespace
