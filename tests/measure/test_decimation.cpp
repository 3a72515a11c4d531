// What the chart draws of a large series (decimation.h): the envelope keeps the first, last,
// lowest and highest point of every pixel column, and follows appended points as a fresh one
// would; the path decimation keeps the points in file order and covers the pixels the whole
// path covers, every turn included.
#include "decimation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Serie {
    std::vector<double> paires; // x, y side by side, as the chart's data holds them
    std::size_t taille() const { return paires.size() / 2; }
    double x(std::size_t i) const { return paires[2 * i]; }
    double y(std::size_t i) const { return paires[2 * i + 1]; }
};

// x in steps of 0, 1/8 or 1/4 (repeated x too), y random: exact column bounds at 16 x a pixel.
Serie aleatoire(std::mt19937_64& alea, std::size_t n) {
    Serie s;
    s.paires.reserve(4 * n); // room to append without moving
    double x = -50;
    std::uniform_real_distribution<double> y(-1000, 1000);
    for (std::size_t i = 0; i < n; ++i) {
        x += static_cast<double>(alea() % 3) / 8;
        s.paires.push_back(x);
        s.paires.push_back(alea() % 50 == 0 ? 1e6 : y(alea)); // a few spikes
    }
    return s;
}

// Checks the envelope of [debut, fin) column by column against the points themselves.
void verifie(const Serie& s, const std::vector<Pointtrace>& sortie, std::size_t debut,
             std::size_t fin, double x0, double parpixel) {
    std::map<double, std::vector<Pointtrace>> attendu, obtenu;
    const auto colonne = [&](double x) { return std::floor((x - x0) * parpixel); };
    for (std::size_t i = debut; i < fin; ++i)
        attendu[colonne(s.x(i))].push_back({s.x(i), s.y(i)});
    for (std::size_t k = 0; k < sortie.size(); ++k) {
        if (k > 0) {
            ASSERT_LE(sortie[k - 1].x, sortie[k].x) << k; // x never goes back
        }
        obtenu[colonne(sortie[k].x)].push_back(sortie[k]);
    }
    ASSERT_EQ(attendu.size(), obtenu.size());
    for (const auto& [c, points] : attendu) {
        const auto& e = obtenu[c];
        ASSERT_FALSE(e.empty()) << c;
        ASSERT_LE(e.size(), 4u) << c;
        EXPECT_EQ(e.front().x, points.front().x) << c;
        EXPECT_EQ(e.front().y, points.front().y) << c;
        EXPECT_EQ(e.back().x, points.back().x) << c;
        EXPECT_EQ(e.back().y, points.back().y) << c;
        const auto parY = [](Pointtrace a, Pointtrace b) { return a.y < b.y; };
        EXPECT_EQ(std::min_element(e.begin(), e.end(), parY)->y,
                  std::min_element(points.begin(), points.end(), parY)->y)
            << c;
        EXPECT_EQ(std::max_element(e.begin(), e.end(), parY)->y,
                  std::max_element(points.begin(), points.end(), parY)->y)
            << c;
    }
}

