// tavrilog-cli import: each shape of data file through the built program, its exit status, the
// rows it names on standard error, and the exported files.
#include "lance.h"

#include "dossier.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Googletest builds a new object of this class for each TEST_F, so each test starts with its own
// Dossier. The cases of one table share it, within one test.
class CliImport : public ::testing::Test {
protected:
    const essai::Dossier temporaire;
    // Bound to what temporaire returns, so temporaire has to stay declared above it: members are
    // initialised in the order of their declaration.
    const std::filesystem::path& dossier = temporaire.racine();
    // The path it returns serves twice in the tests: as the argument given to the program, and as
    // the prefix expected in its messages.
    std::string ecris(const std::string& nom, const std::string& contenu) {
        return temporaire.ecris(nom, contenu);
    }
    std::string lis(const std::string& nom) { return temporaire.lis(nom); }
};

// The companion with the English language file, whose messages the cases below expect (the
// built-in French ones are checked with the other commands).
Resultat cli(std::vector<std::string> arguments) {
    // Put ahead of the subcommand, so that a test's own arguments, "--" included, stay together
    // after it: {"import", "--", f} runs as --lang, the language file, import, --, f. The vector
    // is a copy, so the caller's table row is not changed.
    arguments.insert(arguments.begin(), {"--lang", TAVRI_SOURCE "/HTML/tavrilog_en.lng"});
    return lance(TAVRILOG_CLI, arguments);
}

