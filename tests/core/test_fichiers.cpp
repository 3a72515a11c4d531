// The file helpers when the system refuses part of a write.
#include "dossier.h"
#include "uconfig.h"
#include "ufichiers.h"
#include "ulangue.h"
#include "uvariables.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs `f` in a child whose files may not grow past `limite` bytes (SIGXFSZ ignored, so that a
// write past it fails with EFBIG); answers the message of what `f` threw, or "".
template <class F> std::string souslimite(rlim_t limite, F&& f) {
    int tube[2];
    if (::pipe(tube) != 0) return "(no pipe)";
    const pid_t enfant = ::fork();
    if (enfant == 0) {
        ::close(tube[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit r { limite, limite };
        std::string m;
        if (::setrlimit(RLIMIT_FSIZE, &r) != 0) m = "(no limit)";
        try {
            if (m.empty()) f();
        } catch (const std::exception& e) {
            m = e.what();
        }
        const bool ecrit = ::write(tube[1], m.data(), m.size()) == static_cast<ssize_t>(m.size());
        ::_exit(ecrit ? 0 : 1);
    }
    ::close(tube[1]);
    std::string m;
    char tampon[1024];
    for (ssize_t n; (n = ::read(tube[0], tampon, sizeof tampon)) > 0;)
        m.append(tampon, static_cast<std::size_t>(n));
    ::close(tube[0]);
    int statut = 0;
    ::waitpid(enfant, &statut, 0);
    return WIFEXITED(statut) && WEXITSTATUS(statut) == 0 ? m : "(child failed) " + m;
}

// An append cut short by a full disk takes back its part: the log keeps whole lines only, and
// the next append that fits starts on a line of its own.
TEST(AjouteFichier, EcritureInterrompueRetireCeQuElleAEcrit) {
    essai::Dossier d;
    const std::string journal = d.ecris("memo.txt", "ligne 1\r\n");
    EXPECT_EQ(souslimite(12, [&] { ajoutefichier(journal, "ligne 2\r\n"); }),
              messagesysteme("Cannot write file", journal, EFBIG));
    EXPECT_EQ(d.lis("memo.txt"), "ligne 1\r\n");
    ajoutefichier(journal, "ligne 3\r\n");
    EXPECT_EQ(d.lis("memo.txt"), "ligne 1\r\nligne 3\r\n");
}

// A replacement that cannot be written whole leaves the old file and no temporary file.
TEST(EcrisFichier, LimiteDeTailleGardeLAncienFichier) {
    essai::Dossier d;
    const std::string cible = d.ecris("table.csv", "ancien\r\n");
    EXPECT_EQ(souslimite(4096, [&] { ecrisfichier(cible, std::string(100000, 'x')); }),
              messagesysteme("Cannot write file", cible, EFBIG));
    EXPECT_EQ(d.lis("table.csv"), "ancien\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(d.racine()), {}), 1);
}

// The write in pieces keeps the whole-text write's promises: the target is replaced only once
// every piece is written (through a symbolic link, with the target's permissions); a size limit
// reached part-way, or a failure of what makes the pieces, leaves the old file and no temporary.
TEST(EcrisFichier, InPiecesReplacesWholeOrNothing) {
    essai::Dossier d;
    const std::string cible = d.ecris("table.csv", "ancien\r\n");
    ASSERT_EQ(::chmod(cible.c_str(), 0640), 0);
    std::filesystem::create_symlink("table.csv", d.chemin("lien.csv"));
    const std::string morceau(1000, 'x');
    EXPECT_EQ(souslimite(4096,
                         [&] {
                             Ecrituresure f(d.chemin("lien.csv"));
                             for (int i = 0; i < 10; ++i)
                                 f.ecris(morceau);
                             f.termine();
                         }),
              messagesysteme("Cannot write file", d.chemin("lien.csv"), EFBIG));
    EXPECT_EQ(d.lis("table.csv"), "ancien\r\n");
    try {
        Ecrituresure f(d.chemin("lien.csv"));
        f.ecris(morceau);
        throw std::runtime_error("the rows could not be made");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(d.lis("table.csv"), "ancien\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(d.racine()), {}), 2);
    {
        Ecrituresure f(d.chemin("lien.csv"));
        f.ecris("t,P\r\n");
        // Nothing shows before the rename.
        EXPECT_EQ(d.lis("table.csv"), "ancien\r\n");
        f.ecris("1,2\r\n");
        f.termine();
    }
    EXPECT_EQ(d.lis("table.csv"), "t,P\r\n1,2\r\n");
    EXPECT_TRUE(std::filesystem::is_symlink(d.chemin("lien.csv")));
    struct stat etat {};
    ASSERT_EQ(::stat(cible.c_str(), &etat), 0);
    EXPECT_EQ(etat.st_mode & 07777, 0640u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(d.racine()), {}), 2);
}

// A write killed before its rename leaves its temporary file, named for its target: the next
// write to that target removes it; a temporary file whose writer still holds it, another target's
// and a file that only looks alike stay. The log refuses a FIFO or a device at once.
TEST(EcrisFichier, StaleTemporaryFilesGoAndTheLogRefusesWhatIsNotARegularFile) {
    essai::Dossier d;
    const std::string prefixe = prefixetemporaire("out.csv");
    EXPECT_EQ(prefixe, ".out.csv.tavri~");
    const std::string vieux = d.ecris(prefixe + "Ab12Cd", "copie entière d'un export tué");
    const std::string vivant = d.ecris(prefixe + "Zz99Yy", "en cours");
    const std::string autre = d.ecris(prefixetemporaire("autre.csv") + "Ab12Cd", "autre");
    const std::string ressemblant = d.ecris(prefixe + "Ab12Cd.bak", "pas un temporaire");
    const int garde = ::open(vivant.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(garde, LOCK_EX), 0);
    ecrisfichier(d.chemin("out.csv"), "t,P\r\n");
    EXPECT_FALSE(std::filesystem::exists(vieux));
    EXPECT_TRUE(std::filesystem::exists(vivant));
    EXPECT_TRUE(std::filesystem::exists(autre));
    EXPECT_TRUE(std::filesystem::exists(ressemblant));
    EXPECT_EQ(d.lis("out.csv"), "t,P\r\n");
    ::close(garde);
    ecrisfichier(d.chemin("out.csv"), "t,P\r\n");
    EXPECT_FALSE(std::filesystem::exists(vivant));

    ASSERT_EQ(::mkfifo(d.chemin("memo.txt").c_str(), 0600), 0);
    for (int lecteur : {-1, ::open(d.chemin("memo.txt").c_str(), O_RDONLY | O_NONBLOCK)}) {
        try {
            ajoutefichier(d.chemin("memo.txt"), "ligne\r\n");
            ADD_FAILURE() << "a FIFO taken as the log";
        } catch (const Erreurmessage& e) {
            EXPECT_EQ(e.code(), "fichier_ecrirepasordinaire");
            EXPECT_EQ(std::string(e.what()),
                      "Cannot write file \"" + d.chemin("memo.txt") + "\": not a regular file");
        }
        if (lecteur >= 0) ::close(lecteur);
    }
    EXPECT_THROW(ajoutefichier("/dev/null", "x"), Erreurmessage);
}

// Settings and language files are read whole: what might never end (a FIFO, a device) or would
// fill the memory is refused before a byte is read, and leaves the state as it was.
TEST(LisFichier, RefusesWhatIsNotABoundedRegularFile) {
    const essai::Dossier dossier;
    const std::string tube = dossier.chemin("tube.cfg");
    ASSERT_EQ(::mkfifo(tube.c_str(), 0600), 0);
    const std::string gros = dossier.chemin("gros.lng");
    {
        const int fd = ::open(gros.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(taillemaxtexte) + 1), 0); // sparse
        ::close(fd);
    }
    const auto message = [](auto&& f) -> std::string {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "(no fault)";
    };
    // Before the bound, a FIFO without a writer blocked the reader for ever: fail, not hang.
    ::alarm(20);
    const struct {
        std::string chemin;
        std::string fin;
    } cas[] = {
        {tube, "\": not a regular file"},
        {"/dev/zero", "\": not a regular file"},
        {"/dev/null", "\": not a regular file"},
        {gros, "\": larger than 16 MiB"},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(message([&] { lisfichier(c.chemin); }), "Cannot read file \"" + c.chemin + c.fin);
        EXPECT_EQ(message([&] { chargelangue(c.chemin); }),
                  "Cannot read file \"" + c.chemin + c.fin);
        EXPECT_EQ(message([&] { chargeconfig(c.chemin); }),
                  "Cannot read file \"" + c.chemin + c.fin);
    }
    ::alarm(0);
    EXPECT_EQ(tl("html"), "HTML");
    EXPECT_EQ(nbmaxmesures, 100);

    // The bound itself is allowed.
    const std::string juste = dossier.ecris("juste.lng", "html=AIDE\n");
    EXPECT_EQ(lisfichier(juste, 10), "html=AIDE\n");
    EXPECT_EQ(message([&] { lisfichier(juste, 9); }),
              "Cannot read file \"" + juste + "\": larger than 9 bytes");
}

// The safe write creates its temporary file with the mode the umask leaves of 0666, as any new
// file, without changing the process's umask; a replaced file keeps its own mode.
TEST(EcrisFichier, NewFileFollowsTheUmaskAndOldOneKeepsItsMode) {
    const essai::Dossier dossier;
    const mode_t avant = ::umask(027);
    const std::string neuf = dossier.chemin("neuf.cfg");
    ecrisfichier(neuf, "a\r\n");
    EXPECT_EQ(::umask(avant), mode_t{027});
    struct stat etat {};
    ASSERT_EQ(::stat(neuf.c_str(), &etat), 0);
    EXPECT_EQ(etat.st_mode & 07777, mode_t{0640});

    ASSERT_EQ(::chmod(neuf.c_str(), 0604), 0);
    ecrisfichier(neuf, "b\r\n");
    ASSERT_EQ(::stat(neuf.c_str(), &etat), 0);
    EXPECT_EQ(etat.st_mode & 07777, mode_t{0604});
    EXPECT_EQ(dossier.lis("neuf.cfg"), "b\r\n");
    // Nothing is left behind but the file itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dossier.racine()), {}), 1);
}

} // namespace
