// The data-file reader, as a table of file contents.
#include "donnees.h"

#include "caracteres.h"
#include "dossier.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>

namespace {

using Points = std::vector<std::pair<double, double>>;

// Copies a series into plain pairs so that gtest can compare two of them with == and print both
// when they differ. The comparison is exact, with no tolerance: a value the reader rounds
// differently by a single bit fails.
Points points(const Serie& s) {
    Points p;
    for (std::size_t i = 0; i < s.taille(); ++i)
        p.emplace_back(s[i].x, s[i].y);
    return p;
}

// One case of the table that verifie runs: a text and everything the reader must give for it. p, a
// and s are the points expected in clsp, clsa and clss. The members after them default to empty,
// so a case stops at the last one it needs, and an empty one is itself an expectation: no titles,
// no skipped row, no date column. For choix alone, empty means that the reader's own choice is
// left in place.
struct Forme {
    const char* nom;
    std::string contenu;
    Points p, a, s;
    std::vector<std::string> titres = {}; // every column's title, time first
    std::vector<std::pair<std::size_t, std::string>> sautes = {}; // line and message
    // Numbered from 1 with the time as column 1, so the first column that can be chosen is 2. {4}
    // over "t;a;b;c;d" reads c.
    std::vector<std::size_t> choix = {};                          // value columns chosen
    // The first row's date-time as the file writes it. Left empty, the case also requires that
    // dates() answers false.
    std::string origine = {};                                     // of a date-time column
};

// Gives the file row of each point, counted from 0 over the rows kept. A cell without a value
// leaves a gap in these numbers, which the points alone do not show when two rows have the same x.
std::vector<std::size_t> rangs(const Serie& s) {
    std::vector<std::size_t> r;
    for (std::size_t i = 0; i < s.taille(); ++i)
        r.push_back(s.rang(i));
    return r;
}

// The table exported as the window saves it after an import, read again: the same points in the
// same rows, and the same titles.
void reimporte(const std::string& nom, const Lecteurdonnees& lecteur, const Tableau& t) {
    // The export settings and titles are built as for an import, the text is written and read by a
    // second reader, and the second table u must equal t. A failure here with the checks of
    // verifie passing points at the export, or at the way its titles are read back.
    Optionsexport o;
    Entetes e;
    e.fenetre = "Frepere";
    // A file without titles still needs axis titles for the export, so fixed words stand in. They
    // are not compared afterwards: the title checks below run only when the file had its own.
    e.axegauche = lecteur.atitres() ? lecteur.titregauche() : "axe gauche";
    colonnesimport(t, lecteur.atitres() ? lecteur.titredroit() : "axe droit",
                   lecteur.titresupplementaire(), o, e);
    // Set after colonnesimport, so that these three hold whatever that call put into o. Tab and
    // '.' cannot be taken for one another, as ',' could be when it serves as separator and as
    // decimal sign.
    o.separateur = '\t';
    o.decimale = '.';
    o.titres = Formetitres::fichier;
    // texteexport already ends its last row with CR LF, so this second one makes an empty last
    // line. The reader must pass over it in silence, or the count of skipped rows below would not
    // be 0.
    const std::string texte = texteexport(t, o, e) + "\r\n";
    Lecteurdonnees relu(texte);
    Tableau u;
    relu.litout(u);
    EXPECT_EQ(relu.bilan().sautes, 0u) << nom << " exported:\n" << texte;
    EXPECT_EQ(points(u.clsp), points(t.clsp)) << nom << " exported:\n" << texte;
    EXPECT_EQ(points(u.clsa), points(t.clsa)) << nom << " exported:\n" << texte;
    EXPECT_EQ(points(u.clss), points(t.clss)) << nom << " exported:\n" << texte;
    // Equal points are not enough: a value moved to a neighbouring row with the same x would go
    // unseen, so the row numbers are compared too.
    EXPECT_EQ(rangs(u.clsp), rangs(t.clsp)) << nom;
    EXPECT_EQ(rangs(u.clsa), rangs(t.clsa)) << nom;
    EXPECT_EQ(rangs(u.clss), rangs(t.clss)) << nom;
    if (lecteur.atitres()) {
        // The title is expected back as sanscontroles gives it, not as the first file had it,
        // since the exported title has to fit on one line of a tab-separated text.
        EXPECT_EQ(relu.titregauche(), sanscontroles(lecteur.titregauche())) << nom;
        // With no point in clsa there is no right-hand series to carry a title through the export,
        // so the title is left unchecked.
        if (!t.clsa.vide()) {
            EXPECT_EQ(relu.titredroit(), sanscontroles(lecteur.titredroit())) << nom;
        }
    }
}

// Each shape read from memory, and from a file in pieces small enough to split every line end
// (a CR LF pair across two pieces included): the points, the titles, the skipped rows.
void verifie(const std::vector<Forme>& formes) {
    const essai::Dossier dossier;
    for (const Forme& f : formes) {
        // The same file name is written anew for each case. The readers of the case before are
        // local to the inner loop and are gone by then.
        const std::string chemin = dossier.ecris("donnees.csv", f.contenu);
        // 0 stands for reading from memory. 1 cuts between any two bytes, so also inside a CR LF
        // pair, a byte-order mark or a number; 2, 3 and 5 move the cuts around; 1 << 20 is larger
        // than every text of the tables and gives the whole file in one piece. The expected result
        // is the same for all six.
        for (const std::size_t morceau : {std::size_t{0}, std::size_t{1}, std::size_t{2},
                                          std::size_t{3}, std::size_t{5}, std::size_t{1} << 20}) {
            const std::string nom =
                std::string(f.nom) +
                (morceau ? " (file, pieces of " + std::to_string(morceau) + ")" : "");
            Tableau t;
            Lecteurdonnees lecteur =
                morceau ? Lecteurdonnees::defichier(chemin, morceau) : Lecteurdonnees(f.contenu);
            std::vector<std::pair<std::size_t, std::string>> sautes;
            // Set before anything is read, so that a row refused at any stage reaches the list.
            // The lambda holds a reference to sautes, which must outlive the reading.
            lecteur.quandsaute(
                [&](const Rangsaute& r) { sautes.emplace_back(r.ligne, r.message); });
            // Reads the head only: titles and column count are known after it, while the table is
            // still empty. That is what lets the titles be checked, and the columns chosen, before
            // the points.
            EXPECT_NO_THROW(lecteur.entete()) << nom;
            EXPECT_EQ(lecteur.atitres(), !f.titres.empty()) << nom;
            if (!f.titres.empty()) {
                EXPECT_EQ(lecteur.titrescolonnes(), f.titres) << nom;
            }
            // Has to come before litout: once points have been read, a choice is refused with
            // std::logic_error.
            if (!f.choix.empty()) lecteur.choisitcolonnes(f.choix);
            EXPECT_NO_THROW(lecteur.litout(t)) << nom;
            EXPECT_TRUE(lecteur.fini()) << nom;
            EXPECT_EQ(points(t.clsp), f.p) << nom;
            EXPECT_EQ(points(t.clsa), f.a) << nom;
            EXPECT_EQ(points(t.clss), f.s) << nom;
            EXPECT_EQ(sautes, f.sautes) << nom;
            EXPECT_EQ(lecteur.bilan().sautes, f.sautes.size()) << nom;
            // The summary keeps the count and the first skipped row only, so it is compared with
            // the first entry of the list. With nothing skipped, premier is not looked at.
            if (!f.sautes.empty()) {
                EXPECT_EQ(lecteur.bilan().premier.ligne, f.sautes[0].first) << nom;
                EXPECT_EQ(lecteur.bilan().premier.message, f.sautes[0].second) << nom;
            }
            if (!f.titres.empty()) {
                // The bottom, left and right titles follow the chosen columns.
                const std::vector<std::size_t> choix =
                    f.choix.empty() ? std::vector<std::size_t>{2, 3} : f.choix;
                // Title expected for the k-th chosen column, turning the column number from 1 into
                // an index from 0: choix {5, 3} over t, a, b, c, d gives titres[4] = "d" on the
                // left and titres[2] = "b" on the right. It is empty when fewer columns are
                // chosen, or when the column has no title, as column 3 under "x;y". The default
                // {2, 3} does not suit a file with a text column, which is why such cases name
                // their choice.
                const auto titre = [&](std::size_t k) {
                    return k < choix.size() && choix[k] <= f.titres.size() ? f.titres[choix[k] - 1]
                                                                           : std::string();
                };
                EXPECT_EQ(lecteur.titrex(), f.titres[0]) << nom;
                EXPECT_EQ(lecteur.titregauche(), titre(0)) << nom;
                EXPECT_EQ(lecteur.titredroit(), titre(1)) << nom;
            }
            EXPECT_EQ(lecteur.dates(), !f.origine.empty()) << nom;
            EXPECT_EQ(lecteur.origine(), f.origine) << nom;
            // Once per case is enough, since the checks above already hold the table to the same
            // points for every piece size. Cases that leave clsp empty, like the empty file, have
            // no main series to export.
            if (morceau == 0 && !t.clsp.vide()) reimporte(nom, lecteur, t);
        }
    }
}

} // namespace

