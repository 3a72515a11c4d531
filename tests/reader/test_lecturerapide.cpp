// The reader's one-pass reading of rows of numbers against a model of the general rules: fields
// split at the separator, each read by lirereeldonnees, a row skipped when its time or its first
// chosen column cannot be read (quoted fields, which the model leaves out, have tests of their
// own). Rows made of random pieces of numbers, blanks and stray
// characters; values compared to the last bit.
#include "donnees.h"
#include "nombres.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::optional<double> modele(std::string_view champ) {
    try {
        return lirereeldonnees(champ);
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

// A field: mostly a number in one of the forms files hold, sometimes something else.
std::string champ(std::mt19937& g, char separateur) {
    const auto tire = [&g](int n) { return static_cast<int>(g() % static_cast<unsigned>(n)); };
    static const char* const blancs[] = {"", "", "", " ", "  ", "\t", "\x01"};
    static const char* const autres[] = {"",     "-",     "+",   ".",   "e5",  "1e", "nan", "inf",
                                         "1..2", "1.2.3", "--1", "1 2", "1e+", ",",  "x"};
    std::string s = blancs[tire(7)];
    if (separateur == '\t') s.clear();
    if (tire(12) == 0) return s + autres[tire(15)];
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

struct Attendu {
    std::vector<Point> series[3];
    std::size_t rangs = 0;
};

// The general rules for unquoted fields, up to the fourth.
void modelerang(std::string_view l, char sep, const std::vector<std::size_t>& choix, Attendu& a) {
    if (l.size() < 3) return;
    std::vector<std::string_view> f;
    for (std::size_t debut = 0;;) {
        const std::size_t fin = std::min(l.find(sep, debut), l.size());
        f.push_back(l.substr(debut, fin - debut));
        if (f.size() == 4 || fin == l.size() || fin + 1 == l.size()) break;
        debut = fin + 1;
    }
    const std::optional<double> x = modele(f[0]);
    if (!x) return;
    std::optional<double> y[3];
    for (std::size_t k = 0; k < choix.size(); ++k) {
        if (choix[k] <= f.size()) {
            y[k] = modele(f[choix[k] - 1]);
            if (!y[k]) return;
        } else if (k == 0) {
            return;
        }
    }
    for (std::size_t k = 0; k < choix.size(); ++k)
        if (y[k]) a.series[k].push_back(Point{*x, *y[k]});
    ++a.rangs;
}

bool memes(const Serie& s, const std::vector<Point>& v) {
    if (s.taille() != v.size()) return false;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Point p = s[i];
        if (std::memcmp(&p.x, &v[i].x, sizeof(double)) != 0 ||
            std::memcmp(&p.y, &v[i].y, sizeof(double)) != 0)
            return false;
    }
    return true;
}

} // namespace

TEST(Lecteurdonnees, RowsOfNumbersReadAsTheGeneralRulesRead) {
    std::mt19937 g(20261216);
    const std::vector<std::vector<std::size_t>> choix = {{2, 3, 4}, {4, 2}, {3}};
    for (const char sep : {',', ';', '\t'}) {
        for (const auto& colonnes : choix) {
            for (int fichier = 0; fichier < 20; ++fichier) {
                std::string texte = std::string("0") + sep + "0" + sep + "0" + sep + "0\n";
                Attendu a;
                modelerang(texte.substr(0, texte.size() - 1), sep, colonnes, a);
                for (int r = 0; r < 500; ++r) {
                    std::string l;
                    const int n = 1 + static_cast<int>(g() % 5);
                    for (int i = 0; i < n; ++i)
                        (i ? l += sep : l) += champ(g, sep);
                    if (g() % 10 == 0) l += sep;
                    modelerang(l, sep, colonnes, a);
                    texte += l;
                    texte += g() % 2 ? "\r\n" : "\n";
                }
                Lecteurdonnees lecteur(texte);
                lecteur.choisitcolonnes(colonnes);
                Tableau t;
                lecteur.litout(t);
                SCOPED_TRACE(texte);
                EXPECT_EQ(lecteur.bilan().rangs, a.rangs);
                EXPECT_TRUE(memes(t.clsp, a.series[0]));
                EXPECT_TRUE(memes(t.clsa, a.series[1]));
                EXPECT_TRUE(memes(t.clss, a.series[2]));
                if (HasFailure()) return;
            }
        }
    }
}
