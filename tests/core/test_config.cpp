/*
 * Checks how settings are saved as key=value lines, loaded back into global state, and which files
 * are chosen at start-up. The tests fill the global slots, write a file in a temporary folder,
 * load it with chargeconfig, then compare the globals and the message thrown. Loading applies
 * lines one by one over the current state: a bad value stops it with earlier lines kept, while a
 * driver that does not load is reported once the last line is applied. The decimal separator in
 * force governs both directions, so it must match the file being read.
 */
#include "dossier.h"
#include "erreurmessage.h"
#include "nombres.h"
#include "ucalcul.h"
#include "uconfig.h"
#include "ufichiers.h"
#include "ulangue.h"
#include "upilotes.h"
#include "uvariables.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// GoogleTest builds a new fixture object for each test, so the folder starts empty, but the
// settings are globals that outlive it and need the explicit reset on both sides.
class Config : public ::testing::Test {
protected:
    void SetUp() override { reinitialisetout(); }
    void TearDown() override { reinitialisetout(); }
    // Answers the message of whatever chargeconfig throws, or an empty string when it accepts the
    // contents. The text stays in e.cfg until the next call or the end of the test, so a test may
    // load the same file again.
    std::string erreur(const std::string& contenu) {
        try {
            chargeconfig(dossier.ecris("e.cfg", contenu));
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    }
    essai::Dossier dossier;
};

// One call puts back everything a test may have replaced, so that a failed assertion cannot leave
// a comma, a diagnostic hook or a stub loader to the next test.
// The message of a settings file whose drivers do not all load (empty when it loads whole).
std::string noncharge(const std::string& chemin) {
    try {
        chargeconfig(chemin);
    } catch (const std::runtime_error& e) {
        const auto* m = dynamic_cast<const Messagecode*>(&e);
        // The code is checked besides the type, so that another runtime error, such as an
        // unreadable file, cannot pass for a driver that did not load.
        EXPECT_TRUE(m && m->code() == codepilotenoncharge) << e.what();
        return e.what();
    }
    return {};
}

TEST_F(Config, ReinitialisetoutPutsEverySettingAndHookBack) {
    // Its address serves as a non-null handle; being static, it can be named by a lambda without a
    // capture.
    static int stub;
    std::vector<std::string> diagnostics;
    fixeseparateurdecimal(',');
    fixediagnosticcalcul([&](std::string_view t) { diagnostics.emplace_back(t); });
    fixechargeur({[](const char*) -> void* { return &stub; },
                  [](void*, const char*) -> void* { return nullptr; }});
    fixetexte("html", "AIDE");
    intervalle = 2.5;

    reinitialisetout();
    EXPECT_EQ(separateurdecimal(), '.');
    // The default diagnostic goes to standard output, so the capture must begin before the faulty
    // formula is evaluated.
    testing::internal::CaptureStdout();
    EXPECT_EQ(calcule("(1"), -777);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Missing brackets\n");
    EXPECT_TRUE(diagnostics.empty());
    // The stub gives a handle for whatever path it gets, so a null handle here shows that the real
    // loader is back.
    chargepilote(P, "/nonexistent/stub.so");
    EXPECT_EQ(P.hpilote, nullptr) << "the stub loader answered";
    EXPECT_NE(dernierreurchargement(), "");
    EXPECT_EQ(tl("html"), "HTML");
    EXPECT_EQ(intervalle, 1.0);
}

TEST_F(Config, InitialStateWritesTwoLines) {
    sauveconfig(dossier.chemin("t.cfg"));
    EXPECT_EQ(dossier.lis("t.cfg"), "nbmaxmesures=100\r\nintervalle=1\r\n");
}

// Slots in use get a group each, and A, left out of use, gets none. S is given no channel or
// expression, so its defaults -1 and xS are written. SAF holds four values but three are saved,
// which is why the 9 comes back as 0.
TEST_F(Config, WritesGroupsInOrderAndReadsThemBack) {
    fixeseparateurdecimal(',');
    P.utilise = true;
    P.pilote = FIXTURE_DEUXVOIES;
    P.numvoie = 1;
    P.chfonction = "2*xp+1";
    S.utilise = true;
    S.pilote = "/dossier=bizarre/pilote.so";
    SAF.utilise = true;
    SAF.pilote = FIXTURE_DEUXVOIES;
    SAF.valsaf = {0.5, -2, 1.5e-7, 9};
    SAV.utilise = true;
    SAV.pilote = FIXTURE_DEUXVOIES;
    SAV.numvoie = 0;
    SAV.chfonction = "xt/10";
    SAV.pecsav = true;
    SBIN.utilise = true;
    SBIN.pilote = FIXTURE_DEUXVOIES;
    SBIN.valsbin[3] = true;
    nbmaxmesures = 250;
    intervalle = 0.25;
    delaibandeau = 7;

    const std::string d = FIXTURE_DEUXVOIES;
    const std::string attendu =
        "pilotep=" + d + "\r\nnumvoiep=1\r\nchfonctionp=2*xp+1\r\n" +
        "pilotes=/dossier=bizarre/pilote.so\r\nnumvoies=-1\r\nchfonctions=xS\r\n" +
        "pilotesaf=" + d + "\r\nvalsaf0=0,5\r\nvalsaf1=-2\r\nvalsaf2=1,5E-7\r\n" +
        "pilotesav=" + d + "\r\nnumvoiesav=0\r\nchfonctionsav=xt/10\r\npecsav=1\r\n" +
        "pilotesbin=" + d + "\r\nvalsbin0=0\r\nvalsbin1=0\r\nvalsbin2=0\r\n" +
        "valsbin3=1\r\nvalsbin4=0\r\nvalsbin5=0\r\nvalsbin6=0\r\nvalsbin7=0\r\n" +
        "nbmaxmesures=250\r\nintervalle=0,25\r\n";
    sauveconfig(dossier.chemin("t.cfg"));
    ASSERT_EQ(dossier.lis("t.cfg"), attendu);

    reinitialisetout();
    // The reset has put the point back; without the comma, "0,5" would be refused as a float and
    // stop the load.
    fixeseparateurdecimal(',');
    // S names a file that does not load: said once every line is applied.
    EXPECT_EQ(noncharge(dossier.chemin("t.cfg")),
              "Driver not loaded, the device measures nothing: /dossier=bizarre/pilote.so: "
              "cannot open shared object file: No such file or directory");
    EXPECT_TRUE(P.utilise);
    EXPECT_NE(P.fvaleur, nullptr) << "the driver is bound";
    EXPECT_EQ(P.numvoie, 1);
    EXPECT_EQ(P.chfonction, "2*xp+1");
    EXPECT_FALSE(A.utilise);
    EXPECT_EQ(S.pilote, "/dossier=bizarre/pilote.so");
    EXPECT_EQ(S.numvoie, -1);
    EXPECT_EQ(SAF.valsaf, (std::array<double, 4>{0.5, -2, 1.5e-7, 0})) << "output 3 is not kept";
    EXPECT_EQ(tl("saf_detailsaf"), "Pilote de test à deux voies");
    EXPECT_TRUE(SAV.pecsav);
    EXPECT_EQ(SAV.chfonction, "xt/10");
    EXPECT_TRUE(SBIN.valsbin[3]);
    EXPECT_FALSE(SBIN.valsbin[2]);
    EXPECT_EQ(nbmaxmesures, 250);
    EXPECT_EQ(intervalle, 0.25);
    EXPECT_EQ(delaibandeau, 1) << "the display delay is not saved";
}

TEST_F(Config, MergesIntoTheCurrentState) {
    P.utilise = true;
    P.numvoie = 2;
    P.chfonction = "xp*3";
    // No reset comes before this load, since the point is that keys absent from the file leave P
    // alone. The numvoiea line follows the driver that fails and is still applied.
    EXPECT_NE(noncharge(dossier.ecris("a.cfg", "pilotea=/none.so\nnumvoiea=0\n")), "");
    EXPECT_TRUE(P.utilise);
    EXPECT_EQ(P.numvoie, 2);
    EXPECT_EQ(P.chfonction, "xp*3");
    EXPECT_TRUE(A.utilise);
    EXPECT_EQ(A.hpilote, nullptr);
    EXPECT_EQ(A.numvoie, 0);
}

TEST_F(Config, LinesThatMatchNothingHaveNoEffect) {
    // Each line misses by a detail: the case of the key, a space before the equals sign or after
    // the value, a word instead of 1, an index past those saved, a digit other than 0 or 1.
    chargeconfig(dossier.ecris("n.cfg", "Pilotep=/x.so\nnumvoiep =3\npecsav=1 \npecsav=true\n"
                                        "valsaf3=5\nvalsbin8=1\nvalsbin0=2\n\n# comment\n"));
    reinitialisetout(); // compare against a fresh state
    const std::string vide = texteconfig();
    chargeconfig(dossier.chemin("n.cfg"));
    EXPECT_EQ(texteconfig(), vide);
    // Checked directly because slots out of use are not written, so the text comparison could not
    // show a change in them.
    EXPECT_FALSE(SAV.pecsav);
    EXPECT_EQ(SAF.valsaf[3], 0);
}

TEST_F(Config, KeyAloneHasAnEmptyValue) {
    // The two spaces in the message enclose the empty path.
    EXPECT_EQ(noncharge(dossier.ecris("k.cfg", "pilotep\n")),
              "Driver not loaded, the device measures nothing:  : no driver file named");
    EXPECT_TRUE(P.utilise);
    EXPECT_EQ(P.pilote, "");
    EXPECT_EQ(P.hpilote, nullptr) << "an empty path loads nothing, not the program itself";
    EXPECT_EQ(erreur("intervalle\n"), "\"\" is an invalid float");
}

TEST_F(Config, StopsAtTheFirstBadValue) {
    const struct {
        const char* contenu;
        const char* message;
    } cas[] = {
        {"numvoiep=4\nchfonctionp=xp/2\nnumvoiep=abc\nnbmaxmesures=7\n",
         "\"abc\" is an invalid integer"},
        {"numvoiep=4\rchfonctionp=xp/2\rnbmaxmesures=\rnumvoiep=9\r", "\"\" is an invalid integer"},
        {"numvoiep=4\r\nchfonctionp=xp/2\r\nvalsaf0=0,5\r\nnumvoiep=9\r\n",
         "\"0,5\" is an invalid float"},
    };
    for (const auto& c : cas) {
        // Without this, the 4 and "xp/2" left by the previous case would hide a line that was not
        // applied.
        reinitialisetout();
        EXPECT_EQ(erreur(c.contenu), c.message);
        EXPECT_EQ(P.numvoie, 4) << "earlier lines stay applied, later ones are not read";
        EXPECT_EQ(P.chfonction, "xp/2");
        EXPECT_EQ(nbmaxmesures, 100);
    }
}

TEST_F(Config, CommaFileFailsOnAPointSystem) {
    fixeseparateurdecimal('.');
    EXPECT_EQ(erreur("nbmaxmesures=20\nintervalle=0,5\n"), "\"0,5\" is an invalid float");
    EXPECT_EQ(nbmaxmesures, 20);
    fixeseparateurdecimal(',');
    // Loads the very file that erreur has just written and seen refused; only the separator has
    // changed.
    chargeconfig(dossier.chemin("e.cfg"));
    EXPECT_EQ(intervalle, 0.5);
}

TEST_F(Config, JunkIsReadWithoutHarm) {
    std::string junk;
    for (int i = 0; i < 256; ++i)
        junk += static_cast<char>(i);
    junk += std::string(1 << 20, '=');
    // The length is given because the text holds a null byte, at which a plain C string would end:
    // 27 counts from the leading newline, which closes the long junk line, to the final 2.
    junk += std::string("\nchfonctionp=a\0b\rnumvoiep=2", 27);
    chargeconfig(dossier.ecris("j.cfg", junk));
    EXPECT_EQ(P.chfonction, std::string("a\0b", 3));
    EXPECT_EQ(P.numvoie, 2);
}

TEST_F(Config, MissingFileChangesNothing) {
    EXPECT_EQ(erreur(""), "") << "an empty file is fine";
    try {
        chargeconfig(dossier.chemin("missing.cfg"));
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos);
    }
}