// The basic shapes. In "1;2;3\n1;2;3,5+\n" the bad third field drops its whole row, so the good 2
// beside it gives no point either. In "1;2;\n\n12\n \n3;4;5;6;7\n" the lone 12 goes without a
// message, and the 7 is read by no series because there are only three. Tab as separator frees the
// comma to be the decimal sign: "0\t1,25" is 0 and 1.25.
TEST(Lecteurdonnees, FilesAsTheyCome) {
    verifie({
        {"title line, ';' with decimal commas, CR LF",
         "t;U1;U2;U3\r\n0;1,5;2;3\r\n1;2,5;3;4\r\n",
         {{0, 1.5}, {1, 2.5}},
         {{0, 2}, {1, 3}},
         {{0, 3}, {1, 4}},
         {"t", "U1", "U2", "U3"}},
        {"first line is data, ',' separator, no final line end",
         "0,1.5,2\n1,2.5,3",
         {{0, 1.5}, {1, 2.5}},
         {{0, 2}, {1, 3}},
         {}},
        {"tab with a decimal comma, CR alone", "0\t1,25\r1\t2\r", {{0, 1.25}, {1, 2}}, {}, {}},
        {"exponents do not make a title line",
         "1E-3;2E+1\n2e0;-3.5e1\n",
         {{0.001, 20}, {2, -35}},
         {},
         {}},
        {"two-field title line leaves the right title empty",
         "x;y\n1;2\n",
         {{1, 2}},
         {},
         {},
         {"x", "y"}},
        {"short and empty lines are skipped; a trailing separator ends the line",
         "1;2;\n\n12\n \n3;4;5;6;7\n",
         {{1, 2}, {3, 4}},
         {{3, 5}},
         {{3, 6}}},
        {"blanks around numbers", " 1 ; 2 \n", {{1, 2}}, {}, {}},
        {"a non-number skips its row, and the reading goes on",
         "1;2;3\n5;abc\n7;8\n",
         {{1, 2}, {7, 8}},
         {{1, 3}},
         {},
         {},
         {{2, "\"abc\" is an invalid float, column 2"}}},
        {"the message quotes the field as converted",
         "1;2;3\n1;2;3,5+\n",
         {{1, 2}},
         {{1, 3}},
         {},
         {},
         {{2, "\"3.5+\" is an invalid float, column 3"}}},
        {"a data line without separator has an empty second field",
         "123\n",
         {},
         {},
         {},
         {},
         {{1, "\"\" is an invalid float, column 2"}}},
        {"accented letters do not make a title line",
         "\xc9\xe9;1\n",
         {},
         {},
         {},
         {},
         {{1, "\"\xc9\xe9\" is an invalid float, column 1"}}},
        {"empty file", "", {}, {}, {}},
        {"binary junk skips its row",
         std::string("\0\x01\xff;\x7f\0\0\n1;2", 10),
         {},
         {},
         {},
         {},
         // The message is an exception's text, which ends at the field's NUL.
         {{1, "\""}}},
    });
}

TEST(Lecteurdonnees, UnreadableFilesAreErrorsWithTheSystemMessage) {
    const essai::Dossier dossier;
    // The error comes from defichier itself, before any reading is asked for, so a caller learns
    // of a missing file when it opens it.
    EXPECT_THROW(Lecteurdonnees::defichier(dossier.chemin("absent.csv")), std::runtime_error);
    Tableau t;
    try {
        // A directory exists but cannot be read as a file. The call must throw, since FAIL ends
        // the test if it returns, and the text must hold the system's own words for the error.
        lisdonnees(dossier.racine().string(), t);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Is a directory"), std::string::npos) << e.what();
    }
}

// A data file stays open across the pieces of an import: a driver that starts a program in the
// meantime must not hand it the file.
TEST(Lecteurdonnees, FileIsClosedOnExec) {
    const essai::Dossier dossier;
    const std::filesystem::path chemin = dossier.ecris("donnees.csv", "1;2\n");
    // The reader has to stay alive through the loop below: its descriptor is what the loop looks
    // for.
    Lecteurdonnees lecteur = Lecteurdonnees::defichier(chemin.string());
    int trouves = 0;
    // On Linux, each entry here is a link named after a descriptor number and pointing at the open
    // file. The link holds the resolved absolute path, so chemin must be absolute and without
    // symbolic links to be found.
    for (const auto& entree : std::filesystem::directory_iterator("/proc/self/fd")) {
        // The overload with an error code does not throw when an entry cannot be read. It returns
        // an empty path, which differs from chemin, and the entry is passed over.
        std::error_code e;
        if (std::filesystem::read_symlink(entree.path(), e) != chemin) continue;
        ++trouves;
        const int fd = std::stoi(entree.path().filename().string());
        // F_GETFD reads the flags of the descriptor itself, where close-on-exec is kept, and not
        // those of the open file, which F_GETFL gives.
        EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
    }
    // Without this count the test would pass when no descriptor matched, because the flag check
    // would then never run.
    EXPECT_EQ(trouves, 1);
}

// Reads one text twice, at once with litout and in small steps with avance, and compares the two
// tables. avance adds to the same table at each call and answers true once the text is finished,
// so the reader must carry its state, a half-read line included, from one call to the next.
TEST(Lecteurdonnees, PieceByPieceReadsTheSameAsWhole) {
    std::string contenu = "t,a\r\n";
    for (int i = 0; i < 1000; ++i)
        contenu += std::to_string(i) + "," + std::to_string(i * 2) + ".5\r\n";
    Tableau entier, morceaux;
    Lecteurdonnees(contenu).litout(entier);
    Lecteurdonnees lecteur(contenu);
    int pas = 0;
    while (!lecteur.avance(morceaux, 7))
        ++pas;
    // pas counts the calls that ended before the text did. An avance that ignored its limit and
    // read everything would leave it at 0, and the comparison of points would still pass.
    EXPECT_GT(pas, 100);
    EXPECT_EQ(points(morceaux.clsp), points(entier.clsp));
    // 1000 and not 1001: the line "t,a" gives titles and no point.
    EXPECT_EQ(entier.clsp.taille(), 1000u);
    EXPECT_TRUE(lecteur.atitres());
}

