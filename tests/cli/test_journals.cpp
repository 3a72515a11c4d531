// The journals of the companion's runs through the built program: a run killed with SIGKILL
// leaves a journal with every tick it recorded, value for value; a run that ends cleanly takes
// its journal along; `journals` lists and converts them; and the file faults of its log: a
// file-size limit, a FIFO in place of memo.txt.
#include "journalcourse.h"
#include "lecturejournal.h"
#include "mesure.h"
#include "nombres.h"
#include "preferences.h"

#include "dossier.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

std::vector<std::string> lignes(const std::string& texte) {
    std::vector<std::string> l;
    std::size_t debut = 0;
    for (std::size_t fin; (fin = texte.find('\n', debut)) != std::string::npos; debut = fin + 1)
        l.push_back(texte.substr(debut, fin - debut));
    return l; // a last line without its end is left out
}

std::vector<std::string> champs(const std::string& ligne, char separateur) {
    std::vector<std::string> c;
    std::stringstream s(ligne);
    for (std::string champ; std::getline(s, champ, separateur);)
        c.push_back(champ);
    return c;
}

// The companion started in `dossier`, its outputs collected through pipes (a file-size limit
// does not apply to them), under a file-size limit of `limite` bytes when not 0.
class Companion {
public:
    Companion(const essai::Dossier& dossier, const std::vector<std::string>& arguments,
              rlim_t limite = 0) {
        int out[2], err[2];
        if (::pipe(out) != 0 || ::pipe(err) != 0) std::abort();
        pid = ::fork();
        if (pid == 0) {
            if (::chdir(dossier.racine().c_str()) != 0) ::_exit(126);
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            for (int fd : {out[0], out[1], err[0], err[1]})
                ::close(fd);
            if (limite) {
                const rlimit r{limite, limite};
                ::setrlimit(RLIMIT_FSIZE, &r);
            }
            std::vector<char*> argv{const_cast<char*>(TAVRILOG_CLI)};
            for (const std::string& a : arguments)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(TAVRILOG_CLI, argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        lecteurs[0] = std::thread([this, fd = out[0]] { draine(fd, textes[0]); });
        lecteurs[1] = std::thread([this, fd = err[0]] { draine(fd, textes[1]); });
    }
    ~Companion() {
        if (statut == -2) attends();
        for (std::thread& t : lecteurs)
            if (t.joinable()) t.join();
    }
    std::string sortie() const { return texte(0); }
    std::string erreurs() const { return texte(1); }
    // The exit status (128 + signal), or -1 when it did not end within `delai` (it is then
    // killed). Its outputs are whole once it returns.
    int attends(std::chrono::milliseconds delai = 20s) {
        const auto fin = std::chrono::steady_clock::now() + delai;
        int s = 0;
        while (::waitpid(pid, &s, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > fin) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &s, 0);
                statut = -1;
                return statut;
            }
            std::this_thread::sleep_for(5ms);
        }
        for (std::thread& t : lecteurs)
            if (t.joinable()) t.join();
        statut = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
        return statut;
    }
    // Waits until standard output holds `n` whole rows.
    bool attendslignes(std::size_t n) const {
        const auto fin = std::chrono::steady_clock::now() + 20s;
        while (lignes(sortie()).size() < n) {
            if (std::chrono::steady_clock::now() > fin) return false;
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }
    pid_t pid = -1;

private:
    void draine(int fd, std::string& cible) {
        char tampon[4096];
        for (ssize_t n; (n = ::read(fd, tampon, sizeof tampon)) > 0;) {
            std::lock_guard garde(mutex);
            cible.append(tampon, static_cast<std::size_t>(n));
        }
        ::close(fd);
    }
    std::string texte(int i) const {
        std::lock_guard garde(mutex);
        return textes[i];
    }
    mutable std::mutex mutex;
    std::string textes[2];
    std::thread lecteurs[2];
    int statut = -2;
};

class Journaux : public ::testing::Test {
protected:
    essai::Dossier dossier{"tavri_cli_journaux"};
    void SetUp() override {
        std::error_code e;
        std::filesystem::remove_all(dossierjournaux(), e);
        std::filesystem::remove_all(std::filesystem::path(fichierpreferences()).parent_path(), e);
        // Two devices of the sample driver with values of many digits: the milliseconds of the
        // clock over 7, the seconds over 3.
        dossier.ecris("course.cfg", std::string("pilotep=") + PCPROBE +
                                        "\nnumvoiep=1\nchfonctionp=xp/7\npilotea=" + PCPROBE +
                                        "\nnumvoiea=2\nchfonctiona=xa/3\nnbmaxmesures=100000\n"
                                        "intervalle=0.01\n");
    }
    std::vector<Journaltrouve> trouves() const { return journaux(dossierjournaux()); }
};

// A run killed with SIGKILL in the middle: its journal, an orphan, holds every tick it printed
// and every memo.txt line it wrote, value for value, and `journals` lists and converts it.
TEST_F(Journaux, KilledRunLeavesEveryTickInItsJournal) {
    Companion c(dossier, {"record", "course.cfg"});
    ASSERT_TRUE(c.attendslignes(40));
    ::kill(c.pid, SIGKILL);
    ASSERT_EQ(c.attends(), 128 + SIGKILL);

    const std::vector<Journaltrouve> liste = trouves();
    ASSERT_EQ(liste.size(), 1u);
    EXPECT_TRUE(liste[0].orphelin);
    const Journallu j = lisjournalfichier(liste[0].chemin);
    EXPECT_FALSE(j.faute) << j.faute->what();
    EXPECT_EQ(j.entete.gauche, "millisecondes||xp/7");
    EXPECT_EQ(j.entete.chfonctionA, "xa/3");
    EXPECT_EQ(j.entete.intervalle, 0.01);

    // Printed rows (value texts of 15 digits) and memo.txt lines (3 and 5 decimals): each is a
    // tick of the journal, in order, and the journal has them all.
    const std::vector<std::string> rangs = lignes(c.sortie());
    ASSERT_GE(j.ticks.size(), rangs.size());
    for (std::size_t i = 0; i < rangs.size(); ++i) {
        const Tickjournal& t = j.ticks[i];
        EXPECT_EQ(rangs[i], textevaleur(t.t) + "\t" + textevaleur(t.vP) + "\t" + textevaleur(t.vA))
            << i;
    }
    const std::string memo = dossier.lis("memo.txt");
    std::vector<std::string> lignesmemo = lignes(memo);
    ASSERT_GE(lignesmemo.size(), rangs.size() - 1);
    ASSERT_GE(j.ticks.size(), lignesmemo.size());
    for (std::size_t i = 0; i < lignesmemo.size(); ++i) {
        Mesure m;
        m.t = j.ticks[i].t;
        m.avecP = m.avecA = true;
        m.vP = j.ticks[i].vP;
        m.vA = j.ticks[i].vA;
        EXPECT_EQ(lignesmemo[i] + "\n", lignememo(m)) << i;
    }

    // Listed as an orphan with its points; converted as "Sauver CSV (.,)" writes a run.
    const std::string nom = std::filesystem::path(liste[0].chemin).filename().string();
    Companion l(dossier, {"journals"});
    ASSERT_EQ(l.attends(), 0);
    const std::vector<std::string> listees = lignes(l.sortie());
    ASSERT_EQ(listees.size(), 1u);
    const std::vector<std::string> c4 = champs(listees[0], '\t');
    ASSERT_EQ(c4.size(), 5u);
    EXPECT_EQ(c4[0], nom);
    EXPECT_EQ(c4[1], "orphan");
    EXPECT_EQ(c4[3], std::to_string(j.ticks.size()));
    EXPECT_EQ(c4[4], "Frepere");

    Companion v(dossier, {"journals", "--csv", nom, "serie.csv"});
    ASSERT_EQ(v.attends(), 0) << v.erreurs();
    const std::vector<std::string> csv = lignes(dossier.lis("serie.csv"));
    ASSERT_EQ(csv.size(), j.ticks.size() + 2); // the title line, the rows, one more CR LF
    EXPECT_EQ(csv[0], "Système PC||t(s) ,millisecondes||xp/7,secondes dans min||xa/3,Frepere\r");
    EXPECT_EQ(csv[1], textevaleur(j.ticks[0].t) + "," + textevaleur(j.ticks[0].vP) + "," +
                          textevaleur(j.ticks[0].vA) + "\r");
    EXPECT_TRUE(std::filesystem::exists(liste[0].chemin)); // converting keeps it

    Companion mauvais(dossier, {"journals", "--csv", "absent.journal", "x.csv"});
    EXPECT_EQ(mauvais.attends(), 1);
    Companion usage(dossier, {"journals", "--frob"});
    EXPECT_EQ(usage.attends(), 2);
}

// A run that ends (its count reached, or SIGTERM) with its rows printed and its files written
// takes its journal along; with "journaux=non" in the preferences none is ever written.
TEST_F(Journaux, CleanEndRemovesItAndPreferencesTurnItOff) {
    Companion fin(dossier, {"record", "course.cfg", "--count", "5", "--csv", "a.csv"});
    ASSERT_EQ(fin.attends(), 0) << fin.erreurs();
    EXPECT_TRUE(trouves().empty());
    EXPECT_TRUE(std::filesystem::is_directory(dossierjournaux())); // it was there

    std::filesystem::create_directories(std::filesystem::path(fichierpreferences()).parent_path());
    std::ofstream(fichierpreferences()) << "# no journals\njournaux = non\n";
    std::filesystem::remove_all(dossierjournaux());
    Companion c(dossier, {"record", "course.cfg"});
    ASSERT_TRUE(c.attendslignes(10));
    ::kill(c.pid, SIGKILL);
    c.attends();
    EXPECT_FALSE(std::filesystem::exists(dossierjournaux()));
}

// Under a file-size limit the log's write fails with "File too large" instead of killing the
// companion: memo.txt keeps whole lines, the fault is reported, the run goes on to its end, and a
// table too large for the limit is not written, leaving no temporary file.
TEST_F(Journaux, FileSizeLimitFailsTheWriteInsteadOfKilling) {
    Companion c(
        dossier,
        {"record", "course.cfg", "--count", "150", "--interval", "0.001", "--csv", "serie.csv"},
        3000);
    ASSERT_EQ(c.attends(), 1) << c.erreurs();
    EXPECT_EQ(lignes(c.sortie()).size(), 150u); // every row recorded
    const std::string memo = dossier.lis("memo.txt");
    ASSERT_FALSE(memo.empty());
    EXPECT_LE(memo.size(), 3000u);
    EXPECT_TRUE(memo.ends_with("\r\n"));
    for (const std::string& l : lignes(memo))
        EXPECT_EQ(champs(l, ';').size(), 4u) << l; // t, P, A, then the CR after the last ';'
    const std::string erreurs = c.erreurs();
    EXPECT_NE(erreurs.find("memo.txt"), std::string::npos) << erreurs;
    EXPECT_NE(erreurs.find("File too large"), std::string::npos) << erreurs;
    EXPECT_NE(erreurs.find("serie.csv"), std::string::npos) << erreurs;
    EXPECT_FALSE(std::filesystem::exists(dossier.chemin("serie.csv")));
    for (const auto& e : std::filesystem::directory_iterator(dossier.racine()))
        EXPECT_FALSE(e.path().filename().string().starts_with(".")) << e.path();
    // The journal met the limit too: its lines are whole, and it is kept (the table was not
    // written).
    const std::vector<Journaltrouve> liste = trouves();
    ASSERT_EQ(liste.size(), 1u);
    const Journallu j = lisjournalfichier(liste[0].chemin);
    EXPECT_FALSE(j.faute);
    EXPECT_GT(j.ticks.size(), 10u);
}

// A FIFO named memo.txt is refused at once at every tick, with its message: the run neither
// waits for a reader nor stops.
TEST_F(Journaux, FifoMemoIsRefusedAtOnce) {
    ASSERT_EQ(::mkfifo(dossier.chemin("memo.txt").c_str(), 0600), 0);
    Companion c(dossier, {"record", "course.cfg", "--count", "3", "--interval", "0.02"});
    ASSERT_EQ(c.attends(10s), 0) << "the run hung on the FIFO";
    EXPECT_EQ(lignes(c.sortie()).size(), 3u);
    const std::string erreurs = c.erreurs();
    std::size_t n = 0;
    for (std::size_t i = 0;
         (i = erreurs.find("n'est pas un fichier ordinaire", i)) != std::string::npos; ++i)
        ++n;
    EXPECT_GE(n, 3u) << erreurs;

    // The same with a reader holding the FIFO open: still refused, nothing written to it.
    const int lecteur = ::open(dossier.chemin("memo.txt").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(lecteur, 0);
    Companion d(dossier, {"record", "course.cfg", "--count", "2", "--interval", "0.02"});
    EXPECT_EQ(d.attends(10s), 0);
    char octet;
    EXPECT_LE(::read(lecteur, &octet, 1), 0);
    ::close(lecteur);
}

} // namespace