TEST_F(Config, FailedWriteLeavesTheOldFileWhole) {
    const std::string ancien = dossier.ecris("t.cfg", "nbmaxmesures=5\r\n");
    // A mode that a new file would not get under the common umask 022, which gives 0644, so that
    // keeping it can be told from creating afresh.
    chmod(ancien.c_str(), 0640);
    nbmaxmesures = 6;
    sauveconfig(ancien);
    EXPECT_EQ(dossier.lis("t.cfg"), "nbmaxmesures=6\r\nintervalle=1\r\n");
    struct stat etat {};
    stat(ancien.c_str(), &etat);
    EXPECT_EQ(etat.st_mode & 0777, 0640u) << "the replacement keeps the file's permissions";

    // Three targets that cannot be written: a folder that does not exist, a path that is itself a
    // folder, and a path whose parent is a regular file.
    EXPECT_THROW(sauveconfig(dossier.chemin("no/such/folder/t.cfg")), std::runtime_error);
    EXPECT_THROW(sauveconfig(dossier.racine().string()), std::runtime_error);
    dossier.ecris("fichier", "x");
    EXPECT_THROW(sauveconfig(dossier.chemin("fichier/t.cfg")), std::runtime_error);
    // Temporary files are named with a dot before the target's name, so ".t.cfg" finds them and
    // does not match t.cfg itself.
    for (const auto& entree : std::filesystem::directory_iterator(dossier.racine()))
        EXPECT_EQ(entree.path().filename().string().find(".t.cfg"), std::string::npos)
            << "no temporary file is left behind";
}