// A line longer than 1 MiB is skipped and named with its start, from memory and from a file
// with no line end at all, which is never held whole.
TEST(Lecteurdonnees, HugeLineIsSkippedAndNamedShortly) {
    const essai::Dossier dossier;
    // Ten million characters, over nine times the 1 MiB limit. All are digits, so it is the length
    // that makes the line bad and not its characters.
    const std::string ligne(10'000'000, '7');
    // Three ways for the long line to end: with LF after more text, with CR LF in a file whose
    // first line ends in a lone CR, and with the end of the text itself. Good lines around it show
    // that the reading takes up again after it.
    for (const std::string& contenu :
         {"1;2\n" + ligne + "x;1\n3;4\n", "1;2\r" + ligne + "\r\n3;4", "1;2\n" + ligne}) {
        const std::string chemin = dossier.ecris("long.csv", contenu);
        for (const bool fichier : {false, true}) {
            Tableau t;
            // Pieces of 64 KiB spread the long line over some 153 of them, so the reader has to go
            // on dropping it from piece to piece.
            Lecteurdonnees lecteur =
                fichier ? Lecteurdonnees::defichier(chemin, 1 << 16) : Lecteurdonnees(contenu);
            lecteur.litout(t);
            const std::string message = lecteur.bilan().premier.message;
            // The message quotes only the start of the line. Quoting it whole would make a message
            // of ten million characters.
            EXPECT_LT(message.size(), 200u);
            // rfind with position 0 can match only at the very start, so this asks that the
            // message begin with a quote and sevens.
            EXPECT_EQ(message.rfind("\"777", 0), 0u) << message;
            EXPECT_EQ(lecteur.bilan().premier.ligne, 2u);
            // One line is one skipped row, however many pieces it spans.
            EXPECT_EQ(lecteur.bilan().sautes, 1u);
            // "1;2" always gives a point. "3;4" gives a second one in the first two texts; the
            // third ends with the long line and stays at one.
            EXPECT_EQ(t.clsp.taille(),
                      contenu.ends_with("3;4") || contenu.ends_with("3;4\n") ? 2u : 1u);
        }
    }
}

// Date cases give seconds from the first row. With offsets, 12:00+01:00 and 10:00-0100 are both
// 11:00 UTC, 3600 after 10:00Z. From 28/02/2024 23:59:30 to 29/02 00:00:00,5 is 30.5, and to 1/3
// 00:00 is 86430, 2024 being a leap year. Times alone wrap: 23:59:59.5 to 00:00:00.25 is 0.75,
// then 12:00 is 43200.5.
TEST(Lecteurdonnees, ShapesOfOtherProgramsFiles) {
    // A missing value and a missing x differ: "1,,3" still gives clsa the point (1, 3), while
    // ",7,8" loses the row and is named. Some literals are cut in two after a byte such as \xb0
    // because a hexadecimal escape takes in every hex digit after it, and the C of "°C" or the 1
    // of "1;2" would become part of it.
    verifie({
        {"empty rows of a spreadsheet are skipped without a word",
         "t;U\n1;2\n;;;\n ; \n3;4\n;;\n",
         {{1, 2}, {3, 4}},
         {},
         {},
         {"t", "U"}},
        {"a missing first value leaves the others of its row; a missing x skips the row, named",
         "t,a,b\n0,1,2\n1,,3\n2,nan,4\n3,5,6\n,7,8\n",
         {{0, 1}, {3, 5}},
         {{0, 2}, {1, 3}, {2, 4}, {3, 6}},
         {},
         {"t", "a", "b"},
         {{6, "\"\" is an invalid float, column 1 (t)"}}},
        {"a row with no value at all is skipped, named by its first value's cell",
         "t,a,b\n0,1,2\n1,,\n2,NaN,NaN\n3,5,6\n",
         {{0, 1}, {3, 5}},
         {{0, 2}, {3, 6}},
         {},
         {"t", "a", "b"},
         {{3, "\"\" is an invalid float, column 2 (a)"},
          {4, "\"NaN\" is an invalid float, column 2 (a)"}}},
        {"blank-separated columns, as numpy writes them",
         "# t y\n0.000000000000000000e+00 1.500000000000000000e+00\n"
         "  1.0e+00\t 2.5e+00   -3\n",
         {{0, 1.5}, {1, 2.5}},
         {{1, -3}},
         {},
         {"t", "y"}},
        {"comment lines over the data give the titles and the units",
         "# temps  a  b\n# secondes V A\n0 1 2\n1 3 4\n",
         {{0, 1}, {1, 3}},
         {{0, 2}, {1, 4}},
         {},
         {"temps (secondes)", "a (V)", "b (A)"}},
        {"comment lines first and among the rows are skipped without a word",
         "; generated by a logic analyser\n; Sample rate: 1 MHz\nTime (s),D0,D1\n"
         "0.000000,1,0\n# pause\n% note\n// note\n0.000002,0,1\n",
         {{0, 1}, {0.000002, 0}},
         {{0, 0}, {0.000002, 1}},
         {},
         {"Time (s)", "D0", "D1"}},
        {"a plotting program's table: notes, then the titles as the last comment",
         "\n# Curve 0 of 1, 3 points\n# Curve title: \"sin(x)\"\n# x y type\n"
         "-1 -0.841471 i\n0 0 i\n1 0.841471 i\n\n",
         {{-1, -0.841471}, {0, 0}, {1, 0.841471}},
         {},
         {},
         {"x", "y", "type"},
         {},
         {2}},
        {"a free title above the titles and the units",
         "Enregistreur XY, essai 5\nTemps;Temp\ns;\xb0"
         "C\n0;20,5\n1;21\n",
         {{0, 20.5}, {1, 21}},
         {},
         {},
         {"Temps (s)", "Temp (\xb0"
                       "C)"}},
        {"key,value lines above the titles",
         "Model,DS1054Z\nSample rate,1e6\nTime,CH1,CH2\n0,1,2\n1,3,4\n",
         {{0, 1}, {1, 3}},
         {{0, 2}, {1, 4}},
         {},
         {"Time", "CH1", "CH2"}},
        {"a free title and key,value lines, no title line: a preamble",
         "# run 5\nSample rate,1e6\nGain,2\n0,1,2\n1,3,4\n",
         {{0, 1}, {1, 3}},
         {{0, 2}, {1, 4}},
         {}},
        {"blank-separated without titles", "0 1\n1 2 3\n", {{0, 1}, {1, 2}}, {{1, 3}}, {}},
        {"a title with no separator over ',' rows keeps ','",
         "Time (s)\n0,1.5\n",
         {{0, 1.5}},
         {},
         {},
         {"Time (s)", ""}},
        {"quoted titles and numbers, a doubled quote inside",
         "\"Time (s)\",\"U \"\"1\"\"\",\"a,b\"\n\"0\",\"1,5\", 2\n",
         {{0, 1.5}},
         {{0, 2}},
         {},
         {"Time (s)", "U \"1\"", "a,b"}},
        {"an unclosed quote is text", "\"t;x\n1;2\n", {{1, 2}}, {}, {}, {"\"t", "x"}},
        {"byte-order mark before titles", "\xEF\xBB\xBFt;U\n1;2\n", {{1, 2}}, {}, {}, {"t", "U"}},
        {"byte-order mark before data",
         "\xEF\xBB\xBF"
         "1;2\n3;4\n",
         {{1, 2}, {3, 4}},
         {},
         {}},
        {"a units line joins the titles",
         "Temps;Tension;Courant;P\ns;V;;[W]\n0;1;2;3\n",
         {{0, 1}},
         {{0, 2}},
         {{0, 3}},
         {"Temps (s)", "Tension (V)", "Courant", "P [W]"}},
        {"a units line after an empty one, none after numbers",
         "t;U\n\n;mV\n0;nan\n1;2\n",
         {{1, 2}},
         {},
         {},
         {"t", "U (mV)"},
         {{4, "\"nan\" is an invalid float, column 2 (U (mV))"}}},
        {"a second line of letters with numbers is a bad row, not units",
         "t;U\nx;1\n1;2\n",
         {{1, 2}},
         {},
         {},
         {"t", "U"},
         {{2, "\"x\" is an invalid float, column 1 (t)"}}},
        {"ISO date-times become seconds since the first row",
         "Date;U\n2026-12-16 10:00:00;1\n2026-12-16T10:00:01.250;2\n2026-12-17 10:00:00;3\n",
         {{0, 1}, {1.25, 2}, {86400, 3}},
         {},
         {},
         {"Date", "U"},
         {},
         {},
         "2026-12-16 10:00:00"},
        {"date-times with offsets, no title line, and a bad one",
         "2026-12-16T10:00:00Z,1\n2026-12-16T12:00:00+01:00,2\n2026-12-16T10:00:00-0100,3\n"
         "soon,4\n",
         {{0, 1}, {3600, 2}, {3600, 3}},
         {},
         {},
         {},
         {{4, "\"soon\" is an invalid date"}},
         {},
         "2026-12-16T10:00:00Z"},
        {"French day-first date-times, across the end of February",
         "Horodatage\tT1\n28/02/2024 23:59:30\t1,5\n29/02/2024 00:00:00,5\t2\n1/3/2024 00:00\t3\n",
         {{0, 1.5}, {30.5, 2}, {86430, 3}},
         {},
         {},
         {"Horodatage", "T1"},
         {},
         {},
         "28/02/2024 23:59:30"},
        {"dates year first with '/', and day first with '.'",
         "Datum;U\n2026/12/16 10:00:00;1\n16.12.2026 10:00:01,5;2\n12/16/2026 10:00;3\n",
         {{0, 1}, {1.5, 2}},
         {},
         {},
         {"Datum", "U"},
         {{4, "\"12/16/2026 10:00\" is an invalid date"}},
         {},
         "2026/12/16 10:00:00"},
        {"times of day alone count on across midnight",
         "23:59:59.5 1\n00:00:00.25 2\n12:00 3\n",
         {{0, 1}, {0.75, 2}, {43200.5, 3}},
         {},
         {},
         {},
         {},
         {},
         "23:59:59.5"},
        {"a date-time with a blank inside in blank-separated columns",
         "2026-12-16 10:00:00 1.5 7\n2026-12-16 10:00:02 2.5 8\n",
         {{0, 1.5}, {2, 2.5}},
         {{0, 7}, {2, 8}},
         {},
         {},
         {},
         {},
         "2026-12-16 10:00:00"},
        {"chosen columns in their order, titles following them",
         "t;a;b;c;d\n0;1;2;3;4\n1;5;6\n",
         {{0, 4}},
         {{0, 2}, {1, 6}},
         {},
         {"t", "a", "b", "c", "d"},
         {},
         {5, 3}},
        {"a bad field in a column not chosen does not matter",
         "t;a;b;c;d\n0;1;x;3;4\n",
         {{0, 3}},
         {},
         {},
         {"t", "a", "b", "c", "d"},
         {},
         {4}},
    });
}