// Every case goes through the whole program: its content is written to a file, imported with its
// options, then the status and both outputs are compared in full. A change of wording or of number
// format in the program therefore shows up here.
TEST_F(CliImport, EachShapePrintsItsColumnsAndNamesItsSkippedRows) {
    const struct {
        const char* nom;
        std::string contenu;
        // Added after the file's path. Column numbers count from 1 with the time as column 1, and
        // their order is kept: "5,3" on the row 0;1;2;3;4 gives 0, 4, 2.
        std::vector<std::string> options;
        // 0 as soon as one row is read, even if others were skipped with a message; 1 when no row
        // is read; 2 when the options ask for a column the file has not.
        int statut;
        // Tab-separated, time first, with a decimal point whatever the file used. A blank cell
        // keeps its place only when a value follows it: 1;2;NA;3 gives 1, 2, an empty field, 3,
        // while 2;3;4; ends after the 4. Dates become seconds since the first row: 01/01/2024 to
        // 01/13/2024, month first, is 12 days of 86400 s, so 1036800; 23:59:59.5 to 00:00:00.25
        // crosses midnight and gives 0.75.
        const char* sortie;
        const char* erreurs; // "F" stands for the file's path
    } cas[] = {
        {"today's file",
         "t;U1;U2;U3\r\n0;1,5;2;3\r\n1;2,5;3;4\r\n",
         {},
         0,
         "0\t1.5\t2\t3\n1\t2.5\t3\t4\n",
         ""},
        {"bad and empty rows",
         "t,a\n0,1\n10,\n;;\n2,NA\n3,4\n",
         {},
         0,
         "0\t1\n3\t4\n",
         "F:3: \"\" is an invalid float, column 2 (a)\nF:5: \"NA\" is an invalid float, column 2 "
         "(a)\n"},
        {"blank-separated",
         "0.0e+00 1.5e+00 2\n1.0e+00 2.5e+00 3\n",
         {},
         0,
         "0\t1.5\t2\n1\t2.5\t3\n",
         ""},
        {"quoted, byte-order mark",
         "\xEF\xBB\xBF\"t\";\"U\"\n\"0\";\"1,5\"\n",
         {},
         0,
         "0\t1.5\n",
         ""},
        {"date-times",
         "Date\tU\n16/12/2026 10:00:00\t1\n16/12/2026 10:01:00\t2\n",
         {},
         0,
         "0\t1\n60\t2\n",
         "F: dates read day first: 16/12/2026 10:00:00 (line 2) proves it\n"},
        {"chosen columns", "t;a;b;c;d\n0;1;2;3;4\n", {"--columns", "5,3"}, 0, "0\t4\t2\n", ""},
        {"comment lines and a preamble",
         "; logic analyser\nSample rate,1 MHz\nTime,D0\n0,1\n# pause\n1e-6,0\n",
         {},
         0,
         "0\t1\n1E-6\t0\n",
         ""},
        {"titles in a comment line, blank-separated columns",
         "# temps  a\n0.0e+00 1.5e+00\n1.0e+00 2.5e+00\n",
         {},
         0,
         "0\t1.5\n1\t2.5\n",
         ""},
        {"a free title over the titles and the units",
         "Essai 5\nTemps;U\ns;V\n0;1,5\n",
         {},
         0,
         "0\t1.5\n",
         ""},
        {"times of day alone, across midnight",
         "23:59:59.5 1\n00:00:00.25 2\n",
         {},
         0,
         "0\t1\n0.75\t2\n",
         ""},
        {"dates of spreadsheets, and a month-first one named",
         "Date;U\n2026/12/16 10:00:00;1\n16.12.2026 10:01;2\n12/16/2026 10:02;3\n",
         {},
         0,
         "0\t1\n60\t2\n",
         "F:4: \"12/16/2026 10:02\" is an invalid date\n"},
        {"a row whose last field is empty keeps the later values in their rows",
         "t,a,b\n0,1,10\n1,2,\n2,3,50\n3,4,0\n",
         {},
         0,
         "0\t1\t10\n1\t2\n2\t3\t50\n3\t4\t0\n",
         ""},
        {"pandas month-first dates",
         "date,a\n01/01/2024,1\n01/02/2024,2\n01/13/2024,3\n",
         {},
         0,
         "0\t1\n86400\t2\n1036800\t3\n",
         "F: dates read month first: 01/13/2024 (line 4) proves it\n"},
        {"a date against the file's order",
         "d,a\n01/02/2024,1\n01/13/2024,2\n13/01/2024,3\n",
         {},
         0,
         "0\t1\n950400\t2\n",
         "F:4: date 13/01/2024: against the order of the file's dates, month first\n"
         "F: dates read month first: 01/13/2024 (line 3) proves it\n"},
        {"pandas' index header",
         ",0,1,2\n0,0.0,1.5,2.0\n1,1.0,2.5,3.0\n",
         {},
         0,
         "0\t0\t1.5\t2\n1\t1\t2.5\t3\n",
         ""},
        {"pandas to_string with blank cells",
         "  t   a    b   c\n0.0 1.0 10.0 5.0\n0.5 2.0      6.0\n1.0 3.0 30.0    ",
         {},
         0,
         "0\t1\t10\t5\n0.5\t2\t\t6\n1\t3\t30\n",
         "F: column 3 (b): 1 missing cell(s), left without a point\n"},
        {"a fixed-width table whose first value column has a blank cell",
         "  t    a     b\n0.0  1.0  10.0\n0.5       20.0\n",
         {},
         0,
         "0\t1\t10\n0.5\t\t20\n",
         "F: column 2 (a): 1 missing cell(s), left without a point\n"},
        {"R write.table's row labels",
         "\"t\" \"U\"\n\"1\" 0 5\n\"2\" 0.5 6\n",
         {},
         0,
         "0\t5\n0.5\t6\n",
         ""},
        {"a preamble line of letters",
         "Operator,Jean\ntime,temp\n0,21.5\n",
         {},
         0,
         "0\t21.5\n",
         ""},
        {"a free title holding a comma over ';' rows",
         "Mesure du 12 mars, salle 3\nt;U;I\n0;1,5;2\n",
         {},
         0,
         "0\t1.5\t2\n",
         ""},
        {"a blank-separated date and time",
         "date time temp hum\n2024-03-31 01:59:30 12.5 40\n2024-03-31 02:00:30 12.7 41\n",
         {},
         0,
         "0\t12.5\t40\n60\t12.7\t41\n",
         ""},
        {"the largest doubles",
         "t,v\n0.0,1.7976931348623157e+308\n1.0,-1.79769313486232E308\n",
         {},
         0,
         "0\t1.79769313486232E308\n1\t-1.79769313486232E308\n",
         ""},
        {"missing cells, one message per column",
         "t;a;b;c\n0;1;;NaN\n1;2;NA;3\n2;3;4;\n",
         {},
         0,
         "0\t1\n1\t2\t\t3\n2\t3\t4\n",
         "F: column 3 (b): 2 missing cell(s), left without a point\n"
         "F: column 4 (c): 1 missing cell(s), left without a point\n"},
        {"a text column holding digits",
         "t,capteur,v\n0,sensor0,1.5\n1,sensor1,2.5\n",
         {},
         0,
         "0\t1.5\n1\t2.5\n",
         ""},
        {"gnuplot's decimal comma between blanks",
         "\n# Curve 0 of 1, 3 points\n# Curve title: \"x**2\"\n# x y type\n 0,00000  0,00000  i\n"
         " 0,50000  0,25000  i\n",
         {},
         0,
         "0\t0\n0.5\t0.25\n",
         ""},
        {"no row", "t;a\n", {}, 1, "", "F: no row read\n"},
        {"only bad rows",
         "x\n10;\n",
         {},
         1,
         "",
         "F:2: \"10;\" is an invalid float, column 1 (x)\nF: no row read\n"},
        {"a column the file has not",
         "t;a\n0;1\n",
         {"--columns", "3"},
         2,
         "",
         "F: no value column 3 (the file has 2 columns, time first)\n"},
    };
    for (const auto& c : cas) {
        // One name for all the cases, so the content has to be written before each run.
        const std::string chemin = ecris("donnees.csv", c.contenu);
        std::vector<std::string> arguments{"import", chemin};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const Resultat r = cli(arguments);
        std::string erreurs = c.erreurs;
        // Replaces the letter alone and leaves the colon, once per message. The search starts
        // again from the beginning each time, so it ends only if neither the path nor a message's
        // text forms another "F:".
        for (std::size_t i; (i = erreurs.find("F:")) != std::string::npos;)
            erreurs.replace(i, 1, chemin);
        // EXPECT rather than ASSERT: a failing case is reported under its name and the following
        // ones still run.
        EXPECT_EQ(r.statut, c.statut) << c.nom;
        EXPECT_EQ(r.sortie, c.sortie) << c.nom;
        EXPECT_EQ(r.erreurs, erreurs) << c.nom;
    }
}