TEST_F(Config, WritingThroughALinkReplacesTheFileItNames) {
    dossier.ecris("vrai.cfg", "old");
    // The link's relative target is resolved from the link's own folder, not from the working
    // directory.
    std::filesystem::create_symlink("vrai.cfg", dossier.chemin("lien.cfg"));
    sauveconfig(dossier.chemin("lien.cfg"));
    EXPECT_TRUE(std::filesystem::is_symlink(dossier.chemin("lien.cfg")));
    EXPECT_EQ(dossier.lis("vrai.cfg"), "nbmaxmesures=100\r\nintervalle=1\r\n");
}

TEST(Demarrage, CommandLineThenDefaultFiles) {
    essai::Dossier vide;
    using G = Genrefichier;
    // What counts is the ending of the whole argument, in either case: "a.LnG" and a bare ".lng"
    // are taken, while "a.lng.bak" and "dir.lng/a" are not.
    const std::vector<std::string> arguments = {"a.lng",     "a.LnG",     "b.cfg",
                                                "a.lng.bak", "dir.lng/a", "c:x.cfg\\d",
                                                "plain",     "z.CFG",     ".lng"};
    const std::vector<Fichierdemarrage> attendu = {{"a.lng", G::langue},
                                                   {"a.LnG", G::langue},
                                                   {"b.cfg", G::config},
                                                   {"z.CFG", G::config},
                                                   {".lng", G::langue}};
    // The folder is empty, so the result comes from the arguments alone, in their order.
    EXPECT_EQ(fichiersdemarrage(arguments, vide.racine().string()), attendu);

    essai::Dossier defauts;
    defauts.ecris("tavrilog.lng", "");
    defauts.ecris("tavrilog.cfg", "");
    const std::string d = defauts.racine().string();
    // Default files come after the arguments, settings before language, even though the language
    // file was created first.
    EXPECT_EQ(fichiersdemarrage({"a.cfg", "b.cfg"}, d),
              (std::vector<Fichierdemarrage>{{"a.cfg", G::config},
                                             {"b.cfg", G::config},
                                             {d + "/tavrilog.cfg", G::config},
                                             {d + "/tavrilog.lng", G::langue}}));

    essai::Dossier repertoire;
    std::filesystem::create_directory(repertoire.chemin("tavrilog.lng"));
    EXPECT_TRUE(fichiersdemarrage({}, repertoire.racine().string()).empty())
        << "a folder named tavrilog.lng is not read";
}

} // namespace