TEST(Lecteurdonnees, ColumnsAreKnownBeforeThePointsAndTheChoiceIsChecked) {
    Lecteurdonnees lecteur("t;U1;U2;U3;U4\n;V;mV\n\n0;1;2;3;4\n1;5;6;7;8\n");
    lecteur.entete();
    EXPECT_EQ(lecteur.nbcolonnes(), 5u);
    // The list of titles is indexed from 0, so [1] is column 2, the first value column.
    EXPECT_EQ(lecteur.titrescolonnes()[1], "U1 (V)");
    EXPECT_EQ(lecteur.titredroit(), "U2 (mV)");
    EXPECT_EQ(lecteur.ligne(), 3u); // the head ends before the first data line
    // Each is refused for its own reason: no column at all, the time column, a column past the
    // fifth, four columns for three series, and the same column twice. A refused choice leaves the
    // reader usable, as the valid one after it shows.
    for (const std::vector<std::size_t>& mauvais :
         std::vector<std::vector<std::size_t>>{{}, {1}, {6}, {2, 3, 4, 5}, {3, 3}})
        EXPECT_THROW(lecteur.choisitcolonnes(mauvais), std::invalid_argument);
    // The order given decides the series, not the order in the file: column 5 goes to clsp and the
    // left title, column 2 to clsa and the right title. The rows then give 4 and 8 on the left, 1
    // and 5 on the right.
    lecteur.choisitcolonnes({5, 2});
    EXPECT_EQ(lecteur.titrex(), "t");
    EXPECT_EQ(lecteur.titregauche(), "U4");
    EXPECT_EQ(lecteur.titredroit(), "U1 (V)");
    Tableau t;
    lecteur.litout(t);
    EXPECT_EQ(points(t.clsp), (Points{{0, 4}, {1, 8}}));
    EXPECT_EQ(points(t.clsa), (Points{{0, 1}, {1, 5}}));
    EXPECT_TRUE(t.clss.vide());
    EXPECT_EQ(lecteur.bilan().rangs, 2u);
    // {2} is a valid column here, so the refusal is about the moment: the table already holds
    // points read from other columns.
    EXPECT_THROW(lecteur.choisitcolonnes({2}), std::logic_error);
}

// With a date column, the bottom title is the column's title, the word passed in and the origin.
// "t(s)" takes the place of the title when the file has none. A plain number column keeps its
// title alone, and the word is not used.
TEST(Lecteurdonnees, BottomTitleSaysFromWhen) {
    const struct {
        const char* contenu;
        const char* titre;
    } cas[] = {
        {"Date;U\n2026-12-16 10:00:00;1\n", "Date depuis 2026-12-16 10:00:00"},
        {"\"2026-12-16 10:00:00\";1\n", "t(s) depuis 2026-12-16 10:00:00"},
        {"Temps;U\n0;1\n", "Temps"},
    };
    for (const auto& c : cas) {
        Lecteurdonnees lecteur(c.contenu);
        Tableau t;
        // The points are read first, so the title is asked for in a state where the first date,
        // which it quotes, is known.
        lecteur.litout(t);
        EXPECT_EQ(lecteur.titreabscisse("depuis"), c.titre) << c.contenu;
        EXPECT_EQ(t.clsp.taille(), 1u) << c.contenu;
    }
}

