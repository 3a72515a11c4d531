// tavrilog-cli fit, stats and derive through the built program: the output format, the exit
// statuses, and derived tables written as import writes a table.
#include "lance.h"

#include "dossier.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <sstream>

namespace {

Resultat cli(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--lang", TAVRI_SOURCE "/HTML/tavrilog_en.lng"});
    return lance(TAVRILOG_CLI, arguments);
}

// The lines of an output, each split at its tabs.
std::vector<std::vector<std::string>> lignes(const std::string& texte) {
    std::vector<std::vector<std::string>> v;
    std::istringstream f(texte);
    std::string l;
    // getline gives no extra row after a final newline, while an empty line still gives a row with
    // one empty field, so index 0 of a row exists.
    while (std::getline(f, l)) {
        std::vector<std::string> champs;
        std::size_t debut = 0;
        for (std::size_t t; (t = l.find('\t', debut)) != std::string::npos; debut = t + 1)
            champs.push_back(l.substr(debut, t - debut));
        champs.push_back(l.substr(debut));
        v.push_back(champs);
    }
    return v;
}

// from_chars reads '.' as the decimal mark under every locale. Text left after the number is a
// failure, and unreadable text leaves NAN, which no EXPECT_NEAR accepts.
double nombre(const std::string& t) {
    double v = NAN;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    EXPECT_EQ(r.ptr, t.data() + t.size()) << t;
    return v;
}

class CliAnalyse : public ::testing::Test {
protected:
    const essai::Dossier d;
};

TEST_F(CliAnalyse, FitPrintsParametersThenTheFitWith17Digits) {
    // y = 11/14 x is the least-squares line through the origin of these points.
    const std::string f = d.ecris("r.txt", "t\tU\n1\t1\n2\t2\n3\t2\n");
    const Resultat r = cli({"fit", f, "--model", "proportional"});
    ASSERT_EQ(r.statut, 0) << r.erreurs;
    EXPECT_EQ(r.erreurs, "");
    const auto l = lignes(r.sortie);
    ASSERT_EQ(l.size(), 7u) << r.sortie;
    const char* noms[] = {"a", "rss", "rsd", "rmse", "r2", "n", "dof"};
    for (std::size_t i = 0; i < l.size(); ++i) {
        EXPECT_EQ(l[i][0], noms[i]);
        EXPECT_EQ(l[i].size(), i == 0 ? 3u : 2u) << r.sortie;
    }
    // Sum of xy over sum of x²: (1 + 4 + 6) / (1 + 4 + 9) = 11/14.
    EXPECT_NEAR(nombre(l[0][1]), 11.0 / 14, 1e-15);
    EXPECT_EQ(l[0][1].size(), 19u) << l[0][1]; // "0." and 17 significant digits
    // Residual sum of squares: the sum of y² less 11²/14, so 9 - 121/14 = 5/14. The slope's error
    // checked below is sqrt(rss / dof / sum of x²), with dof = 3 points - 1 parameter = 2.
    EXPECT_NEAR(nombre(l[1][1]), 5.0 / 14, 1e-15);
    EXPECT_NEAR(nombre(l[0][2]), std::sqrt(5.0 / 14 / 2 / 14), 1e-15);
    EXPECT_EQ(l[5][1], "3");
    EXPECT_EQ(l[6][1], "2");
}

TEST_F(CliAnalyse, FitOfAUserModelWithRangeStartsAndFixedValues) {
    // U = 4 exp(-i/10) + 0.5 at i = 0...40, and a third column that repeats i.
    std::string texte = "t;U;I\n";
    for (int i = 0; i <= 40; ++i) {
        char b[64];
        // to_chars writes the shortest text that reads back as the same double, so the file adds
        // no rounding of its own and the tolerances below can be tight.
        const auto p = std::to_chars(b, b + 64, 4 * std::exp(-i / 10.0) + 0.5);
        texte += std::to_string(i) + ";" + std::string(b, p.ptr) + ";" + std::to_string(i) + "\n";
    }
    const std::string f = d.ecris("c.txt", texte);
    Resultat r = cli({"fit", f, "--model", "A*EXP(-x/T)+c0", "--start", "A=1,T=3", "--fix",
                      "c0=0.5", "--from", "0", "--to", "30"});
    ASSERT_EQ(r.statut, 0) << r.erreurs;
    auto l = lignes(r.sortie);
    ASSERT_GE(l.size(), 9u) << r.sortie;
    EXPECT_EQ(l[0][0], "A");
    EXPECT_NEAR(nombre(l[0][1]), 4, 1e-9);
    EXPECT_EQ(l[1][0], "T");
    EXPECT_NEAR(nombre(l[1][1]), 10, 1e-8);
    // The fixed c0 keeps its row, with an error of 0. Three parameter rows and four statistics put
    // n at index 7 and dof at 8: x from 0 to 30, both ends included, is 31 points, less 2 free
    // parameters makes 29.
    EXPECT_EQ(l[2][0], "c0");
    EXPECT_EQ(l[2][2], "0");
    EXPECT_EQ(l[7][1], "31");
    EXPECT_EQ(l[8][1], "29");
    // --x and --y: the time column against the third, which repeats it.
    r = cli({"fit", f, "--model", "linear", "--x", "3", "--y", "1"});
    ASSERT_EQ(r.statut, 0) << r.erreurs;
    l = lignes(r.sortie);
    EXPECT_NEAR(nombre(l[0][1]), 1, 1e-12);
}

TEST_F(CliAnalyse, StatsOverARange) {
    const std::string f = d.ecris("s.csv", "t,U,V\n0,1\n1,3\n2,5\n3,7\n4,,2\n5,11\n");
    const Resultat r = cli({"stats", f, "--from", "1", "--to", "3"});
    ASSERT_EQ(r.statut, 0) << r.erreurs;
    EXPECT_NE(r.erreurs.find(":6: \"\" is an invalid float"), std::string::npos);
    // Points (1,3), (2,5), (3,7): sd = sqrt((4 + 0 + 4) / 2) = 2 and the trapezoids give an area
    // of 4 + 6 = 10. The points lie on a line, so the slope's error is 0.
    EXPECT_EQ(r.sortie, "n\t3\nmin\t3\nmax\t7\nmean\t5\nsd\t2\narea\t10\ndx\t2\ndy\t4\n"
                        "slope\t2\t0\n");
}

TEST_F(CliAnalyse, DeriveWritesAsImportWrites) {
    const std::string f = d.ecris("p.txt", "t\tU (V)\n0\t1\n1\t3\n2\t5\n4\t9\n");
    Resultat r = cli({"derive", f, "--integral"});
    ASSERT_EQ(r.statut, 0) << r.erreurs;
    // Running trapezoids: (1+3)/2 = 2, then 2 + 4 = 6, then a step 2 wide adds 2 × (5+9)/2 = 14 to
    // make 20. The uneven last step shows that widths come from x.
    EXPECT_EQ(r.sortie, "0\t0\n1\t2\n2\t6\n4\t20\n");
    r = cli({"derive", f, "--derivative", "--csv", d.chemin("d.csv")});
    ASSERT_EQ(r.statut, 0) << r.erreurs;
    const std::string ecrit = d.lis("d.csv");
    // The same table read back by import and written by it: byte for byte.
    const std::string g = d.ecris("g.txt", "t\tderivative of U (V)\n0\t2\n1\t2\n2\t2\n4\t2\n");
    r = cli({"import", g, "--csv", d.chemin("i.csv")});
    ASSERT_EQ(r.statut, 0) << r.erreurs;
    EXPECT_EQ(ecrit, d.lis("i.csv"));
    r = cli({"derive", f, "--savgol", "3", "--tab", d.chemin("s.tab")});
    ASSERT_EQ(r.statut, 0) << r.erreurs;
    EXPECT_NE(d.lis("s.tab").find("Savitzky-Golay over 3 points of U (V)"), std::string::npos);
}

TEST_F(CliAnalyse, ExitStatuses) {
    // One small file serves most cases: its x falls back from 1 to 0.5, which --derivative refuses
    // at point 3, and its three points are too few for the three parameters of poly2.
    const std::string f = d.ecris("e.txt", "t\tU\n0\t1\n1\t3\n0.5\t4\n");
    const std::string vide = d.ecris("v.txt", "");
    // Status 2 marks a command line refused as written, 1 a run that failed on its model, data or
    // file. "--x 2" is refused because y is already column 2 by default.
    const struct {
        std::vector<std::string> arguments;
        int statut;
        const char* message; // in standard error
    } cas[] = {
        {{"fit", f}, 2, "fit needs --model"},
        {{"fit", f, "--model", "linear", "--bogus"}, 2, "unknown option '--bogus'"},
        {{"fit", f, "--model", "linear", "--x", "2"}, 2, "two different columns"},
        {{"fit", f, "--model", "linear", "--start", "a"}, 2, "NAME=VALUE"},
        {{"fit", f, "--model", "linear", "--from", "1,5"}, 2, "not a number"},
        {{"fit", f, "--model", "linear", "--y", "7"}, 2, "no value column 7"},
        {{"derive", f}, 2, "derive needs one of"},
        {{"derive", f, "--smooth", "3", "--integral"}, 2, "choose one derived series"},
        {{"fit", f, "--model", "poly2"}, 1, "3 point(s) for 3 parameter(s)"},
        {{"fit", f, "--model", "linaer"}, 1, "unknown model \"linaer\""},
        {{"fit", f, "--model", "a*x=2", "--start", "a=1"}, 1, "\"=\" is not allowed"},
        {{"fit", f, "--model", "a*ln(x-1)", "--start", "a=1"}, 1, "no finite value at x = 0"},
        {{"fit", f, "--model", "a*x", "--start", "b=1"}, 1, "no parameter \"b\""},
        {{"stats", f, "--from", "10"}, 1, "no point in the range"},
        {{"derive", f, "--derivative"}, 1, "point 3 (x = 0.5) does not"},
        {{"derive", f, "--smooth", "4"}, 1, "odd number of points"},
        {{"stats", vide}, 1, "no row read"},
        {{"stats", d.chemin("absent.txt")}, 1, "absent.txt"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.arguments.back());
        const Resultat r = cli(c.arguments);
        EXPECT_EQ(r.statut, c.statut) << r.erreurs;
        EXPECT_NE(r.erreurs.find(c.message), std::string::npos) << r.erreurs;
        // A failed command leaves standard output empty, so a pipe receives no partial result.
        EXPECT_EQ(r.sortie, "");
    }
    for (const char* commande : {"fit", "stats", "derive"}) {
        const Resultat r = cli({commande, "--help"});
        EXPECT_EQ(r.statut, 0);
        EXPECT_NE(r.sortie.find(std::string("Usage: tavrilog-cli ") + commande), std::string::npos);
    }
}

} // namespace