TEST(Enveloppe, KeepsFirstLastLowestAndHighestOfEveryColumn) {
    std::mt19937_64 alea(5);
    const Serie s = aleatoire(alea, 200'000);
    Enveloppe e;
    ASSERT_TRUE(e.prepare(&s.paires[0], &s.paires[1], 2, s.taille()));
    // Pixels of 1/16 to 64 units of x (from 2 to 512 points a column), parts of the series as
    // a zoom shows them, a column bound inside a block and on one.
    for (const double parpixel : {16.0, 1.0, 0.25, 1.0 / 64})
        for (const auto& [debut, fin] : {std::pair<std::size_t, std::size_t>{0, s.taille()},
                                         {1, 100'001},
                                         {64, 128},
                                         {77'777, 77'778},
                                         {150'003, 199'999}}) {
            std::vector<Pointtrace> sortie;
            e.colonnes(debut, fin, -50, parpixel, sortie);
            verifie(s, sortie, debut, fin, -50, parpixel);
        }
}

TEST(Enveloppe, FollowsAppendedAndChangedPoints) {
    std::mt19937_64 alea(9);
    Serie s = aleatoire(alea, 10'000);
    Enveloppe suivie;
    ASSERT_TRUE(suivie.prepare(&s.paires[0], &s.paires[1], 2, s.taille()));
    const auto compare = [&] {
        Enveloppe neuve;
        ASSERT_TRUE(neuve.prepare(&s.paires[0], &s.paires[1], 2, s.taille()));
        ASSERT_TRUE(suivie.prepare(&s.paires[0], &s.paires[1], 2, s.taille()));
        std::vector<Pointtrace> a, b;
        suivie.colonnes(0, s.taille(), -50, 0.5, a);
        neuve.colonnes(0, s.taille(), -50, 0.5, b);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i)
            ASSERT_TRUE(a[i].x == b[i].x && a[i].y == b[i].y) << i;
        verifie(s, a, 0, s.taille(), -50, 0.5);
    };
    // A run's ticks: a few points at a time, in the same store.
    for (int tour = 0; tour < 50; ++tour) {
        for (int k = 0; k < 37; ++k) {
            s.paires.push_back(s.x(s.taille() - 1) + 0.125);
            s.paires.push_back(tour == 25 && k == 3 ? -1e7 : static_cast<double>(alea() % 100));
        }
        compare();
    }
    // Points changed otherwise: the first one, the last one seen, fewer points.
    s.paires[1] = 5e6;
    compare();
    s.paires[s.paires.size() - 1] = -5e6;
    compare();
    s.paires.resize(s.paires.size() - 2 * 1000);
    compare();
}

TEST(Enveloppe, RefusesValuesThatAreNotNumbers) {
    std::vector<double> paires{0, 1, 1, std::numeric_limits<double>::quiet_NaN(), 2, 3};
    Enveloppe e;
    EXPECT_FALSE(e.prepare(&paires[0], &paires[1], 2, 3));
    paires[3] = 2;
    EXPECT_TRUE(e.prepare(&paires[0], &paires[1], 2, 3));
}

// The pixels a polyline covers, sampled every 1/8 pixel along each segment.
std::set<std::pair<long, long>> pixels(const std::vector<Pointtrace>& p) {
    std::set<std::pair<long, long>> r;
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        const double d = std::max(std::abs(p[i + 1].x - p[i].x), std::abs(p[i + 1].y - p[i].y));
        const int pas = 1 + static_cast<int>(d * 8);
        for (int k = 0; k <= pas; ++k) {
            const double f = static_cast<double>(k) / pas;
            r.emplace(static_cast<long>(std::floor(p[i].x + f * (p[i + 1].x - p[i].x))),
                      static_cast<long>(std::floor(p[i].y + f * (p[i + 1].y - p[i].y))));
        }
    }
    return r;
}

// Every pixel of `a` lies within `d` pixels of one of `b`.
bool couvre(const std::set<std::pair<long, long>>& a, const std::set<std::pair<long, long>>& b,
            long d) {
    for (const auto& [x, y] : a) {
        bool trouve = false;
        for (long dx = -d; dx <= d && !trouve; ++dx)
            for (long dy = -d; dy <= d && !trouve; ++dy)
                trouve = b.count({x + dx, y + dy}) > 0;
        if (!trouve) return false;
    }
    return true;
}

TEST(Decimeurchemin, KeepsFileOrderAndEveryTurnToThePixel) {
    std::mt19937_64 alea(3);
    std::normal_distribution<double> bruit(0, 1);
    struct Cas {
        const char* quoi;
        std::vector<Pointtrace> points;
    };
    std::vector<Cas> cas;
    // A sweep up and back down with a sawtooth, dense: thousands of points a pixel.
    {
        std::vector<Pointtrace> p;
        for (int i = 0; i < 400'000; ++i) {
            const int j = i < 200'000 ? i : 399'999 - i;
            p.push_back({j * 0.005, 50 + (i % 997) * 0.6});
        }
        cas.push_back({"sweep", p});
    }
    // A noisy hysteresis loop: x goes back and forth; a zigzag whose turns are 3 to 40 px apart.
    {
        std::vector<Pointtrace> p, z;
        for (int i = 0; i < 100'000; ++i) {
            const double a = i * 2 * 3.14159265358979 / 25'000;
            p.push_back({300 + 250 * std::cos(a) + 0.3 * bruit(alea),
                         200 + 150 * std::tanh(3 * std::sin(a)) + 0.3 * bruit(alea)});
        }
        cas.push_back({"loop", p});
        double x = 10.3, y = 10.7;
        for (int jambe = 0; jambe < 200; ++jambe) {
            const double longueur = 3 + static_cast<double>(alea() % 38);
            const double sens = jambe % 2 ? -1 : 1;
            for (int k = 0; k < 200; ++k) {
                x += sens * longueur / 200;
                y += 0.01;
                z.push_back({x, y});
            }
        }
        cas.push_back({"zigzag", z});
    }
    // A random walk, and gaps (not a number) in a line.
    {
        std::vector<Pointtrace> p;
        double x = 0, y = 0;
        for (int i = 0; i < 100'000; ++i) {
            x += 0.2 * bruit(alea);
            y += 0.2 * bruit(alea);
            p.push_back({x, y});
            if (i % 20'000 == 19'999) p.push_back({std::nan(""), 0});
        }
        cas.push_back({"walk", p});
    }
    for (const Cas& c : cas) {
        const std::vector<Pointtrace> d = decimechemin(c.points);
        // A subsequence of the points, in their order, with the first and the last.
        std::size_t j = 0;
        for (const Pointtrace& q : d) {
            while (j < c.points.size() && !(c.points[j].x == q.x && c.points[j].y == q.y) &&
                   !(std::isnan(q.x) && std::isnan(c.points[j].x)))
                ++j;
            ASSERT_LT(j, c.points.size()) << c.quoi << ": a point not in file order";
            ++j;
        }
        ASSERT_FALSE(d.empty());
        const auto meme = [](Pointtrace a, Pointtrace b) {
            return (a.x == b.x && a.y == b.y) || (std::isnan(a.x) && std::isnan(b.x));
        };
        EXPECT_TRUE(meme(d.front(), c.points.front())) << c.quoi;
        EXPECT_TRUE(meme(d.back(), c.points.back())) << c.quoi;
        // The pixels drawn: those of the whole path, within a pixel either way, on each piece
        // between gaps.
        std::vector<Pointtrace> morceau, morceaud;
        std::size_t k = 0;
        const auto compare = [&] {
            const auto a = pixels(morceau), b = pixels(morceaud);
            EXPECT_TRUE(couvre(a, b, 1)) << c.quoi << ": a pixel of the path is not drawn";
            EXPECT_TRUE(couvre(b, a, 1)) << c.quoi << ": a pixel drawn is off the path";
            morceau.clear();
            morceaud.clear();
        };
        for (const Pointtrace& p : c.points) {
            if (std::isnan(p.x)) {
                while (k < d.size() && !std::isnan(d[k].x))
                    morceaud.push_back(d[k++]);
                ++k;
                compare();
            } else {
                morceau.push_back(p);
            }
        }
        while (k < d.size())
            morceaud.push_back(d[k++]);
        compare();
        // Far fewer points where they crowd.
        if (std::string(c.quoi) == "sweep") {
            EXPECT_LT(d.size(), c.points.size() / 20) << d.size();
        }
    }
}

} // namespace
