// The nearest-point look-ups of the chart's readout: by bisection on a sorted series, through the
// plane index on a series drawn in file order.
#include "proche.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using proche::aucun;

struct P {
    double x, y;
};

// The look-up takes a count and a reader of the i-th value rather than the vector itself; `t` is
// captured by reference, so nothing is copied.
std::size_t entri(const std::vector<double>& t, double q) {
    return proche::procheentri(
        t.size(), [&t](std::size_t i) { return t[i]; }, q);
}

// The point nearest (x, y) by reading every point: the reference the index must agree with.
std::size_t parcours(const std::vector<P>& p, double x, double y, double ex, double ey) {
    // Answers `aucun` when no point is finite, and also when x or y is not a number: each distance
    // is then NaN and no comparison succeeds.
    std::size_t meilleur = aucun;
    double d0 = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y)) continue;
        // The scales apply before squaring, so "nearest" is measured in scaled units and changing
        // ex or ey can change the winner.
        const double dx = (p[i].x - x) * ex, dy = (p[i].y - y) * ey;
        const double d = dx * dx + dy * dy;
        // The strict comparison keeps the earliest of equal distances, the tie rule the index is
        // held to.
        if (d < d0) d0 = d, meilleur = i;
    }
    return meilleur;
}

} // namespace

// Ties go to the smaller index: 1.5 lies 0.5 from both 1 and 2 and answers 0. Among duplicates the
// first wins, even when the query lies past them: 2.4 in {1, 2, 2, 2, 3} answers 1. Infinite
// queries answer an end of the series, NaN answers `aucun`.
TEST(Procheentri, NearestTOfASortedSeries) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* nom;
        std::vector<double> t;
        double q;
        std::size_t attendu;
    } cas[] = {
        {"empty", {}, 1, aucun},
        {"one point, before", {5}, -100, 0},
        {"one point, after", {5}, 100, 0},
        {"before the first", {1, 2, 3}, 0.2, 0},
        {"after the last", {1, 2, 3}, 9, 2},
        {"on a point", {1, 2, 3}, 2, 1},
        {"nearer the next", {1, 2, 3}, 1.6, 1},
        {"nearer the previous", {1, 2, 3}, 2.4, 1},
        {"half way: the earlier", {1, 2, 3}, 1.5, 0},
        {"half way at the end: the earlier", {0, 4}, 2, 0},
        {"on duplicates: the first of them", {1, 2, 2, 2, 3}, 2, 1},
        {"past duplicates: the first of them", {1, 2, 2, 2, 3}, 2.4, 1},
        {"before duplicates: the first of them", {1, 2, 2, 2, 3}, 1.9, 1},
        {"after duplicates at the end", {1, 2, 2, 2}, 7, 1},
        {"all equal", {4, 4, 4}, 0, 0},
        {"negative t", {-3, -2, -1}, -1.2, 2},
        {"t not a number", {1, 2, 3}, nan, aucun},
        {"t at minus infinity", {1, 2, 3}, -inf, 0},
        {"t at infinity", {1, 2, 3}, inf, 2},
    };
    for (const auto& c : cas)
        EXPECT_EQ(entri(c.t, c.q), c.attendu) << c.nom;
}

TEST(Procheentri, AgreesWithAFullReadOnALongSeries) {
    std::mt19937 alea(7);
    std::uniform_real_distribution<double> pas(0, 1);
    std::vector<double> t{0};
    // Steps are never negative, so the series stays sorted as bisection needs; each tenth step is
    // zero and repeats the value before it.
    for (int i = 1; i < 5000; ++i)
        t.push_back(t.back() + (i % 10 == 0 ? 0 : pas(alea))); // some duplicates
    // The range runs 10 beyond both ends, so queries outside the series are drawn too.
    std::uniform_real_distribution<double> ou(-10, t.back() + 10);
    for (int k = 0; k < 2000; ++k) {
        const double q = ou(alea);
        std::size_t attendu = 0;
        for (std::size_t i = 1; i < t.size(); ++i)
            if (std::abs(t[i] - q) < std::abs(t[attendu] - q)) attendu = i;
        ASSERT_EQ(entri(t, q), attendu) << q;
    }
}

