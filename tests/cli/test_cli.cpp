/*
 * Runs the built command-line program as a separate process through lance and checks its exit
 * status, standard output and standard error for eval, driver and record. The eval and driver
 * tests need only arguments or standard input. The record tests work in a temporary folder, which
 * their fixture fills with a settings file bound to a test driver and deletes afterwards. Rows
 * start with a time that depends on the clock, so sanstemps strips it before texts are compared.
 * Tests on languages and decimal marks change this process's environment before the launch and put
 * it back afterwards.
 */
#include "dossier.h"
#include "lance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <utility>

#include <locale.h>
#include <stdlib.h>

namespace {

Resultat cli(const std::vector<std::string>& arguments, const std::string& entree = {}) {
    return lance(TAVRILOG_CLI, arguments, entree);
}

// Unequal brackets are no fault: the expression still prints its value, -777, and the status stays
// 0. Only the diagnostic goes to standard error.
TEST(CliEval, OneLinePerExpression) {
    const Resultat r = cli({"eval", "2+3*4", "1/3", "(1+2", "1E-10", "EXP(0)"});
    EXPECT_EQ(r.statut, 0);
    EXPECT_EQ(r.sortie, "14\n0.333333333\n-777\n1E-10\n1\n");
    EXPECT_EQ(r.erreurs, "Missing brackets\n");
}

// A fault takes its expression's place on standard output and the run goes on, so the nth line
// still answers the nth expression. One fault is enough for status 1.
TEST(CliEval, FaultsAreReportedAndSetTheStatus) {
    const Resultat r = cli({"eval", "1/0", "2", "SQRT(-1)"});
    EXPECT_EQ(r.statut, 1);
    EXPECT_EQ(r.sortie, "error: Division by zero\n2\nerror: Invalid floating point operation\n");
}

// Where the evaluator stops reading, the value stays its own and the preview's warning goes to
// standard error, in the language of the messages.
TEST(CliEval, WarnsWhereReadingStops) {
    const Resultat r = cli({"eval", "2,5*3", "2+3"});
    EXPECT_EQ(r.statut, 0);
    EXPECT_EQ(r.sortie, "2\n5\n");
    EXPECT_EQ(r.erreurs, "S'arrête à « , », position 2 : seul « 2 » compte.\n");
    const Resultat anglais =
        cli({"--lang", TAVRI_SOURCE "/HTML/tavrilog_en.lng", "eval", "2,5*3", "(1+2"});
    EXPECT_EQ(anglais.sortie, "2\n-777\n");
    EXPECT_EQ(anglais.erreurs,
              "Stops at « , », position 2: only « 2 » counts.\nMissing brackets\n");
}

// Without expressions, eval reads standard input. The CR of a CR LF ending is dropped, an empty
// line evaluates to 0, and the last line counts even without a newline.
TEST(CliEval, StandardInputLineByLine) {
    const Resultat r = cli({"eval"}, "1+1\r\n2*PI\n\n1/0\n3");
    EXPECT_EQ(r.statut, 1);
    EXPECT_EQ(r.sortie, "2\n6.283185308\n0\nerror: Division by zero\n3\n");
}

// Input and expected output each pass 100 KB, more than a default Linux pipe holds, so the test
// does not rest on a whole text fitting in one buffer.
TEST(CliEval, ManyLinesThroughOneProcess) {
    std::string entree, attendu;
    for (int i = 0; i < 20000; ++i) {
        entree += std::to_string(i) + "*2\n";
        attendu += std::to_string(i * 2) + "\n";
    }
    const Resultat r = cli({"eval"}, entree);
    EXPECT_EQ(r.statut, 0);
    EXPECT_EQ(r.sortie, attendu);
}

TEST(CliUsage, HelpAndErrors) {
    // The interval cases sit on both sides of the valid range: 0 and -1 below it, 2147484 just one
    // above the largest accepted value, 2147483. After "--", "--help" is evaluated like any text
    // and gives 0.
    const struct {
        std::vector<std::string> arguments;
        int statut;
        const char* dans; // expected in the output (standard output for 0, standard error else)
    } cas[] = {
        {{}, 2, "Usage: tavrilog-cli COMMAND"},
        {{"--help"}, 0, "Usage: tavrilog-cli COMMAND"},
        {{"frobnicate"}, 2, "unknown command 'frobnicate'"},
        {{"eval", "--help"}, 0, "Usage: tavrilog-cli eval"},
        {{"eval", "--frob"}, 2, "unknown option '--frob'"},
        {{"driver", "--help"}, 0, "Usage: tavrilog-cli driver"},
        {{"driver"}, 2, "expected one driver file"},
        {{"record", "--help"}, 0, "Usage: tavrilog-cli record"},
        {{"record", "--frob"}, 2, "unknown option '--frob'"},
        // Runs that would spin or overflow the clock are refused before anything is read.
        // (in the built-in French texts: no language file is asked for here)
        {{"record", "--interval", "0"}, 2, "« 0 » n'est pas un intervalle valable"},
        {{"record", "--interval", "-1"}, 2, "n'est pas un intervalle valable"},
        {{"record", "--interval", "1e10"}, 2, "« 10000000000 » n'est pas un intervalle valable"},
        {{"record", "--interval", "2147484"}, 2, "d'au plus 2147483 s"},
        // "--" ends the options.
        {{"eval", "--", "--2", "-(-3)"}, 0, "2\n3\n"},
        {{"eval", "1", "--", "--help"}, 0, "1\n0\n"}, // an expression, not the help
        {{"driver", "--", "--absent.so"}, 1, "file: --absent.so\n"},
        {{"record", "--", "--frob"}, 2, "'--frob' is neither a .cfg nor a .lng file"},
    };
    for (const auto& c : cas) {
        const Resultat r = cli(c.arguments);
        EXPECT_EQ(r.statut, c.statut) << c.dans;
        EXPECT_NE((r.sortie + r.erreurs).find(c.dans), std::string::npos) << c.dans << "\n"
                                                                          << r.sortie << r.erreurs;
    }
}

TEST(CliDriver, DescribesAMeasuringAndOutputDriver) {
    const Resultat r = cli({"driver", FIXTURE_DEUXVOIES});
    EXPECT_EQ(r.statut, 0);
    // Each fragment is searched for by itself, so the order of the sections is free, but the lines
    // inside one fragment must follow each other exactly.
    for (const char* ligne :
         {"loaded: yes\n", "title: Titre deux voies\n", "detail: Pilote de test à deux voies\n",
          "analog inputs: 2\n  0 voie 0 = 0\n  1 voie 1 = 0\n", "analog outputs: 2\n  0 sortie 0\n",
          "  0 binaire 0\n  1 binaire 1\n  2 (absent)\n", "calibrable: yes\n",
          "entry points: 9 of 83 exported\n", "serves measuring device: yes\n",
          "serves analog outputs: yes\n", "serves binary outputs: yes\n"})
        EXPECT_NE(r.sortie.find(ligne), std::string::npos) << ligne << "\n" << r.sortie;
    EXPECT_NE(r.sortie.find(" stdead"), r.sortie.find("missing:"));
}

TEST(CliDriver, LibrariesThatServeNothing) {
    // A library with none of the entry points and a path that cannot be loaded end alike: the
    // description is still printed in full and the status is 1.
    for (const char* fichier : {FIXTURE_VIDE, "/nonexistent/x.so"}) {
        const Resultat r = cli({"driver", fichier});
        EXPECT_EQ(r.statut, 1) << fichier;
        EXPECT_NE(r.sortie.find("entry points: 0 of 83 exported"), std::string::npos);
        EXPECT_NE(r.sortie.find("serves measuring device: no"), std::string::npos);
    }
    EXPECT_NE(cli({"driver", "/nonexistent/x.so"}).sortie.find("loaded: no ("), std::string::npos);
}

TEST(CliDriver, LibraryWithoutDescriptionServesNothing) {
    const Resultat r = cli({"driver", FIXTURE_SANSDETAIL});
    // Status 1 although the channel is listed and read as 42: a readable channel alone does not
    // make a library usable.
    EXPECT_EQ(r.statut, 1);
    EXPECT_NE(r.sortie.find("  0 seule voie = 42\n"), std::string::npos) << r.sortie;
    EXPECT_NE(r.sortie.find("calibrable: no"), std::string::npos);
}

// A working folder with a settings file binding the two-channel fixture driver.
class CliRecord : public ::testing::Test {
protected:
    void SetUp() override {
        dossier = essai::creedossier("tavrilog-cli");
        // The driver's channels read 0, so the principal column shows 0+1.5 = 1.5 and the
        // secondary 2*0 = 0. The file's 3 rows at 0.1 s apply unless --count or --interval is
        // given.
        ecris("essai.cfg", std::string("pilotep=") + FIXTURE_DEUXVOIES +
                               "\nnumvoiep=0\nchfonctionp=xp+1.5\npilotes=" + FIXTURE_DEUXVOIES +
                               "\nnumvoies=1\nchfonctions=2*xp\nnbmaxmesures=3\nintervalle=0.1\n");
    }
    void TearDown() override { std::filesystem::remove_all(dossier); }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // program is launched. Binary mode keeps "\n" and "\r\n" as the test wrote them.
    void ecris(const std::string& nom, const std::string& contenu) const {
        std::ofstream(dossier / nom, std::ios::binary) << contenu;
    }
    // A file that does not exist reads as an empty string, which is how a table that was not
    // written shows up in the tests.
    std::string lis(const std::string& nom) const {
        std::ifstream f(dossier / nom, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    // Runs in the test's folder, so relative names resolve there. The awaited "\n" matters only
    // with a signal: it is sent once a line has been printed, which means at least one row was
    // recorded.
    Resultat record(const std::vector<std::string>& arguments, int signal = 0) const {
        std::vector<std::string> a{"record"};
        a.insert(a.end(), arguments.begin(), arguments.end());
        return lance(TAVRILOG_CLI, a, {}, dossier.string(), signal, "\n");
    }
    std::filesystem::path dossier;
};

// Drops the time field of each line, which depends on the clock.
std::string sanstemps(const std::string& texte, char separateur) {
    std::string r;
    std::size_t debut = 0;
    for (std::size_t fin; (fin = texte.find('\n', debut)) != std::string::npos; debut = fin + 1) {
        const std::string ligne = texte.substr(debut, fin - debut + 1);
        const std::size_t champ = ligne.find(separateur);
        r += champ == std::string::npos ? ligne : ligne.substr(champ);
    }
    return r;
}

TEST_F(CliRecord, RecordsLogsAndSavesLikeAWindow) {
    const Resultat r = record({"essai.cfg", "--csv", "out.csv", "--tab", "out.tab"});
    ASSERT_EQ(r.statut, 0) << r.erreurs;
    EXPECT_EQ(sanstemps(r.sortie, '\t'), "\t1.5\t0\n\t1.5\t0\n\t1.5\t0\n");
    // No option asks for the log: memo.txt appears in the working folder by itself, with five
    // decimals and CR LF endings.
    EXPECT_EQ(sanstemps(lis("memo.txt"), ';'),
              ";   1.50000;   0.00000;\r\n;   1.50000;   0.00000;\r\n;   1.50000;   0.00000;\r\n");
    const std::string csv = lis("out.csv");
    EXPECT_TRUE(csv.starts_with("Titre deux voies||t(s) ,voie 0||xp+1.5,voie 1||2*xp,Frepere\r\n"))
        << csv;
    // The title line is cut off first, since sanstemps would take its first field for a time. The
    // lone CR LF at the end stands for the blank last line.
    EXPECT_EQ(sanstemps(csv.substr(csv.find('\n') + 1), ','), ",1.5,0\r\n,1.5,0\r\n,1.5,0\r\n\r\n");
    EXPECT_EQ(sanstemps(lis("out.tab").substr(lis("out.tab").find('\n') + 1), '\t'),
              "\t1.5\t0\r\n\t1.5\t0\r\n\t1.5\t0\r\n\r\n");
}

// The run's progress goes to standard error every 10 rows and at the end, in the language texts
// and the regional decimal mark; standard output keeps the rows alone.
TEST_F(CliRecord, ProgressLineOnStandardError) {
    const Resultat r = record({"essai.cfg", "--count", "12", "--interval", "0.02"});
    ASSERT_EQ(r.statut, 0) << r.erreurs;
    EXPECT_EQ(sanstemps(r.sortie, '\t'), [] {
        std::string lignes;
        for (int i = 0; i < 12; ++i)
            lignes += "\t1.5\t0\n";
        return lignes;
    }());
    // regex_match covers the whole of standard error, so any extra line fails. "[.,]" allows
    // either regional mark, and the late count is optional because it depends on the machine's
    // load. Twelve rows at 0.02 s take about a quarter of a second, hence 0:00. The bytes C2 B7
    // are the middle dot in UTF-8.
    const std::regex progres("10 / 12 points \xC2\xB7 0:00 \xC2\xB7 intervalle 0[.,]02 s \\(moyen "
                             "0[.,]0[0-9]{2} s\\)( \xC2\xB7 [0-9]+ en retard)?\n"
                             "12 / 12 points \xC2\xB7 0:00 \xC2\xB7 intervalle 0[.,]02 s \\(moyen "
                             "0[.,]0[0-9]{2} s\\)( \xC2\xB7 [0-9]+ en retard)?\n");
    EXPECT_TRUE(std::regex_match(r.erreurs, progres)) << r.erreurs;

    // A failing tick's fault ends the line (here the log cannot be written: the rows are
    // recorded and printed all the same); a language file's texts are used.
    std::filesystem::remove(dossier / "memo.txt");
    // A folder in the log's place cannot be opened for writing even by root, whom file permissions
    // would not stop.
    std::filesystem::create_directory(dossier / "memo.txt");
    ecris("en.lng", "progression=%1 of %2 rows, %3, every %4 s, mean %5 s\r\n"
                    "progression_retard=%1 late\r\napercufaute=Error: %1\r\n");
    const Resultat f = record({"essai.cfg", "en.lng", "--count", "2", "--interval", "0.02"});
    EXPECT_EQ(f.statut, 0) << f.erreurs;
    EXPECT_EQ(sanstemps(f.sortie, '\t'), "\t1.5\t0\n\t1.5\t0\n");
    // Two ticks give two fault lines, then the final progress line repeats the fault through the
    // "apercufaute" text. The status stays 0, as checked above.
    EXPECT_TRUE(std::regex_match(
        f.erreurs,
        std::regex("(tavrilog-cli record: [^\n]*memo\\.txt[^\n]*\n){2}"
                   "2 of 2 rows, 0:00, every 0[.,]02 s, mean 0[.,]0[0-9]{2} s( \xC2\xB7 [0-9]+ "
                   "late)? \xC2\xB7 Error: [^\n]*memo\\.txt[^\n]*\n")))
        << f.erreurs;
}

TEST_F(CliRecord, InterruptedRunStillWritesItsTable) {
    // 1000 rows at 0.1 s would last 100 s, so the signal arrives while the run is still going.
    const Resultat r = record({"essai.cfg", "--count", "1000", "--csv", "out.csv"}, SIGTERM);
    // A program killed by the signal would show 128 + 15 = 143; 0 means that it stopped by itself
    // and finished its work.
    EXPECT_EQ(r.statut, 0) << r.erreurs;
    const std::string csv = lis("out.csv");
    ASSERT_FALSE(csv.empty());
    EXPECT_GE(std::count(csv.begin(), csv.end(), '\n'), 3)
        << "title line, at least one row, final CR LF";
}

TEST_F(CliRecord, SettingsErrorsStopBeforeRecording) {
    ecris("mauvais.cfg", "nbmaxmesures=beaucoup\n");
    const Resultat r = record({"mauvais.cfg"});
    EXPECT_EQ(r.statut, 1);
    EXPECT_NE(r.erreurs.find("\"beaucoup\" is an invalid integer"), std::string::npos) << r.erreurs;
    EXPECT_EQ(r.sortie, "");
    // A settings file that cannot be opened is a failed run, status 1. A name that is neither .cfg
    // nor .lng is a refused command line, status 2.
    EXPECT_EQ(record({"absent.cfg"}).statut, 1);
    EXPECT_EQ(record({"notes.txt"}).statut, 2);
}

// The messages in the built-in French, or in the language of --lang (the system's own reason
// follows the C library's locale, so only the wording around it is checked).
TEST_F(CliRecord, MessagesInTheLanguageChosen) {
    const std::string absent = (dossier / "absent.cfg").string();
    const Resultat francais = record({absent});
    EXPECT_EQ(francais.statut, 1);
    EXPECT_NE(francais.erreurs.find("Impossible d'ouvrir le fichier « " + absent + " » : "),
              std::string::npos)
        << francais.erreurs;
    // Calls lance directly because record() starts its arguments with "record", while --lang
    // stands before the command here.
    const Resultat anglais =
        lance(TAVRILOG_CLI, {"--lang", TAVRI_SOURCE "/HTML/tavrilog_en.lng", "record", absent}, {},
              dossier.string());
    EXPECT_EQ(anglais.statut, 1);
    EXPECT_NE(anglais.erreurs.find("Cannot open file \"" + absent + "\": "), std::string::npos)
        << anglais.erreurs;
    // A language file that cannot be read stops the program even though the expression itself is
    // fine.
    EXPECT_EQ(
        lance(TAVRILOG_CLI, {"--lang", "absent.lng", "eval", "1"}, {}, dossier.string()).statut, 1);
}

// Sets environment variables for its lifetime (an empty value unsets one).
class Environnement {
public:
    // Saves each variable before changing it, copying the text because setenv may invalidate what
    // getenv returned. A name must appear once in the list: a second entry would save the value
    // the first had just set.
    explicit Environnement(std::vector<std::pair<std::string, std::string>> valeurs) {
        for (auto& [nom, valeur] : valeurs) {
            const char* avant = std::getenv(nom.c_str());
            anciens.emplace_back(nom, avant ? std::optional<std::string>(avant) : std::nullopt);
            if (valeur.empty())
                ::unsetenv(nom.c_str());
            else
                ::setenv(nom.c_str(), valeur.c_str(), 1);
        }
    }
    // Runs even when a failed ASSERT leaves the test early, so later tests find the environment as
    // it was.
    ~Environnement() {
        for (const auto& [nom, valeur] : anciens) {
            if (valeur)
                ::setenv(nom.c_str(), valeur->c_str(), 1);
            else
                ::unsetenv(nom.c_str());
        }
    }
    // A copy would restore the same variables a second time, possibly over newer values.
    Environnement(const Environnement&) = delete;
    Environnement& operator=(const Environnement&) = delete;

private:
    // No value means that the variable was unset, which differs from one set to an empty text.
    std::vector<std::pair<std::string, std::optional<std::string>>> anciens;
};

// The system's part of a message follows the environment's message language (LANG or
// LC_MESSAGES, under LC_ALL's rule); numbers keep their '.' whatever the region.
TEST_F(CliRecord, SystemMessagesInTheEnvironmentsLanguage) {
    // Only asks whether the locale is installed: newlocale returns 0 if not, and it leaves this
    // process's own locale alone.
    const locale_t fr = ::newlocale(LC_MESSAGES_MASK, "fr_FR.UTF-8", static_cast<locale_t>(0));
    if (fr == static_cast<locale_t>(0)) GTEST_SKIP() << "fr_FR.UTF-8 is not installed";
    ::freelocale(fr);
    const std::string absent = (dossier / "absent.cfg").string();
    struct Cas {
        const char* nom;
        std::vector<std::pair<std::string, std::string>> variables;
        const char* raison;
    };
    // LC_ALL is cleared in every case because it overrides both other variables, and LANGUAGE
    // because GNU gettext prefers it for translations. The second case sets LANG to C to show that
    // LC_MESSAGES wins over it.
    const Cas cas[] = {
        {"LANG",
         {{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANGUAGE", ""}, {"LANG", "fr_FR.UTF-8"}},
         "Aucun fichier ou dossier de ce type"},
        {"LC_MESSAGES",
         {{"LC_ALL", ""}, {"LANGUAGE", ""}, {"LANG", "C"}, {"LC_MESSAGES", "fr_FR.UTF-8"}},
         "Aucun fichier ou dossier de ce type"},
        {"C",
         {{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANGUAGE", ""}, {"LANG", "C"}},
         "No such file or directory"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Lives for one turn of the loop, so each case starts from the original environment.
        Environnement environnement(c.variables);
        const Resultat r = record({absent});
        EXPECT_EQ(r.statut, 1);
        EXPECT_NE(r.erreurs.find(c.raison), std::string::npos) << r.erreurs;
        // The message locale alone: under a French region, a number still prints with '.'.
        EXPECT_EQ(cli({"eval", "0.5+0.25"}).sortie, "0.75\n");
    }
}

// A settings file written by the program on a French desktop holds "intervalle=0,5": the
// companion reads it with the same regional decimal mark.
TEST_F(CliRecord, ReadsSettingsWithTheRegionalDecimalMark) {
    const locale_t fr = ::newlocale(LC_NUMERIC_MASK, "fr_FR.UTF-8", static_cast<locale_t>(0));
    if (fr == static_cast<locale_t>(0)) GTEST_SKIP() << "fr_FR.UTF-8 is not installed";
    ::freelocale(fr);
    ecris("virgule.cfg", std::string("pilotep=") + FIXTURE_DEUXVOIES +
                             "\r\nnumvoiep=0\r\nchfonctionp=xp+1\r\nnbmaxmesures=2\r\n"
                             "intervalle=0,05\r\n");
    const char* const avant = std::getenv("LC_ALL");
    // Copied before setenv, which may overwrite the text avant points to. Afterwards avant only
    // tells whether LC_ALL was set.
    const std::string sauve = avant ? avant : "";
    ::setenv("LC_ALL", "fr_FR.UTF-8", 1);
    const Resultat r = record({"virgule.cfg"});
    if (avant)
        ::setenv("LC_ALL", sauve.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
    EXPECT_EQ(r.statut, 0) << r.erreurs;
    // Only the principal device is bound, so a row has a single value, 0+1 = 1.
    EXPECT_EQ(sanstemps(r.sortie, '\t'), "\t1\n\t1\n");

    // Under a locale whose mark is '.', the same file is refused at its interval line.
    ::setenv("LC_ALL", "C", 1);
    const Resultat c = record({"virgule.cfg"});
    if (avant)
        ::setenv("LC_ALL", sauve.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
    // The two runs differ in LC_ALL alone, so the refusal comes from the decimal mark and not from
    // the file's other lines.
    EXPECT_EQ(c.statut, 1);
    EXPECT_NE(c.erreurs.find("\"0,05\" is an invalid float"), std::string::npos) << c.erreurs;
}

TEST_F(CliRecord, UnusableIntervalOfTheSettingsIsRefusedBeforeRecording) {
    // Zero, a negative value and one above the 2147483 s limit. The same mistake gives status 2 on
    // the command line but 1 here, where it comes from a file.
    for (const char* valeur : {"0", "-2", "3000000"}) {
        ecris("zero.cfg", std::string("pilotep=") + FIXTURE_DEUXVOIES +
                              "\nnumvoiep=0\nintervalle=" + valeur + "\n");
        const Resultat r = record({"zero.cfg", "--count", "2"});
        EXPECT_EQ(r.statut, 1) << valeur;
        EXPECT_NE(r.erreurs.find("n'est pas un intervalle valable"), std::string::npos)
            << r.erreurs;
        EXPECT_EQ(r.sortie, "");
    }
}

TEST_F(CliRecord, WithoutPrincipalDeviceNoTableIsWritten) {
    ecris("sansp.cfg",
          std::string("pilotea=") + FIXTURE_DEUXVOIES + "\nnumvoiea=0\nchfonctiona=7\n");
    // The formula is the constant 7, so the rows do not depend on the driver's reading. The --csv
    // request gives a warning rather than an error: rows are printed, the status is 0 and no file
    // is created.
    const Resultat r =
        record({"sansp.cfg", "--count", "2", "--interval", "0.05", "--csv", "out.csv"});
    EXPECT_EQ(r.statut, 0);
    EXPECT_EQ(sanstemps(r.sortie, '\t'), "\t7\n\t7\n");
    EXPECT_NE(r.erreurs.find("no table file will be written"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dossier / "out.csv"));
}

} // namespace
