#include "dossier.h"
#include "uconfig.h"
#include "ufichiers.h"
#include "ulangue.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <stdexcept>

namespace {

class Langue : public ::testing::Test {
protected:
    void SetUp() override { reinitialisetout(); }
    void TearDown() override { reinitialisetout(); }
    essai::Dossier dossier;
};

TEST_F(Langue, EightyTwoDistinctKeysWithFrenchTexts) {
    const auto& cles = cleslangue();
    // the 82 of the menus and dialogs, then "depuis", the four texts of imports, the two of the
    // preview of an expression and the three of its texts, the thirteen of the chart's
    // context menu and the two of a refused picture, the five of the close question, the three of
    // the progress line, the three of the help window, the About line, the eight of the core's
    // messages and the seven of the data files, and the three of a device without a value
    EXPECT_EQ(cles.size(), 137u);
    EXPECT_EQ(std::set<std::string_view>(cles.begin(), cles.end()).size(), 137u);
    EXPECT_EQ(tl("html"), "HTML");
    EXPECT_EQ(tl("mr_matsup"), "Matériel supplémentaire");
    EXPECT_EQ(tl("mrep_regpvv"), "Sauver     (,;)");
    EXPECT_EQ(tl("fbin_cb_sbin7"), "(sortie binaire 7)");
    EXPECT_EQ(tl("depuis"), "depuis");
    EXPECT_THROW(tl("nokey"), std::out_of_range);
}

TEST_F(Langue, LinesReplaceOnlyExactKeys) {
    const struct {
        const char* ligne;
        const char* texte; // of mf_ouvrir afterwards
    } cas[] = {
        {"mf_ouvrir=Open", "Open"},
        {"mf_ouvrir = Open", "Ouvrir"},
        {"MF_OUVRIR=Open", "Ouvrir"},
        {"mf_ouvrir=Open=File", "Open=File"},
        {"mf_ouvrir", ""},
        {"mf_ouvrir=", ""},
        {"mf_ouvrir=One\nmf_ouvrir=Two", "Two"},
        {"# comment\n\nmf_ouvrir=Crlf\r\n", "Crlf"},
        {"x=1\rmf_ouvrir=Cr\r", "Cr"},
        {"", "Ouvrir"},
    };
    for (const auto& c : cas) {
        reinitialiselangue();
        chargelangue(dossier.ecris("a.lng", c.ligne));
        EXPECT_EQ(tl("mf_ouvrir"), c.texte) << c.ligne;
    }
}

TEST_F(Langue, ByteOrderMarkSpoilsOnlyTheFirstLine) {
    chargelangue(dossier.ecris("bom.lng", "\xEF\xBB\xBFhtml=AIDE\r\nmf_quitter=Quit\r\n"));
    EXPECT_EQ(tl("html"), "HTML");
    EXPECT_EQ(tl("mf_quitter"), "Quit");
}

TEST_F(Langue, SuccessiveFilesAccumulate) {
    chargelangue(dossier.ecris("1.lng", "mf_ouvrir=Open\nmf_quitter=Quit\n"));
    chargelangue(dossier.ecris("2.lng", "mf_quitter=Exit\n"));
    EXPECT_EQ(tl("mf_ouvrir"), "Open");
    EXPECT_EQ(tl("mf_quitter"), "Exit");
}

TEST_F(Langue, JunkIsReadWithoutHarm) {
    std::string junk(1 << 20, 'x');
    junk += "=y\n";
    junk += std::string("mf_ouvrir=a\0b", 13);
    junk += "\nbbok";
    for (int i = 0; i < 256; ++i)
        junk += static_cast<char>(i);
    chargelangue(dossier.ecris("junk.lng", junk));
    EXPECT_EQ(tl("mf_ouvrir"), std::string("a\0b", 3));
    EXPECT_EQ(tl("bbok"), "OK");
}

TEST_F(Langue, UnreadableFileIsAnErrorWithTheSystemMessage) {
    try {
        chargelangue(dossier.chemin("missing.lng"));
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("missing.lng"), std::string::npos);
    }
    EXPECT_THROW(chargelangue(dossier.racine().string()), std::runtime_error);
}

TEST_F(Langue, LongPathsAreUsedWhole) {
    std::string nom(100, 'd');
    std::filesystem::create_directories(dossier.chemin(nom + "/" + nom + "/" + nom));
    const std::string chemin =
        dossier.ecris(nom + "/" + nom + "/" + nom + "/fr.lng", "mf_ouvrir=Long\n");
    ASSERT_GT(chemin.size(), 255u);
    chargelangue(chemin);
    EXPECT_EQ(tl("mf_ouvrir"), "Long");
}

// A core message is worded in the interface's language: the built-in French, or the language
// file's; the system's reason is the C library's.
TEST_F(Langue, CoreMessagesInTheInterfacesLanguage) {
    const std::string absent = dossier.chemin("absent.cfg");
    const auto lu = [&] {
        try {
            lisfichier(absent);
        } catch (const std::exception& e) {
            return texteerreur(e);
        }
        return std::string("no error");
    };
    const std::string raison = std::strerror(ENOENT);
    EXPECT_EQ(lu(), "Impossible d'ouvrir le fichier « " + absent + " » : " + raison);
    chargelangue(TAVRI_SOURCE "/HTML/tavrilog_en.lng");
    EXPECT_EQ(lu(), "Cannot open file \"" + absent + "\": " + raison);
    // Other errors read as their own text; arguments are put in once, as they stand.
    EXPECT_EQ(texteerreur(std::runtime_error("Division by zero")), "Division by zero");
    EXPECT_EQ(textemessage("fichier_lire", {"%2%1", "50 %"}), "Cannot read file \"%2%1\": 50 %");
}

} // namespace
