// The reader's one-pass reading of rows against its general reading: the same text read twice,
// once as the reader chooses and once with every row read by the general rules, must give the
// same points to the last bit and the same skipped rows. Rows made of random pieces of numbers,
// blanks, quotes and stray characters.
#include "donnees.h"
#include "dossier.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// A field: mostly a number in one of the forms files hold, sometimes something else.
std::string champ(std::mt19937& g, char separateur) {
    const auto tire = [&g](int n) { return static_cast<int>(g() % static_cast<unsigned>(n)); };
    static const char* const blancs[] = {"", "", "", " ", "  ", "\t", "\x01"};
    static const char* const autres[] = {"",    "-",      "+",         ".",   "e5",    "1e",  "nan",
                                         "inf", "1..2",   "1.2.3",     "--1", "1 2",   "1e+", ",",
                                         "x",   "1e-400", "-0.0e-999", "0e0", "00.000"};
    std::string s = blancs[tire(7)];
    if (separateur == '\t') s.clear();
    if (tire(12) == 0) return s + autres[tire(19)];
    if (tire(3) == 0) s += "-+"[tire(2)];
    const int entiers = tire(10), decimales = tire(10);
    for (int i = 0; i < entiers; ++i)
        s += static_cast<char>('0' + (i == 0 && tire(4) == 0 ? 0 : tire(10)));
    if (decimales > 0 || tire(4) == 0) s += ".,"[tire(2)];
    for (int i = 0; i < decimales; ++i)
        s += static_cast<char>('0' + tire(10));
    if (tire(5) == 0) {
        s += "eE"[tire(2)];
        if (tire(2) == 0) s += "-+"[tire(2)];
        s += std::to_string(tire(30));
    }
    if (separateur != '\t') s += blancs[tire(7)];
    return s;
}

bool memes(const Serie& s, const Serie& v) {
    if (s.taille() != v.taille()) return false;
    for (std::size_t i = 0; i < v.taille(); ++i) {
        const Point p = s[i], q = v[i];
        if (std::memcmp(&p.x, &q.x, sizeof(double)) != 0 ||
            std::memcmp(&p.y, &q.y, sizeof(double)) != 0)
            return false;
    }
    return true;
}

struct Lecture {
    Tableau t;
    std::size_t rangs = 0;
    std::vector<std::pair<std::size_t, std::string>> sautes;
};

Lecture lis(const std::string& texte, const std::vector<std::size_t>& colonnes, bool raccourci) {
    Lecture l;
    Lecteurdonnees lecteur(texte);
    if (!raccourci) lecteur.sansraccourci();
    lecteur.quandsaute([&](const Rangsaute& r) { l.sautes.emplace_back(r.ligne, r.message); });
    lecteur.choisitcolonnes(colonnes);
    lecteur.litout(l.t);
    l.rangs = lecteur.bilan().rangs;
    return l;
}

} // namespace

TEST(Lecteurdonnees, RowsOfNumbersReadAsTheGeneralRulesRead) {
    std::mt19937 g(20261216);
    const std::vector<std::vector<std::size_t>> choix = {{2, 3, 4}, {4, 2}, {3}};
    // Blank-separated columns also under a title line, whose columns place rows short of fields.
    for (const char sep : {',', ';', '\t', ' ', 't'}) {
        const bool titres = sep == 't';
        for (const auto& colonnes : choix) {
            for (int fichier = 0; fichier < 20; ++fichier) {
                std::string texte = std::string("0") + sep + "0" + sep + "0" + sep + "0\n";
                if (titres) texte = "  t   a    b    c    d\n0   0    0    0    0\n";
                for (int r = 0; r < 500; ++r) {
                    std::string l;
                    const int n = 1 + static_cast<int>(g() % 5);
                    for (int i = 0; i < n; ++i) {
                        std::string c = champ(g, titres ? ' ' : sep);
                        if (g() % 20 == 0) c = "\"" + c + "\"";
                        (i ? l += titres ? std::string(1 + g() % 4, ' ') : std::string(1, sep)
                           : l) += c;
                    }
                    if (g() % 10 == 0) l += titres ? ' ' : sep;
                    texte += l;
                    texte += g() % 2 ? "\r\n" : "\n";
                }
                const Lecture rapide = lis(texte, colonnes, true);
                const Lecture generale = lis(texte, colonnes, false);
                SCOPED_TRACE(texte);
                EXPECT_EQ(rapide.rangs, generale.rangs);
                EXPECT_EQ(rapide.sautes, generale.sautes);
                EXPECT_TRUE(memes(rapide.t.clsp, generale.t.clsp));
                EXPECT_TRUE(memes(rapide.t.clsa, generale.t.clsa));
                EXPECT_TRUE(memes(rapide.t.clss, generale.t.clss));
                // Many rows read: the comparison is not between two empty tables (under titles,
                // many random rows fit no column).
                EXPECT_GT(generale.rangs, titres ? 30u : 100u);
                if (HasFailure()) return;
            }
        }
    }
}

// Lines of every length around the sixteen bytes the line-end scan takes at a step, ending in LF,
// CR or CR LF (mixed, and one kind for the whole file), read from memory and from a file in pieces
// that cut lines and CR LF pairs anywhere: the same points as the same rows with LF ends.
TEST(Lecteurdonnees, EveryLineEndReadsAlike) {
    const essai::Dossier dossier;
    std::string lf;
    std::vector<std::string> lignes;
    for (int i = 0; i < 300; ++i) {
        // By appends: GCC 12 at -O3 warns of an overlap in operator+ on a temporary.
        std::string l = std::to_string(i);
        l += ',';
        l.append(static_cast<std::size_t>(i % 37), '1');
        if (i % 37 == 0) l += "0";
        l += ',';
        l += std::to_string(i % 5 + 1);
        l += ".25";
        lignes.push_back(l);
        lf += l + "\n";
    }
    Tableau attendu;
    Lecteurdonnees(lf).litout(attendu);
    ASSERT_EQ(attendu.clsp.taille(), 300u);
    for (int forme = 0; forme < 3; ++forme) {
        std::string texte;
        for (std::size_t i = 0; i < lignes.size(); ++i) {
            static const char* const fins[] = {"\r", "\r\n", "\n"};
            texte += lignes[i] + (forme == 0 ? "\r" : forme == 1 ? "\r\n" : fins[i % 3]);
        }
        const std::string chemin = dossier.ecris("fins.csv", texte);
        for (const std::size_t morceau :
             {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{16}, std::size_t{1000}}) {
            Tableau t;
            (morceau ? Lecteurdonnees::defichier(chemin, morceau) : Lecteurdonnees(texte))
                .litout(t);
            EXPECT_TRUE(memes(t.clsp, attendu.clsp) && memes(t.clsa, attendu.clsa))
                << forme << " " << morceau;
        }
    }
}
