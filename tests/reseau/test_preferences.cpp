// The classroom's preferences: the password file that only its owner may read, and the rewriting
// of tavrilog.conf that the settings dialog does (one key changed, every other line kept).
#include "dossier.h"
#include "erreurmessage.h"
#include "preferences.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

std::string code(const std::function<void()>& f) {
    try {
        f();
    } catch (const Messagecode& e) {
        return e.code();
    } catch (...) {
        return "?";
    }
    return {};
}

TEST(MotDePasse, OnlyItsOwnerMayReadIt) {
    essai::Dossier dossier;
    const std::string fichier = dossier.ecris("secret", "s3cr3t é\nsecond line\n");
    const struct {
        mode_t mode;
        const char* refus; // empty: read
    } cas[] = {
        {0600, ""},
        {0400, ""},
        {0700, ""},
        {0640, "motdepasse_droits"},
        {0604, "motdepasse_droits"},
        {0620, "motdepasse_droits"},
        {0602, "motdepasse_droits"},
        {0644, "motdepasse_droits"},
        {0000, "fichier_lire"}, // the owner may not read it either (root still may)
    };
    for (const auto& c : cas) {
        ASSERT_EQ(::chmod(fichier.c_str(), c.mode), 0);
        if (c.mode == 0 && ::geteuid() == 0) continue;
        if (*c.refus) {
            EXPECT_EQ(code([&] { lismotdepasse(fichier); }), c.refus) << std::oct << c.mode;
        } else {
            EXPECT_EQ(lismotdepasse(fichier), "s3cr3t é") << std::oct << c.mode;
        }
    }
    // The message names the file, in both languages' wording of its code.
    ASSERT_EQ(::chmod(fichier.c_str(), 0644), 0);
    try {
        lismotdepasse(fichier);
        ADD_FAILURE() << "read";
    } catch (const Erreurmessage& e) {
        EXPECT_EQ(e.arguments().at(0), fichier);
        EXPECT_NE(std::string(e.what()).find("chmod 600"), std::string::npos);
    }
}

TEST(MotDePasse, NotAFileOfItsOwnOrNotThere) {
    essai::Dossier dossier;
    // A CR LF end, or none, is not part of the password.
    const std::string crlf = dossier.ecris("crlf", "mot\r\n");
    const std::string nu = dossier.ecris("nu", "mot");
    const std::string vide = dossier.ecris("vide", "");
    for (const std::string& f : {crlf, nu, vide})
        ASSERT_EQ(::chmod(f.c_str(), 0600), 0);
    EXPECT_EQ(lismotdepasse(crlf), "mot");
    EXPECT_EQ(lismotdepasse(nu), "mot");
    EXPECT_EQ(lismotdepasse(vide), "");
    // A link is not followed, even to a private file; a folder, a FIFO or a missing file are
    // refused without waiting.
    std::filesystem::create_symlink(nu, dossier.chemin("lien"));
    EXPECT_NE(code([&] { lismotdepasse(dossier.chemin("lien")); }), "");
    std::filesystem::create_directory(dossier.chemin("dossier"));
    ::chmod(dossier.chemin("dossier").c_str(), 0700);
    EXPECT_EQ(code([&] { lismotdepasse(dossier.chemin("dossier")); }), "motdepasse_droits");
    ASSERT_EQ(::mkfifo(dossier.chemin("fifo").c_str(), 0600), 0);
    EXPECT_EQ(code([&] { lismotdepasse(dossier.chemin("fifo")); }), "motdepasse_droits");
    EXPECT_EQ(code([&] { lismotdepasse(dossier.chemin("absent")); }), "fichier_lire");
    // Larger than 4 KiB: nothing of it is read.
    const std::string gros = dossier.ecris("gros", std::string(5000, 'x'));
    ::chmod(gros.c_str(), 0600);
    EXPECT_EQ(code([&] { lismotdepasse(gros); }), "fichier_lire");
}

TEST(Preferences, OneKeyRewrittenEveryOtherLineKept) {
    const std::string fichier = "# mes réglages\njournaux = non\nbroker=mqtt://a:1\n\n"
                                "poste=banc 1\r\nbroker = mqtt://b:2\nsans signe\n";
    const struct {
        const char* cle;
        const char* valeur;
        const char* attendu;
    } cas[] = {
        // The last line of the key holds (as the reader reads it), the others go.
        {"broker", "mqtt://c:3",
         "# mes réglages\njournaux = non\n\nposte=banc 1\r\nbroker=mqtt://c:3\nsans signe\n"},
        {"poste", "banc 2",
         "# mes réglages\njournaux = non\nbroker=mqtt://a:1\n\nposte=banc 2\nbroker = "
         "mqtt://b:2\nsans signe\n"},
        {"utilisateur", "élève",
         "# mes réglages\njournaux = non\nbroker=mqtt://a:1\n\nposte=banc 1\r\nbroker = "
         "mqtt://b:2\nsans signe\nutilisateur=élève\n"},
        {"broker", "", "# mes réglages\njournaux = non\n\nposte=banc 1\r\nsans signe\n"},
        {"absente", "",
         "# mes réglages\njournaux = non\nbroker=mqtt://a:1\n\nposte=banc 1\r\n"
         "broker = mqtt://b:2\nsans signe\n"},
    };
    for (const auto& c : cas) {
        const std::string nouveau = avecpreference(fichier, c.cle, c.valeur);
        EXPECT_EQ(nouveau, c.attendu) << c.cle;
        const Preferences p = Preferences::detexte(nouveau);
        if (*c.valeur) {
            EXPECT_EQ(p.texte(c.cle).value_or("?"), c.valeur) << c.cle;
        }
        EXPECT_EQ(p.booleen("journaux", true), false);
    }
    EXPECT_EQ(avecpreference("", "poste", "b"), "poste=b\n");
    EXPECT_EQ(avecpreference("journaux=non", "poste", "b"), "journaux=non\nposte=b\n");
    // A commented key is left as the user wrote it.
    EXPECT_EQ(avecpreference("#poste=a\n", "poste", "b"), "#poste=a\nposte=b\n");
    EXPECT_THROW(avecpreference("", "poste", "a\nbroker=x"), std::invalid_argument);
}

} // namespace