// With ex = 0.01, the query (9, 0) is 0.09 from (0, 0) but about 1 from (10, 1), so 0 wins; with
// ey = 0.01 instead, the distances are 9 and about 1, so 1 wins.
TEST(Indexplan, SmallCases) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* nom;
        std::vector<P> p;
        double x, y, ex, ey;
        std::size_t attendu;
    } cas[] = {
        {"empty", {}, 0, 0, 1, 1, aucun},
        {"one point", {{3, 4}}, -50, 80, 1, 1, 0},
        {"nearest in the plane, not in t", {{0, 0}, {1, 10}, {2, 0}}, 1, 0, 1, 1, 0},
        {"the scales decide: x counts little", {{0, 0}, {10, 1}}, 9, 0, 0.01, 1, 0},
        {"the scales decide: y counts little", {{0, 0}, {10, 1}}, 9, 0, 1, 0.01, 1},
        {"same place: the earlier", {{5, 5}, {1, 1}, {1, 1}, {1, 1}}, 1, 1, 1, 1, 1},
        {"same distance: the earlier", {{5, 5}, {2, 0}, {0, 0}}, 1, 0, 1, 1, 1},
        {"a way back over the same t", {{0, 0}, {1, 1}, {2, 2}, {1, 5}, {0, 6}}, 1, 4.6, 1, 1, 3},
        {"points not finite are skipped", {{nan, 0}, {0, nan}, {inf, 0}, {7, 7}}, 0, 0, 1, 1, 3},
        {"only points not finite", {{nan, nan}}, 0, 0, 1, 1, aucun},
        {"a place not a number", {{1, 1}}, nan, 0, 1, 1, aucun},
    };
    for (const auto& c : cas) {
        proche::Indexplan index;
        index.suit(c.p.size(), [&c](std::size_t i) { return c.p[i]; });
        EXPECT_EQ(index.cherche(c.x, c.y, c.ex, c.ey), c.attendu) << c.nom;
    }
}

// A sweep up and down with noise, many duplicates, at several scales, while points are added a
// few at a time and by the thousand (the waiting list and the tree), then replaced by fewer.
TEST(Indexplan, AgreesWithAFullReadWhilePointsAreAdded) {
    std::mt19937 alea(11);
    std::normal_distribution<double> bruit(0, 0.3);
    std::vector<P> p;
    for (int i = 0; i < 20000; ++i) {
        // t climbs to 99.99 at i = 9999, then comes back down from 99.99 to 0, so each t is met
        // twice and the series is not sorted.
        const double t = i < 10000 ? i * 0.01 : (19999 - i) * 0.01;
        // Every seventh point is rounded to a whole t at height 2, which piles many points on
        // exactly the same place and exercises the tie rule.
        p.push_back(i % 7 == 0 ? P{std::round(t), 2.0} : P{t, std::sin(t) * 3 + bruit(alea)});
    }
    std::uniform_real_distribution<double> x(-5, 105), y(-6, 6);
    const double echelles[][2] = {{1, 1}, {4, 300}, {300, 0.5}};
    proche::Indexplan index;
    std::vector<P> vus;
    // The same index follows `vus` from call to call, so its state carries over between sizes. A
    // failed ASSERT leaves this lambda only; the loop below goes on to the next size.
    const auto verifie = [&](int requetes) {
        index.suit(vus.size(), [&vus](std::size_t i) { return vus[i]; });
        ASSERT_EQ(index.taille(), vus.size());
        for (int k = 0; k < requetes; ++k)
            for (const auto& e : echelles) {
                const double qx = x(alea), qy = y(alea);
                const std::size_t i = index.cherche(qx, qy, e[0], e[1]);
                const std::size_t j = parcours(vus, qx, qy, e[0], e[1]);
                ASSERT_NE(i, aucun);
                // The same point: of equal distances the earliest, as the full read keeps it.
                ASSERT_EQ(i, j) << vus.size() << " points, at " << qx << ", " << qy;
            }
    };
    // Growth is uneven on purpose of coverage: 300 to 301 adds one point, 5000 to 5003 three, 5003
    // to 20000 nearly fifteen thousand.
    for (std::size_t n : {1, 2, 9, 100, 300, 301, 5000, 5003, 20000}) {
        vus.assign(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(n));
        verifie(200);
    }
    // These 997 points start at the fourth of the old ones, so every index now names another
    // point; answers kept from the 20000 would disagree with the full read.
    vus.assign(p.begin() + 3, p.begin() + 1000); // another series, shorter
    verifie(300);
}
