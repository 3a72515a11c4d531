// The file helpers when the system refuses part of a write.
#include "dossier.h"
#include "ufichiers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>

#include <sys/resource.h>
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

} // namespace