// Each export goes to a file of its own, which is then compared byte for byte, line ends included.
TEST_F(CliImport, ExportsAsTheWindowSavesThem) {
    const std::string chemin =
        ecris("in.txt", "Temps;Tension;Courant\ns;V;A\n0;1,5;2\n1;x;3\n2;2,5\n");
    Resultat r = cli({"import", chemin, "--csv", (dossier / "out.csv").string()});
    EXPECT_EQ(r.statut, 0);
    // With an export file asked for, the rows no longer go to standard output.
    EXPECT_EQ(r.sortie, "");
    EXPECT_EQ(r.erreurs, chemin + ":4: \"x\" is an invalid float, column 2 (Tension (V))\n");
    // The unit joins its title, as in "Tension (V)". The row of time 1 is left out whole although
    // its Courant is valid, and the short row ends after 2.5 without a comma.
    EXPECT_EQ(lis("out.csv"),
              "||t(s) ,Tension (V),Courant (A),Frepere\r\n0,1.5,2\r\n2,2.5\r\n\r\n");
    // Same input with column 3 alone: the "x" of column 2 no longer costs its row, so time 1 comes
    // back with 3, and time 2, which has no Courant, drops out.
    r = cli({"import", chemin, "--tab", (dossier / "out.tab").string(), "--columns", "3"});
    EXPECT_EQ(r.statut, 0);
    EXPECT_EQ(lis("out.tab"), "||t(s) \tCourant (A)\tFrepere\r\n0\t2\r\n1\t3\r\n\r\n");

    // Titles from a comment line over the data.
    const std::string commentee = ecris("numpy.txt", "# temps  a\n0.0e+00 1.5e+00\n1 2.5\n");
    r = cli({"import", commentee, "--csv", (dossier / "numpy.csv").string()});
    EXPECT_EQ(r.statut, 0);
    // Only the value column takes its title from the comment line; the time column keeps the fixed
    // "||t(s) " heading in place of "temps".
    EXPECT_EQ(lis("numpy.csv"), "||t(s) ,a,Frepere\r\n0,1.5\r\n1,2.5\r\n\r\n");

    // Every column that holds points, in its rows, titled with the file's titles.
    const std::string trous = ecris("trous.csv", "t;a;b;c\n0;1;2;3\n1;2;;\n2;3;4\n");
    r = cli({"import", trous, "--csv", (dossier / "trous-out.csv").string()});
    EXPECT_EQ(r.statut, 0);
    // Row 1;2;; is blank in both b and c and is written as 1,2, yet both columns keep their titles
    // because other rows fill them.
    EXPECT_EQ(lis("trous-out.csv"), "||t(s) ,a,b,c,Frepere\r\n0,1,2,3\r\n1,2\r\n2,3,4\r\n\r\n");
}