// litinstant reads a date, a time or both at the start of a text and returns how many characters
// it used. Offsets are taken off: 11:30+01:30 and 09:00-01 are both 10:00 UTC. Ranges are checked
// against the calendar, so 2000-02-29 is read and 2026-02-29 refused. A digit glued to the date
// refuses it all, as in "2026-12-161", while a blank ends it, as in "2026-12-16 1.5", which uses
// 10 characters.
TEST(Litinstant, DatesAndTimesAndWhatIsNotOne) {
    const struct {
        const char* texte;
        std::size_t longueur; // 0: not a date-time
        // Seconds since 1970-01-01 00:00 UTC, negative before it. 1797379200 is midnight of
        // 2026-12-16, and 10:00 adds 36000. A time without a date counts from midnight: 12:00:59
        // is 43259.
        std::int64_t secondes;
        // Kept apart from the whole seconds because a double near 1797415200 moves in steps of
        // about 2.4e-7, too coarse to give back a fraction such as 0.3 exactly.
        double fraction;
    } cas[] = {
        {"1970-01-01", 10, 0, 0},
        {"2026-12-16 10:00:00", 19, 1797415200, 0},
        {"2026-12-16T10:00:00.250", 23, 1797415200, 0.25},
        {"2026-12-16T10:00:00Z", 20, 1797415200, 0},
        {"2026-12-16T11:30:00+01:30", 25, 1797415200, 0},
        {"2026-12-16T09:00-01", 19, 1797415200, 0},
        {"16/12/2026 10:00:00", 19, 1797415200, 0},
        {"16/12/2026 10:00", 16, 1797415200, 0},
        {"2000-02-29", 10, 951782400, 0},
        {"1969-12-31 23:59:59", 19, -1, 0},
        {"2026-12-16 1.5", 10, 1797379200, 0}, // a date, then something else
        {"2026/12/16 10:00:00", 19, 1797415200, 0},
        {"16.12.2026 10:00", 16, 1797415200, 0},
        {"16.12.2026", 10, 1797379200, 0},
        {"12:00:59.123", 12, 43259, 0.123},
        {"12:00", 5, 43200, 0},
        {"10:00:00.3", 10, 36000, 0.3},
        {"12/16/2026", 0, 0, 0},
        {"2026/13/01", 0, 0, 0},
        {"31.04.2026", 0, 0, 0},
        {"24:00:00", 0, 0, 0},
        {"2026-13-01", 0, 0, 0},
        {"2026-02-29", 0, 0, 0},
        {"2026-12-161", 0, 0, 0},
        {"12/2026", 0, 0, 0},
        {"1.5", 0, 0, 0},
        {"", 0, 0, 0},
    };
    for (const auto& c : cas) {
        Instant i;
        EXPECT_EQ(litinstant(c.texte, i), c.longueur) << c.texte;
        // For a text that is refused, only the returned 0 counts; what is left in i is not
        // checked.
        if (c.longueur) {
            EXPECT_EQ(i.secondes, c.secondes) << c.texte;
            EXPECT_EQ(i.fraction, c.fraction) << c.texte; // correctly rounded, not summed
        }
    }
}

// A row whose last fields are empty gives those columns no point; every export form still
// writes each value in its own file row.
TEST(Lecteurdonnees, RowsWithEmptyLastFieldsStayRowsInEveryExport) {
    // Five rows with values missing in different places. a has all five; b has rows 1, 2 and 4; c
    // has rows 1, 4 and 5. The three series thus differ in length, and an export that paired them
    // by position instead of by row would put 7 in the wrong line.
    Lecteurdonnees lecteur("t,a,b,c\n0,1,2,3\n1,2,3,\n2,3,,\n3,4,5,6\n4,5,,7\n");
    Tableau t;
    std::vector<std::size_t> sautes;
    lecteur.quandsaute([&](const Rangsaute& r) { sautes.push_back(r.ligne); });
    lecteur.litout(t);
    // An empty field between values leaves its series alone without a point.
    EXPECT_TRUE(sautes.empty());
    EXPECT_EQ(t.clsp.taille(), 5u);
    EXPECT_EQ(t.clsa.taille(), 3u);
    EXPECT_EQ(t.clss.taille(), 3u);
    // Index 1 is column b. Its only counted gap is in "4,5,,7", where a value follows the empty
    // field.
    EXPECT_EQ(lecteur.bilan().manquants[1], 1u); // "2,3,," ends the row: no missing cell
    // What every form must write: empty fields at the end of a row are dropped, one between two
    // values is kept so that 7 stays in the fourth column.
    const std::vector<std::string> rangs = {"0,1,2,3", "1,2,3", "2,3", "3,4,5,6", "4,5,,7"};
    for (const char separateur : {',', ';', '\t'}) {
        // All the values are whole numbers, so the decimal sign never appears, and ',' can be
        // tried as separator and decimal sign together.
        for (const char decimale : {'.', ','}) {
            for (const Formetitres forme :
                 {Formetitres::aucune, Formetitres::pressepapier, Formetitres::fichier}) {
                std::string attendu;
                // Taken by copy, since the separators are replaced in place and rangs is used
                // again for the next combination.
                for (std::string r : rangs) {
                    for (char& c : r)
                        if (c == ',') c = separateur;
                    attendu += r + "\r\n";
                }
                const std::string texte =
                    texteexport(t, {separateur, decimale, forme, true, true}, Entetes{});
                // Some forms write title lines above the rows, so only the end of the text is
                // compared. This check must stop the test first: with a text shorter than attendu
                // the unsigned subtraction would wrap around and substr would throw.
                ASSERT_GE(texte.size(), attendu.size());
                EXPECT_EQ(texte.substr(texte.size() - attendu.size()), attendu)
                    << separateur << decimale << static_cast<int>(forme);
            }
        }
    }
}

// A column of text in the first data row (an arrow, a point type, a name) is no series unless
// chosen; chosen, its rows are skipped and named.
TEST(Lecteurdonnees, TextColumnsAreNoSeriesByDefault) {
    const std::string moniteur = "12:00:59.123 -> 21.5\n12:01:00.000 -> 21.7\n";
    Lecteurdonnees lecteur(moniteur);
    lecteur.entete();
    // Column 1 is the time and column 2 the arrow, so the first series is column 3. Numbers stay
    // those of the file; they do not close up over the text column.
    EXPECT_EQ(lecteur.colonnes(), std::vector<std::size_t>{3});
    Tableau t;
    lecteur.litout(t);
    ASSERT_EQ(t.clsp.taille(), 2u);
    // 12:01:00.000 less 12:00:59.123. The fraction 0.123 is not exact in binary, so the difference
    // may be off in its last bits and is compared with a tolerance.
    EXPECT_DOUBLE_EQ(t.clsp[1].x, 0.877);
    EXPECT_EQ(t.clsp[1].y, 21.7);
    EXPECT_EQ(lecteur.origine(), "12:00:59.123");

    Lecteurdonnees table("t,nom,u,v\n0,Alice,1,2\n1,Bob,3,4\n");
    table.entete();
    // "Alice" in the first data row rules out column 2, so u and v become the left and right
    // series and the left title is "u".
    EXPECT_EQ(table.colonnes(), (std::vector<std::size_t>{3, 4}));
    EXPECT_EQ(table.titregauche(), "u");

    Lecteurdonnees choisi(moniteur);
    // The choice is made here without calling entete first, and it prevails over the reader's
    // default, even for a column it would have passed over.
    choisi.choisitcolonnes({2});
    Tableau u;
    choisi.litout(u);
    EXPECT_TRUE(u.clsp.vide());
    EXPECT_EQ(choisi.bilan().sautes, 2u);
    // No title in parentheses after the column number, as this file has no title line.
    EXPECT_EQ(choisi.bilan().premier.message, "\"->\" is an invalid float, column 2");
}

