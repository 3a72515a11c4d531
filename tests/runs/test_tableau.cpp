// The table exports: title forms, decimal marks, columns chosen by the devices in use, rows of
// runs and of files; series paired by row.
#include "tableau.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

// The three series differ on purpose: S has one point against three for the others, and the tiny
// values force the exponent form.
Tableau troispoints() {
    Tableau t;
    t.clsp.ajoute(1.002, 0.5);
    t.clsp.ajoute(2.001, 0.75);
    t.clsp.ajoute(3, 1.5e-7);
    t.clsa.ajoute(1.002, 2.25);
    t.clsa.ajoute(2.001, 3);
    t.clsa.ajoute(3, 1e-7);
    t.clss.ajoute(1.002, -4); // shorter than CLSP
    return t;
}

// Channel names and axis titles differ, so a result shows which of them a title form used.
Entetes entetes() {
    Entetes e;
    e.fenetre = "Frepere";
    e.titrepilote = "Titre deux voies";
    e.nomvoieP = "voie 0";
    e.nomvoieA = "voie 1";
    e.nomvoieS = "voie 9";
    e.axegauche = "voie 0||2*xp";
    e.axedroit = "voie 1||xa";
    e.chfonctionS = "xs+1";
    return e;
}

} // namespace

// Rows follow the points of P. A value missing at the end of a row drops its separator too, so the
// second row of the semicolon case stops after A. The file form builds the S title from channel
// and formula, "voie 9||xs+1", while the clipboard form uses the channel name alone.
TEST(Texteexport, FormsOfTheEightCommands) {
    const Tableau t = troispoints();
    const struct {
        const char* nom;
        Optionsexport options;
        const char* attendu;
    } cas[] = {
        {"file form, CSV, P and A",
         {',', '.', Formetitres::fichier, true, false},
         "Titre deux voies||t(s) ,voie 0||2*xp,voie 1||xa,Frepere\r\n"
         "1.002,0.5,2.25\r\n2.001,0.75,3\r\n3,1.5E-7,1E-7\r\n"},
        {"file form with S, semicolons and decimal commas; S shorter than CLSP",
         {';', ',', Formetitres::fichier, true, true},
         "Titre deux voies||t(s) ;voie 0||2*xp;voie 1||xa;voie 9||xs+1;Frepere\r\n"
         "1,002;0,5;2,25;-4\r\n2,001;0,75;3\r\n3;1,5E-7;1E-7\r\n"},
        {"clipboard form, tabs",
         {'\t', '.', Formetitres::pressepapier, true, true},
         "Frepere\r\nt(s) \tvoie 0\tvoie 1\tvoie 9\r\n"
         "1.002\t0.5\t2.25\t-4\r\n2.001\t0.75\t3\r\n3\t1.5E-7\t1E-7\r\n"},
        {"numbers only, decimal commas, S alone: a missing value between fields stays empty",
         {'\t', ',', Formetitres::aucune, false, true},
         "1,002\t0,5\t-4\r\n2,001\t0,75\r\n3\t1,5E-7\r\n"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(texteexport(t, c.options, entetes()), c.attendu) << c.nom;

    Tableau trou; // A missing in the middle of a row keeps S in its own column
    trou.clsp.ajoute(1, 2);
    trou.clss.ajoute(1, 3);
    // The empty headings are enough here, as this form writes no titles.
    EXPECT_EQ(texteexport(trou, {',', '.', Formetitres::aucune, true, true}, {}), "1,2,,3\r\n");
}

// Without a row of P even the title lines are left out, although A holds a point.
TEST(Texteexport, NothingWithoutPointsOfP) {
    Tableau t;
    t.clsa.ajoute(1, 2);
    for (const Formetitres f :
         {Formetitres::aucune, Formetitres::pressepapier, Formetitres::fichier})
        EXPECT_EQ(texteexport(t, {',', '.', f, true, true}, entetes()), "");
}

// A file's rows may lack any value, P's too: each value stays in its own row and column. A run's
// rows are P's points: A's value of a tick without P's is never written in another row.
TEST(Texteexport, FileRowsLackingPKeepTheirOtherValues) {
    Tableau t;
    t.clsp.ajoute(0, 1, 0);
    t.clsa.ajoute(0, 10, 0);
    t.clsa.ajoute(0.5, 20, 1); // P missing in row 1
    t.clsp.ajoute(1, 3, 2);
    t.clss.ajoute(1, 30, 2);
    t.clss.ajoute(1.5, 40, 3); // S alone in row 3
    Optionsexport o{',', '.', Formetitres::aucune, true, true};
    EXPECT_EQ(texteexport(t, o, {}), "0,1,10\r\n1,3,,30\r\n");
    o.rangsfichier = true;
    EXPECT_EQ(texteexport(t, o, {}), "0,1,10\r\n0.5,,20\r\n1,3,,30\r\n1.5,,,40\r\n");
    o.avecA = false;
    EXPECT_EQ(texteexport(t, o, {}), "0,1\r\n1,3,30\r\n1.5,,40\r\n");

    Tableau sansP; // rows without P at all: none for a run, the file's for an import
    sansP.clsa.ajoute(1, 2);
    EXPECT_FALSE(arangs(sansP, {',', '.', Formetitres::aucune, true, false}));
    o = {',', '.', Formetitres::aucune, true, false};
    o.rangsfichier = true;
    EXPECT_TRUE(arangs(sansP, o));
    EXPECT_EQ(texteexport(sansP, o, {}), "1,,2\r\n");
}

// Two series paired by row: a point of no row pairs with nothing and stops nothing after it.
TEST(Apparie, PairsByRowAcrossMissingPointsAndPointsOfNoRow) {
    Serie p, a;
    p.ajoute(0, 1, 0);
    p.ajoute(1, 2, 2); // row 1: P missing
    p.ajoute(2, 3, 3);
    p.ajoute(3, 4, 4);
    a.ajoute(0, 10, 0);
    a.ajoute(0.5, 15, 1);
    a.ajoute(1.5, 99, Rangs::aucun); // a run's tick without P's value
    a.ajoute(2, 30, 3);
    a.ajoute(3, 40, 4);
    std::vector<std::pair<double, double>> paires;
    apparie(p, a, [&](std::size_t i, std::size_t j) {
        paires.emplace_back(p[i].y, j == Rangs::aucun ? -1 : a[j].y);
    });
    EXPECT_EQ(paires, (std::vector<std::pair<double, double>>{{1, 10}, {2, -1}, {3, 30}, {4, 40}}));
    paires.clear();
    apparie(a, p, [&](std::size_t i, std::size_t j) {
        paires.emplace_back(a[i].y, j == Rangs::aucun ? -1 : p[j].y);
    });
    EXPECT_EQ(paires,
              (std::vector<std::pair<double, double>>{{10, 1}, {15, -1}, {30, 3}, {40, 4}}));
}

// The size is three full blocks and a started one, so the reads cross block borders; y runs
// through 0 to -9, which gives the expected bounds.
TEST(Serie, KeepsOrderAcrossBlocksAndTracksBounds) {
    Serie s;
    const std::size_t n = 3 * Serie::taillebloc + 7;
    for (std::size_t i = 0; i < n; ++i)
        s.ajoute(static_cast<double>(i), -static_cast<double>(i % 10));
    ASSERT_EQ(s.taille(), n);
    // The first element past the first block, where a wrong block or offset would show.
    EXPECT_EQ(s[Serie::taillebloc].x, static_cast<double>(Serie::taillebloc));
    EXPECT_EQ(s[n - 1].x, static_cast<double>(n - 1));
    EXPECT_EQ(s.xmax(), static_cast<double>(n - 1));
    EXPECT_EQ(s.ymin(), -9);
    EXPECT_EQ(s.ymax(), 0);
    EXPECT_TRUE(s.xcroissant());
    // This x is below the last one, and a single step back is enough to end the ascending state.
    s.ajoute(5, 0);
    EXPECT_FALSE(s.xcroissant());
}

// The export handed out in pieces joins into the whole text, byte for byte, whatever the piece
// size: title forms, separators, decimal marks, A and S with missing cells and rows of no table
// row, across many blocks.
TEST(Texteexport, PiecesJoinIntoTheWholeText) {
    Tableau t;
    std::uint64_t graine = 12345;
    const auto alea = [&] {
        graine = graine * 6364136223846793005ULL + 1442695040888963407ULL;
        return graine >> 33;
    };
    const std::size_t n = 3 * Serie::taillebloc + 11;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) * 0.001 + 1e-9 * static_cast<double>(alea() % 7);
        t.clsp.ajoute(x, static_cast<double>(alea() % 100000) / 7.0 - 5000.0, i);
        if (alea() % 5 != 0) t.clsa.ajoute(x, static_cast<double>(alea()) * 1e-12, i);
        if (alea() % 9 == 0) t.clss.ajoute(x, 1.5, Rangs::aucun);
        if (alea() % 3 != 0) t.clss.ajoute(x, -static_cast<double>(alea() % 1000) * 1e7, i);
    }
    Tableau court;
    court.clsp.ajoute(1, 2);
    for (const Tableau* tab : {&t, &court})
        for (const char sep : {',', ';', '\t'})
            for (const char dec : {'.', ','})
                for (const Formetitres f :
                     {Formetitres::aucune, Formetitres::pressepapier, Formetitres::fichier})
                    for (const bool avecA : {false, true})
                        for (const bool avecS : {false, true}) {
                            const Optionsexport o{sep, dec, f, avecA, avecS};
                            const std::string entier = texteexport(*tab, o, entetes());
                            for (const std::size_t taille :
                                 {std::size_t{1}, std::size_t{100}, std::size_t{1} << 20}) {
                                std::string joint;
                                std::size_t morceaux = 0;
                                exportparmorceaux(
                                    *tab, o, entetes(),
                                    [&](std::string_view m) {
                                        ++morceaux;
                                        joint += m;
                                        // Whole rows only.
                                        EXPECT_TRUE(m.ends_with("\r\n"));
                                    },
                                    taille);
                                ASSERT_EQ(joint, entier) << sep << dec << static_cast<int>(f)
                                                         << avecA << avecS << taille;
                                if (taille == 1 && tab == &t) {
                                    EXPECT_EQ(morceaux, n); // one row a piece
                                }
                            }
                        }
    exportparmorceaux(Tableau{}, {}, entetes(),
                      [](std::string_view) { ADD_FAILURE() << "a piece of an empty table"; });
}
