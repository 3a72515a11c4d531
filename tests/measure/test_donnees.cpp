// The data-file reader, as a table of file contents.
#include "donnees.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace {

using Points = std::vector<std::pair<double, double>>;

// Copies x and y of each point in order, so that two series, or a series and a literal list, can
// be compared with one EXPECT_EQ: a missing, extra or reordered point fails. The doubles are
// compared without tolerance, so "1E-3" has to read as exactly 0.001.
Points points(const Serie& s) {
    Points p;
    for (std::size_t i = 0; i < s.taille(); ++i)
        p.emplace_back(s[i].x, s[i].y);
    return p;
}

// One row of the table: the file's bytes and what reading them must leave in clsp, clsa and clss.
// A null erreur also asserts that no row was counted as skipped, and empty titres that no title
// line was recognised.
struct Cas {
    const char* nom;
    std::string contenu;
    Points p, a, s;
    const char* erreur = nullptr;         // message of the first skipped row ("*": any message)
    std::vector<std::string> titres = {}; // x, left, right when a title line
};

} // namespace

TEST(Lecteurdonnees, FilesAsTheyCome) {
    // In the first case the row "0;1,5;2;3" gives one x and three values: (0, 1.5) in p, (0, 2) in
    // a and (0, 3) in s.
    const std::vector<Cas> cas = {
        {"title line, ';' with decimal commas, CR LF",
         "t;U1;U2;U3\r\n0;1,5;2;3\r\n1;2,5;3;4\r\n",
         {{0, 1.5}, {1, 2.5}},
         {{0, 2}, {1, 3}},
         {{0, 3}, {1, 4}},
         nullptr,
         {"t", "U1", "U2"}},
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
         nullptr,
         {"x", "y", ""}},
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
         "\"abc\" is an invalid float"},
        {"the message quotes the field as converted",
         "1;2;3,5+\n",
         {},
         {},
         {},
         "\"3.5+\" is an invalid float"},
        {"a data line without separator has an empty second field",
         "123\n",
         {},
         {},
         {},
         "\"\" is an invalid float"},
        {"accented letters do not make a title line",
         "\xc9\xe9;1\n",
         {},
         {},
         {},
         "\"\xc9\xe9\" is an invalid float"},
        {"empty file", "", {}, {}, {}},
        {"binary junk skips its row",
         std::string("\0\x01\xff;\x7f\0\0\n1;2", 10),
         {},
         {},
         {},
         "*"},
    };
    // Each case read from memory, and from a file in pieces small enough to split every line
    // end (a CR LF pair across two pieces included).
    const std::string chemin =
        (std::filesystem::temp_directory_path() / "tavrilog-donnees.csv").string();
    for (const Cas& c : cas) {
        // Binary mode keeps CR, LF and NUL bytes as the table gives them. The stream is a
        // temporary, closed at the end of the statement, so the whole content is on disk before a
        // reader opens the file.
        std::ofstream(chemin, std::ios::binary) << c.contenu;
        // 0 stands for reading from memory. Pieces of 1 separate every CR from its LF, while 1 <<
        // 20 holds any of these files in a single piece.
        for (const std::size_t morceau : {std::size_t{0}, std::size_t{1}, std::size_t{2},
                                          std::size_t{5}, std::size_t{1} << 20}) {
            const std::string nom =
                std::string(c.nom) +
                (morceau ? " (file, pieces of " + std::to_string(morceau) + ")" : "");
            Tableau t;
            Lecteurdonnees lecteur =
                morceau ? Lecteurdonnees::defichier(chemin, morceau) : Lecteurdonnees(c.contenu);
            EXPECT_NO_THROW(lecteur.litout(t)) << nom;
            // No case has more than one row in error, hence 1 or 0. Short and empty lines don't
            // count: the case with "12" and a blank line expects 0.
            EXPECT_EQ(lecteur.bilan().sautes, c.erreur ? 1u : 0u) << nom;
            if (c.erreur && std::string(c.erreur) != "*") {
                EXPECT_EQ(lecteur.bilan().premier.message, c.erreur) << nom;
            }
            EXPECT_TRUE(lecteur.fini()) << nom;
            EXPECT_EQ(points(t.clsp), c.p) << nom;
            EXPECT_EQ(points(t.clsa), c.a) << nom;
            EXPECT_EQ(points(t.clss), c.s) << nom;
            EXPECT_EQ(lecteur.atitres(), !c.titres.empty()) << nom;
            if (!c.titres.empty()) {
                EXPECT_EQ(lecteur.titrex(), c.titres[0]) << nom;
                EXPECT_EQ(lecteur.titregauche(), c.titres[1]) << nom;
                EXPECT_EQ(lecteur.titredroit(), c.titres[2]) << nom;
            }
        }
    }
    std::filesystem::remove(chemin);
}

TEST(Lecteurdonnees, UnreadableFilesAreErrorsWithTheSystemMessage) {
    EXPECT_THROW(Lecteurdonnees::defichier("/nonexistent/data.csv"), std::runtime_error);
    Tableau t;
    // Caught by hand rather than with EXPECT_THROW because the message is checked too; FAIL is
    // reached only if reading a directory throws nothing.
    try {
        lisdonnees(std::filesystem::temp_directory_path().string(), t);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Is a directory"), std::string::npos) << e.what();
    }
}

TEST(Lecteurdonnees, PieceByPieceReadsTheSameAsWhole) {
    std::string contenu = "t,a\r\n";
    for (int i = 0; i < 1000; ++i)
        contenu += std::to_string(i) + "," + std::to_string(i * 2) + ".5\r\n";
    Tableau entier, morceaux;
    Lecteurdonnees(contenu).litout(entier);
    Lecteurdonnees lecteur(contenu);
    int pas = 0;
    // The last call, which returns true, is not counted. More than 100 unfinished calls show that
    // the reading really was split up, so the comparison with the whole reading means something.
    while (!lecteur.avance(morceaux, 7))
        ++pas;
    EXPECT_GT(pas, 100);
    EXPECT_EQ(points(morceaux.clsp), points(entier.clsp));
    // The title line "t,a" gives no point, so 1001 lines make 1000 points.
    EXPECT_EQ(entier.clsp.taille(), 1000u);
    EXPECT_TRUE(lecteur.atitres());
}

TEST(Lecteurdonnees, HugeLineGivesAShortMessage) {
    // Ten million digits followed by "x" make a first field that is no number, in a row that must
    // be skipped.
    const std::string ligne(10'000'000, '7');
    Tableau t;
    Lecteurdonnees lecteur("1;2\n" + ligne + "x;1\n");
    lecteur.litout(t);
    const std::string message = lecteur.bilan().premier.message;
    EXPECT_LT(message.size(), 200u);
    // With a start position of 0, rfind tests for a prefix: the message still opens with the
    // quoted field, though cut short.
    EXPECT_EQ(message.rfind("\"777", 0), 0u);
    EXPECT_EQ(t.clsp.taille(), 1u);
}