// Files as pandas, numpy, R, gnuplot, sigrok-cli and spreadsheets write them, each with every
// value of its rows and its titles.
TEST(Lecteurdonnees, ShapesRealToolsWrite) {
    // The text "1.79769313486232E308", the largest double at 15 digits, lies just above that
    // double and would overflow when converted. The reader must give max for it, yet still refuse
    // "1.7976931348624E308", which is larger than the rounding explains.
    const double max = std::numeric_limits<double>::max();
    // In tables aligned with blanks, the place of a field tells its column: in "0.5 2.0      6.0"
    // the 6.0 stands under c, so b is the missing one. A title line one field short has two
    // readings: with quoted labels, as in "\"1\" 0 5", the label is dropped and 0 is the time;
    // with "t a" over "0 1 2" the columns stay and the third has an empty title. Missing marks
    // such as NA or inf cost only their own point while another value of the row is good.
    verifie({
        {"pandas to_csv(date_format='%m/%d/%Y'): month first for the whole file",
         "date,a\n01/01/2024,1\n01/02/2024,2\n01/13/2024,3\n",
         {{0, 1}, {86400, 2}, {12 * 86400, 3}},
         {},
         {},
         {"date", "a"},
         {},
         {},
         "01/01/2024"},
        {"a first row that proves month first alone",
         "Date;U\n12/16/2026 10:00:00;1\n12/17/2026 10:00:30;2\n",
         {{0, 1}, {86430, 2}},
         {},
         {},
         {"Date", "U"},
         {},
         {},
         "12/16/2026 10:00:00"},
        {"pandas DataFrame(array).to_csv(): the index header is the title line",
         ",0,1,2\n0,0.0,1.5,2.0\n1,1.0,2.5,3.0\n",
         {{0, 0}, {1, 1}},
         {{0, 1.5}, {1, 2.5}},
         {{0, 2}, {1, 3}},
         {"", "0", "1", "2"}},
        {"integers without the empty field stay a data row",
         "0,1,2,3\n1,2,3,4\n",
         {{0, 1}, {1, 2}},
         {{0, 2}, {1, 3}},
         {{0, 3}, {1, 4}}},
        {"pandas to_string(index=False, na_rep=''): blank cells placed by the titles",
         "  t   a    b   c\n0.0 1.0 10.0 5.0\n0.5 2.0      6.0\n1.0 3.0 30.0    ",
         {{0, 1}, {0.5, 2}, {1, 3}},
         {{0, 10}, {1, 30}},
         {{0, 5}, {0.5, 6}},
         {"t", "a", "b", "c"}},
        {"a field under no title's column is a named row",
         "     t     a     b\n    0.0   1.0  10.0\n1 2\n",
         {{0, 1}},
         {{0, 10}},
         {},
         {"t", "a", "b"},
         {{3, "a field under no title's column"}}},
        {"R write.table: row labels without a title",
         "\"t\" \"U\"\n\"1\" 0 5\n\"2\" 0.5 6\n",
         {{0, 5}, {0.5, 6}},
         {},
         {},
         {"t", "U"}},
        {"R write.csv: the row labels' column titled \"\"",
         "\"\",\"t\",\"U\"\n\"1\",0,5\n\"2\",0.5,6\n",
         {{0, 5}, {0.5, 6}},
         {},
         {},
         {"t", "U"}},
        {"R write.table(sep=';', dec=','), three columns",
         "\"t\";\"U\";\"I\"\n\"1\";0;5,5;1\n\"2\";0,5;6;2\n",
         {{0, 5.5}, {0.5, 6}},
         {{0, 1}, {0.5, 2}},
         {},
         {"t", "U", "I"}},
        {"R print: row labels left of the titles, NA and a blank cell",
         "    t   a    b\n1 0.0 1.0   NA\n2 0.5  NA 20.0\n3 1.0 3.0     \n",
         {{0, 1}, {1, 3}},
         {{0.5, 20}},
         {},
         {"t", "a", "b"},
         {}},
        {"a fixed-width table whose first value column has a blank cell",
         "  t    a     b\n0.0  1.0  10.0\n0.5       20.0\n",
         {{0, 1}},
         {{0, 10}, {0.5, 20}},
         {},
         {"t", "a", "b"},
         {}},
        {"pandas to_string with its index and a blank cell",
         "     t    a    b\n0  0.0  1.0  5.0\n1  0.5       6.0\n2  1.0  2.0     ",
         {{0, 1}, {1, 2}},
         {{0, 5}, {0.5, 6}},
         {},
         {"t", "a", "b"},
         {}},
        {"a blank-separated title line one short, numbers under every title",
         "t a\n0 1 2\n1 3 4\n",
         {{0, 1}, {1, 3}},
         {{0, 2}, {1, 4}},
         {},
         {"t", "a", ""}},
        {"spelled-out units",
         "Zeit;Spannung\nsec;Volt\n0;1,5\n",
         {{0, 1.5}},
         {},
         {},
         {"Zeit (sec)", "Spannung (Volt)"}},
        {"a key,value preamble line of letters over the titles",
         "Operator,Jean\ntime,temp\n0,21.5\n1,21.7\n",
         {{0, 21.5}, {1, 21.7}},
         {},
         {},
         {"time", "temp"}},
        {"a preamble line with a date over the titles",
         "Start,2024-05-01 10:00:00\nt,U\n0,1\n",
         {{0, 1}},
         {},
         {},
         {"t", "U"}},
        {"units with prefixes, degrees and brackets stay units",
         "time,temp,I,P\ns,\xC2\xB0"
         "C,[mA],kW\n0,21.5,3,4\n",
         {{0, 21.5}},
         {{0, 3}},
         {{0, 4}},
         {"time (s)",
          "temp (\xC2\xB0"
          "C)",
          "I [mA]", "P (kW)"}},
        {"a free title line over the titles",
         "Mesure du 12 mars\nt,U,I\n0,1.5,2\n",
         {{0, 1.5}},
         {{0, 2}},
         {},
         {"t", "U", "I"}},
        {"a free title line over ';' rows",
         "Mesure du 12 mars\nt;U;I\n0;1,5;2\n",
         {{0, 1.5}},
         {{0, 2}},
         {},
         {"t", "U", "I"}},
        {"a free title holding a comma",
         "Mesure du 12 mars, salle 3\nt;U;I\n0;1,5;2\n",
         {{0, 1.5}},
         {{0, 2}},
         {},
         {"t", "U", "I"}},
        {"a blank-separated date and time under two titles",
         "date time temp hum\n2024-03-31 01:59:30 12.5 40\n2024-03-31 02:00:30 12.7 41\n",
         {{0, 12.5}, {60, 12.7}},
         {{0, 40}, {60, 41}},
         {},
         {"date time", "temp", "hum"},
         {},
         {},
         "2024-03-31 01:59:30"},
        {"pandas writes the largest doubles whole, the value text to 15 digits",
         "t,v,w\n0.0,1.7976931348623157e+308,-1.7976931348623157e+308\n"
         "1.0,1.79769313486232E308,-1.79769313486232E308\n2,1.7976931348624E308,0\n",
         {{0, max}, {1, max}},
         {{0, -max}, {1, -max}},
         {},
         {"t", "v", "w"},
         {{4, "\"1.7976931348624E308\" is an invalid float, column 2 (v)"}}},
        {"pandas to_csv: NaN as an empty cell, each series alone without its point",
         "t,a,b,c\n0.0,1.0,10.0,5.0\n0.5,2.0,,6.0\n1.0,3.0,30.0,\n",
         {{0, 1}, {0.5, 2}, {1, 3}},
         {{0, 10}, {1, 30}},
         {{0, 5}, {0.5, 6}},
         {"t", "a", "b", "c"}},
        {"missing values as pandas, R, numpy and spreadsheets write them",
         "t;a;b\n0;1;NaN\n1;2;NA\n2;3;nan\n3;4;#N/A\n4;5;-nan\n5;6;inf\n6;7;N/A\n7;8;9\n",
         {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}},
         {{7, 9}},
         {},
         {"t", "a", "b"}},
        {"numpy savetxt with a nan",
         "0.000000000000000000e+00 1.500000000000000000e+00 nan\n"
         "1.000000000000000000e+00 2.500000000000000000e+00 3.000000000000000000e+00\n",
         {{0, 1.5}, {1, 2.5}},
         {{1, 3}},
         {}},
        {"a missing time skips its row, named",
         "t,a\nNA,1\n1,2\n",
         {{1, 2}},
         {},
         {},
         {"t", "a"},
         {{2, "\"NA\" is an invalid float, column 1 (t)"}}},
        {"text columns whose texts hold digits",
         "t,capteur,v\n0,sensor0,1.5\n1,sensor1,2.5\n",
         {{0, 1.5}, {1, 2.5}},
         {},
         {},
         {"t", "capteur", "v"},
         {},
         {3}},
        {"texts with blanks and digits",
         "t;run;S;v\n0;run 2;S1;1,5\n1;run 3;S2;2,5\n",
         {{0, 1.5}, {1, 2.5}},
         {},
         {},
         {"t", "run", "S", "v"},
         {},
         {4}},
        {"gnuplot set table with set decimalsign ','",
         "\n# Curve 0 of 1, 3 points\n# Curve title: \"x**2\"\n# x y type\n 0,00000  0,00000  i\n"
         " 0,50000  0,25000  i\n 1,00000  1,00000  i\n",
         {{0, 0}, {0.5, 0.25}, {1, 1}},
         {},
         {},
         {"x", "y", "type"},
         {},
         {2}},
        {"date-times then commas, no title line: a comma-separated file",
         "2024-01-01 10:00:00,1\n2024-01-01 10:00:01,2.5\n",
         {{0, 1}, {1, 2.5}},
         {},
         {},
         {},
         {},
         {},
         "2024-01-01 10:00:00"},
        {"a bad cell's message names its column",
         "t;U;I\n0;1;2\n1;abc;3\n2;3;x\n",
         {{0, 1}},
         {{0, 2}},
         {},
         {"t", "U", "I"},
         {{3, "\"abc\" is an invalid float, column 2 (U)"},
          {4, "\"x\" is an invalid float, column 3 (I)"}}},
    });
}

