// The calibration entry of pcprobe.so: a message for the user, then "rien". Desktop tools are
// replaced by small scripts on the PATH that record how they were called, so nothing waits for
// a click. CTest runs this with DISPLAY and WAYLAND_DISPLAY unset.
#include "dossier.h"
#include "pilote.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace {

const std::string titremessage = "Message envoy\xc3\xa9 par calibration";
const std::string textemessage = "(cet exemple n'a aucune action r\xc3\xa9"
                                 "elle)";

pilote_calibration_t entreecalibration(const char* nom) {
    void* handle = dlopen(PCPROBE, RTLD_NOW | RTLD_LOCAL);
    return handle ? reinterpret_cast<pilote_calibration_t>(dlsym(handle, nom)) : nullptr;
}

std::string lis(const std::string& chemin) {
    std::ifstream f(chemin, std::ios::binary);
    std::stringstream contenu;
    contenu << f.rdbuf();
    return contenu.str();
}

// Sets or unsets an environment variable for the life of the object.
class Variable {
public:
    Variable(const char* nom, std::optional<std::string> valeur) : nom_(nom) {
        if (const char* avant = std::getenv(nom)) avant_ = avant;
        if (valeur)
            setenv(nom, valeur->c_str(), 1);
        else
            unsetenv(nom);
    }
    ~Variable() {
        if (avant_)
            setenv(nom_, avant_->c_str(), 1);
        else
            unsetenv(nom_);
    }

private:
    const char* nom_;
    std::optional<std::string> avant_;
};

// Runs `action` with standard error sent to a file, and answers what was written.
template <class F> std::string erreurs(const std::string& dossier, F action) {
    const std::string fichier = dossier + "/stderr";
    const int copie = dup(2);
    const int fd = open(fichier.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    close(fd);
    action();
    dup2(copie, 2);
    close(copie);
    return lis(fichier);
}

// A stand-in for a desktop tool: writes its name and arguments, one a line, to `journal` and
// ends with `statut`.
void outil(const std::string& dossier, const std::string& nom, int statut) {
    const std::string chemin = dossier + "/" + nom;
    std::ofstream f(chemin);
    f << "#!/bin/sh\n{ echo " << nom << "; for a in \"$@\"; do echo \"$a\"; done; } >> \""
      << dossier << "/journal\"\nexit " << statut << "\n";
    f.close();
    chmod(chemin.c_str(), 0755);
}

} // namespace

TEST(Calibration, ShowsTheMessageWhereItCanAndAnswersRien) {
    const int absent = -1;
    // What each stand-in records when it runs.
    const std::string zenity =
        "zenity\n--info\n--no-markup\n--title=" + titremessage + "\n--text=" + textemessage + "\n";
    const std::string xmessage = "xmessage\n-center\n-title\nMessage envoy\xe9 par calibration\n"
                                 "(cet exemple n'a aucune action r\xe9"
                                 "elle)\n";
    const struct {
        const char* cas;
        std::optional<std::string> display, wayland;
        int zenity, xmessage; // exit status of each stand-in, or absent
        std::string journal;  // the tools that ran
        bool surstderr;
    } cas[] = {
        {"no display", std::nullopt, std::nullopt, 0, 0, "", true},
        {"empty display", "", "", 0, 0, "", true},
        {"zenity", ":5", std::nullopt, 0, 0, zenity, false},
        {"zenity on wayland", std::nullopt, "wayland-0", 0, 0, zenity, false},
        {"xmessage in latin-1", ":5", std::nullopt, absent, 0, xmessage, false},
        {"zenity fails", ":5", std::nullopt, 3, 0, zenity + xmessage, false},
        {"xmessage needs X", std::nullopt, "wayland-0", absent, 0, "", true},
        {"both fail", ":5", std::nullopt, 1, 1, zenity + xmessage, true},
        {"no tool", ":5", "wayland-0", absent, absent, "", true},
    };
    auto f = entreecalibration("stdcalibration");
    ASSERT_NE(f, nullptr);
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        const std::string dossier = essai::creedossier("pcprobe-calibration").string();
        if (c.zenity != absent) outil(dossier, "zenity", c.zenity);
        if (c.xmessage != absent) outil(dossier, "xmessage", c.xmessage);

        std::string reponse, ecrit;
        {
            Variable display("DISPLAY", c.display), wayland("WAYLAND_DISPLAY", c.wayland),
                path("PATH", dossier), langue("LC_ALL", "C");
            ecrit = erreurs(dossier, [&] { reponse = f("qlsj"); });
        }
        EXPECT_EQ(reponse, "rien");
        EXPECT_EQ(lis(dossier + "/journal"), c.journal);
        EXPECT_EQ(ecrit, c.surstderr ? titremessage + "\n" + textemessage + "\n" : "");
        std::filesystem::remove_all(dossier);
    }
}

// xmessage takes its texts in the character set of the locale it runs under: under a UTF-8
// locale, Latin-1 bytes would be dropped and "Message envoyé" lose its accent.
TEST(Calibration, XmessageTextsInTheLocaleCharacterSet) {
    const locale_t fr = newlocale(LC_CTYPE_MASK, "fr_FR.UTF-8", static_cast<locale_t>(0));
    if (fr == static_cast<locale_t>(0)) GTEST_SKIP() << "fr_FR.UTF-8 is not installed";
    freelocale(fr);
    const struct {
        const char* lcall;
        std::string titre;
    } cas[] = {
        {"fr_FR.UTF-8", titremessage},
        {"C.UTF-8", titremessage},
        {"C", "Message envoy\xe9 par calibration"},
    };
    auto f = entreecalibration("stdcalibration");
    ASSERT_NE(f, nullptr);
    for (const auto& c : cas) {
        SCOPED_TRACE(c.lcall);
        char modele[] = "/tmp/pcprobe-calibration-XXXXXX";
        ASSERT_NE(mkdtemp(modele), nullptr);
        const std::string dossier = modele;
        outil(dossier, "xmessage", 0);
        {
            Variable display("DISPLAY", ":5"), wayland("WAYLAND_DISPLAY", std::nullopt),
                path("PATH", dossier), langue("LC_ALL", c.lcall);
            EXPECT_EQ(std::string(f("qlsj")), "rien");
        }
        const std::string journal = lis(dossier + "/journal");
        EXPECT_EQ(journal.substr(0, journal.find('\n', 28) + 1),
                  "xmessage\n-center\n-title\n" + c.titre + "\n");
        std::filesystem::remove_all(dossier);
    }
}

TEST(Calibration, EveryVariantAnswersRien) {
    // DISPLAY and WAYLAND_DISPLAY are unset here: the message goes to standard error.
    for (const char* nom : {"calibration", "ccalibration", "stdcalibration"}) {
        auto f = entreecalibration(nom);
        ASSERT_NE(f, nullptr) << nom;
        EXPECT_STREQ(f(nullptr), "rien") << nom;
        EXPECT_STREQ(f(""), "rien") << nom;
    }
}