// sigrok-cli's CSV of its demo device: a hundred lines before the rows.
TEST_F(CliImport, SigrokCliDemoFile) {
    const Resultat r =
        cli({"import", TAVRI_SOURCE "/tests/reader/fichiers/sigrok-demo.csv", "--columns", "9"});
    EXPECT_EQ(r.statut, 0);
    EXPECT_EQ(r.erreurs, "");
    // Here the first column holds only 0 and 1 and goes back and forth, so the rows must come out
    // in the file's order, not sorted by time. Column 9 counts 1 to 9, then -10 to 0: twenty rows.
    EXPECT_EQ(r.sortie, "1\t1\n0\t2\n0\t3\n0\t4\n1\t5\n1\t6\n1\t7\n1\t8\n0\t9\n0\t-10\n"
                        "0\t-9\n0\t-8\n1\t-7\n1\t-6\n1\t-5\n1\t-4\n1\t-3\n0\t-2\n0\t-1\n0\t0\n");
}

// Separates the two failure statuses: 2 for a command line that is refused, 1 for a file that
// cannot be read.
TEST_F(CliImport, UsageErrorsAndUnreadableFiles) {
    // A readable one-row file, so that the refusals below come from the arguments alone; the last
    // case imports it with success.
    const std::string chemin = ecris("a.csv", "0;1\n");
    const struct {
        std::vector<std::string> arguments;
        int statut;
        // Only a part of the message, looked for in standard output when the status expected is 0
        // and in standard error otherwise.
        const char* dans;
    } cas[] = {
        {{"import", "--help"}, 0, "Usage: tavrilog-cli import FILE"},
        {{"import"}, 2, "expected one data file"},
        {{"import", chemin, chemin}, 2, "expected one data file"},
        {{"import", chemin, "--frob"}, 2, "unknown option '--frob'"},
        {{"import", chemin, "--csv"}, 2, "needs a value"},
        {{"import", chemin, "--csv", "a", "--tab", "b"}, 2, "one of --csv and --tab"},
        {{"import", chemin, "--columns", "2,x"}, 2, "invalid integer"},
        {{"import", chemin, "--columns", "0"}, 2, "start at 1"},
        {{"import", chemin, "--columns", "2,2"}, 2, "chosen twice"},
        {{"import", (dossier / "absent.csv").string()}, 1, "No such file or directory"},
        {{"import", dossier.string()}, 1, "Is a directory"},
        // After "--" an argument is the file, even one that reads as an option.
        {{"import", "--", "--help"}, 1, "--help: "},
        {{"import", "--", chemin, chemin}, 2, "expected one data file"},
        {{"import", "--", chemin}, 0, "0\t1"},
    };
    for (const auto& c : cas) {
        // The case with "--" then "--help" expects status 1 and the name in the message, so no
        // file called --help may exist where the program runs.
        const Resultat r = cli(c.arguments);
        EXPECT_EQ(r.statut, c.statut) << c.dans;
        // Both outputs are printed on failure, since the text may have gone to the other one.
        EXPECT_NE((c.statut == 0 ? r.sortie : r.erreurs).find(c.dans), std::string::npos)
            << c.dans << "\n"
            << r.sortie << r.erreurs;
    }
}

} // namespace