std::string fichierjoint(const char* nom) {
    // TAVRI_SOURCE must be a string literal, since it is joined to the path by the preprocessor's
    // literal pasting. Binary mode keeps the line ends as they are in the file.
    std::ifstream f(std::string(TAVRI_SOURCE "/tests/reader/fichiers/") + nom, std::ios::binary);
    // The {} is the end-of-stream iterator. A file that cannot be opened gives an empty string and
    // no error, so the caller has to check what it gets.
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// sigrok-cli -d demo --samples 20 -O csv: a hundred lines of comments and analog readings
// before the rows, then a line of channel kinds over them.
TEST(Lecteurdonnees, SigrokCliDemoFileReadsItsTwentyRows) {
    const std::string demo = fichierjoint("sigrok-demo.csv");
    // Stops the test when the sample file is absent or cut short, instead of letting the
    // comparisons below fail with no hint of the cause.
    ASSERT_GT(demo.size(), 2000u);
    Lecteurdonnees lecteur(demo);
    std::vector<std::size_t> sautes;
    lecteur.quandsaute([&](const Rangsaute& r) { sautes.push_back(r.ligne); });
    // Numbers from 1 over the columns of the rows. Column 1 remains the x whatever is chosen; here
    // it holds only 0 and 1, so the points below are in row order and their x goes up and down.
    lecteur.choisitcolonnes({9, 10, 11});
    Tableau t;
    lecteur.litout(t);
    // The long preamble must go by without a single row being named, or an import of such a file
    // would report scores of errors.
    EXPECT_TRUE(sautes.empty());
    EXPECT_EQ(lecteur.bilan().rangs, 20u);
    EXPECT_EQ(lecteur.titregauche(), "V DC");
    // As Python's csv module reads the same file.
    EXPECT_EQ(points(t.clsp),
              (Points{{1, 1},  {0, 2},  {0, 3},   {0, 4},  {1, 5},  {1, 6},  {1, 7},
                      {1, 8},  {0, 9},  {0, -10}, {0, -9}, {0, -8}, {1, -7}, {1, -6},
                      {1, -5}, {1, -4}, {1, -3},  {0, -2}, {0, -1}, {0, 0}}));
    EXPECT_EQ(points(t.clsa),
              (Points{{1, 7.72},  {0, 5.54},  {0, 8.3},   {0, 5.86},  {1, -3.3},
                      {1, -2.28}, {1, -0.16}, {1, 2.98},  {0, -1.58}, {0, -2.76},
                      {0, -9.46}, {0, 3.8},   {1, -8.82}, {1, 5.26},  {1, 8.52},
                      {1, 0.8},   {1, -1.48}, {0, -6.56}, {0, 4.72},  {0, 5.67925e+16}}));
    EXPECT_EQ(points(t.clss),
              (Points{{1, -10}, {0, -10}, {0, -10}, {0, 10},  {1, 10},  {1, 10},         {1, 10},
                      {1, 10},  {0, -10}, {0, -10}, {0, -10}, {0, -10}, {1, -10},        {1, 10},
                      {1, 10},  {1, 10},  {1, 10},  {0, 10},  {0, 0},   {0, 7.00649e-45}}));
}

// The order of slash dates is the file's: decided before the first row from the rows ahead, every
// row read in it, a row against it named.
TEST(Lecteurdonnees, DateOrderIsOneDecisionForTheWholeFile) {
    // Seconds in a day, to write the expected x as a number of days. Ordredates::jour is something
    // else: the day-first order.
    constexpr double jour = 86400;
    // The same text gives other x values under the other order. Month first, 01/02 and 01/13 are 2
    // and 13 January, 11 days apart; day first, 01/02 and 13/02 are 1 and 13 February, 12 days.
    // 01/02 to 02/03 read day first is 1 February to 2 March, 30 days in the leap year 2024. In
    // the file that contradicts itself, 02/03 is 3 February, 32 days after 2 January.
    const struct {
        const char* nom;
        std::string texte;
        Ordredates ordre;
        Points p;
        std::vector<std::pair<std::size_t, std::string>> sautes;
        // Full text of the one notice expected, which gives the order and the date that proved it,
        // with its line, or says that nothing did.
        std::string avis;
    } cas[] = {
        {"a second number above 12 proves month first",
         "d,a\n01/02/2024,1\n01/13/2024,2\n",
         Ordredates::mois,
         {{0, 1}, {11 * jour, 2}},
         {},
         "dates read month first: 01/13/2024 (line 3) proves it"},
        {"a first number above 12 proves day first",
         "d,a\n01/02/2024,1\n13/02/2024,2\n",
         Ordredates::jour,
         {{0, 1}, {12 * jour, 2}},
         {},
         "dates read day first: 13/02/2024 (line 3) proves it"},
        {"nothing proves either: day first, said",
         "d,a\n01/02/2024,1\n02/03/2024,2\n",
         Ordredates::jour,
         {{0, 1}, {30 * jour, 2}},
         {},
         "dates read day first: no date of the first MiB proves their order"},
        {"a file against itself: the first proof decides, the other rows are named",
         "d,a\n01/02/2024,1\n01/13/2024,2\n13/01/2024,3\n02/03/2024,4\n",
         Ordredates::mois,
         {{0, 1}, {11 * jour, 2}, {32 * jour, 4}},
         {{4, "date 13/01/2024: against the order of the file's dates, month first"}},
         "dates read month first: 01/13/2024 (line 3) proves it"},
        {"a proof in a row the head kept",
         "Titre\nd,a\n01/13/2024 10:00,1\n",
         Ordredates::mois,
         {{0, 1}},
         {},
         "dates read month first: 01/13/2024 10:00 (line 3) proves it"},
    };
    const essai::Dossier dossier;
    for (const auto& c : cas) {
        const std::string chemin = dossier.ecris("dates.csv", c.texte);
        for (const std::size_t morceau : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
            const std::string nom = std::string(c.nom) + " " + std::to_string(morceau);
            Lecteurdonnees lecteur =
                morceau ? Lecteurdonnees::defichier(chemin, morceau) : Lecteurdonnees(c.texte);
            std::vector<std::pair<std::size_t, std::string>> sautes;
            lecteur.quandsaute(
                [&](const Rangsaute& r) { sautes.emplace_back(r.ligne, r.message); });
            Tableau t;
            lecteur.litout(t);
            EXPECT_EQ(lecteur.ordredates(), c.ordre) << nom;
            EXPECT_EQ(points(t.clsp), c.p) << nom;
            EXPECT_EQ(sautes, c.sautes) << nom;
            const std::vector<Rangsaute> avis = lecteur.avis();
            // Stops here if the list is empty, since avis[0] below would then be out of range.
            ASSERT_EQ(avis.size(), 1u) << nom;
            EXPECT_EQ(avis[0].message, c.avis) << nom;
        }
    }

    // A proof beyond the first MiB comes too late: day first, and that row named.
    std::string long_ = "d,a\n";
    // Fills the first MiB with dates that fit both orders. The 100 extra bytes put the start of
    // the next row past the limit.
    while (long_.size() < (std::size_t{1} << 20) + 100)
        long_ += "01/02/2024 10:00:00,1\n";
    // 13 can only be a day, so this row proves month first, but by now the rows before it have
    // been read day first and the order cannot change.
    long_ += "01/13/2024 10:00:00,2\n";
    Lecteurdonnees lecteur(long_);
    Tableau t;
    lecteur.litout(t);
    EXPECT_EQ(lecteur.ordredates(), Ordredates::jour);
    EXPECT_EQ(lecteur.bilan().sautes, 1u);
    EXPECT_EQ(lecteur.bilan().premier.message,
              "date 01/13/2024 10:00:00: against the order of the file's dates, day first");
    // at throws when there is no notice, which fails the test cleanly. The code tells this case,
    // day first for want of a proof, from an order that was proved.
    EXPECT_EQ(lecteur.avis().at(0).code, "dates_jourdefaut");
}

// Missing cells are counted once per column, not named row by row.
TEST(Lecteurdonnees, MissingCellsGiveOneMessagePerColumn) {
    // b lacks a value in the first two rows, c in the first. The empty c that ends "2;3;4;" is not
    // counted, since a trailing separator only ends the row. a is complete and gets no notice,
    // hence two in all.
    Lecteurdonnees lecteur("t;a;b;c\n0;1;;NaN\n1;2;NA;3\n2;3;4;\n3;4;5;6\n");
    Tableau t;
    lecteur.litout(t);
    EXPECT_EQ(lecteur.bilan().sautes, 0u);
    const std::vector<Rangsaute> avis = lecteur.avis();
    ASSERT_EQ(avis.size(), 2u);
    EXPECT_EQ(avis[0].code, "manquants_colonnetitre");
    // The number of missing cells, the column counted from 1, and its title, all as text. The
    // message below is the same three put into a sentence.
    EXPECT_EQ(avis[0].arguments, (std::vector<std::string>{"2", "3", "b"}));
    EXPECT_EQ(avis[0].message, "column 3 (b): 2 missing cell(s), left without a point");
    EXPECT_EQ(avis[1].arguments, (std::vector<std::string>{"1", "4", "c"}));
    EXPECT_EQ(points(t.clsa), (Points{{2, 4}, {3, 5}}));
    // Rows count from 0, so the first point of b is in row 2: the two gaps before it keep their
    // place.
    EXPECT_EQ(rangs(t.clsa), (std::vector<std::size_t>{2, 3}));
    EXPECT_EQ(points(t.clss), (Points{{1, 3}, {3, 6}}));
}

// The reading loop of an import: pieces of 4 MiB, the progress after each once the wait is
// over, and a stop when it answers false.
TEST(Lecteurdonnees, ReadingLoopReportsProgressAndStops) {
    std::string texte;
    // At least three pieces, so that a reading stopped after the second still has text left. The
    // text is made of whole rows of 14 bytes, which makes the number of rows taille / 14 exactly.
    while (texte.size() < 3 * Lecteurdonnees::piece)
        texte += "0.125;1.5;2.5\n";
    const std::size_t taille = texte.size();
    {
        Lecteurdonnees lecteur(texte);
        Tableau t;
        std::vector<std::uint64_t> lus;
        // Uses the default wait, so the number of reports depends on the speed of the machine and
        // may be 0. The checks on lus below hold in that case too.
        const bool fin = lecteur.lis(t, [&](std::uint64_t n, std::uint64_t total) {
            EXPECT_EQ(total, taille);
            lus.push_back(n);
            return true;
        });
        // The whole text within the default wait, or the progress of each piece after it.
        EXPECT_TRUE(fin);
        EXPECT_EQ(t.clsp.taille(), taille / 14);
        // Each report gives the total read so far, not the size of the last piece, so two in a row
        // differ by at least one piece.
        for (std::size_t i = 1; i < lus.size(); ++i)
            EXPECT_GE(lus[i] - lus[i - 1], Lecteurdonnees::piece);
    }
    {
        Lecteurdonnees lecteur(texte);
        Tableau t;
        // A sink that hands the rows on to t, for the form of lis that takes one. It refers to t,
        // which must outlive it.
        Puitstableau puits(t);
        std::vector<std::uint64_t> lus;
        // A wait of zero makes the report come after the very first piece, whatever the machine.
        // The callback answers true at the first call and false at the second, since lus then
        // holds two entries.
        const bool fin = lecteur.lis(
            puits,
            [&](std::uint64_t n, std::uint64_t) {
                lus.push_back(n);
                return lus.size() < 2;
            },
            std::chrono::steady_clock::duration::zero());
        EXPECT_FALSE(fin);
        // Exactly two: the callback must not be called again after it has answered false. The
        // entries are indexed below, so a wrong count ends the test here.
        ASSERT_EQ(lus.size(), 2u);
        EXPECT_GE(lus[0], Lecteurdonnees::piece);
        EXPECT_GE(lus[1], 2 * Lecteurdonnees::piece);
        EXPECT_LT(lus[1], taille);
        // Stopped: the rows read so far are in, and no more.
        EXPECT_EQ(t.clsp.taille(), lecteur.bilan().rangs);
        // The reader's own count of what it has read, not the local vector of the same name. A
        // stopped reading is neither at the end of the text nor marked as finished.
        EXPECT_LT(lecteur.lus(), taille);
        EXPECT_FALSE(lecteur.fini());
    }
}
