// Statistics, slope at a point and derived series on series whose answers are known exactly.
#include "erreurmessage.h"
#include "statistiques.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace analyse;

// An unevenly spaced parabola y = 3x^2 - 2x + 1.
struct Parabole {
    // The gaps run from 0.5 to 1.5, so a formula that assumes even spacing gives wrong slopes
    // here. x is initialised before the constructor's body runs, which fills y from it.
    std::vector<double> x{0, 0.5, 1.5, 2, 3.25, 4, 5, 5.5, 7, 8};
    std::vector<double> y;
    Parabole() {
        for (const double v : x)
            y.push_back(3 * v * v - 2 * v + 1);
    }
    static double pente(double v) { return 6 * v - 2; }
};

TEST(Statistiques, ValeursConnues) {
    const std::vector<double> x{0, 1, 2, 3, 4, 5, NAN}, y{1, 3, 5, 7, 9, 11, 2};
    // The range keeps x = 1 to 4, both ends included, with y = 3, 5, 7, 9. The mean is 6 and the
    // squared deviations 9 + 1 + 1 + 9 = 20, divided by n - 1 = 3.
    const Statistiques s = statistiques({x, y}, {1, 4});
    EXPECT_EQ(s.n, 4u);
    // The point whose x is NaN is counted as set aside; 0 and 5, merely outside the range, are
    // not.
    EXPECT_EQ(s.ecartes, 1u);
    EXPECT_EQ(s.min, 3);
    EXPECT_EQ(s.max, 9);
    EXPECT_DOUBLE_EQ(s.moyenne, 6);
    EXPECT_DOUBLE_EQ(s.ecarttype, std::sqrt(20.0 / 3));
    EXPECT_DOUBLE_EQ(s.aire, 18); // the line's integral from 1 to 4
    EXPECT_EQ(s.dx, 3);
    EXPECT_EQ(s.dy, 6);
    EXPECT_DOUBLE_EQ(s.pente, 2);
    EXPECT_NEAR(s.incertitudepente, 0, 1e-15);
    // A sweep that goes back: the area is signed along the points as recorded.
    const std::vector<double> xa{0, 2, 0}, ya{1, 1, 1};
    // Going from 0 to 2 adds 2 and coming back takes 2 away.
    EXPECT_DOUBLE_EQ(statistiques({xa, ya}).aire, 0);
    const std::vector<double> un{1};
    // One point has neither spread nor slope: both are NaN, without an exception. A range that
    // holds no point does throw.
    const Statistiques s1 = statistiques({un, un});
    EXPECT_TRUE(std::isnan(s1.ecarttype));
    EXPECT_TRUE(std::isnan(s1.pente));
    EXPECT_THROW(statistiques({x, y}, {100, 200}), Erreurcodee<std::runtime_error>);
}

TEST(Statistiques, PenteEnUnPoint) {
    const Parabole p;
    // Both ends, a recorded point and a place between two points. Five neighbours are used by
    // default.
    for (const double x0 : {0.0, 2.0, 4.5, 8.0}) {
        const Penteenpoint r = penteen({p.x, p.y}, x0);
        EXPECT_NEAR(r.pente, Parabole::pente(x0), 1e-10) << x0;
        EXPECT_NEAR(r.incertitude, 0, 1e-10);
        EXPECT_EQ(r.k, 5u);
    }
    // k = 3: the line through the three nearest points.
    const std::vector<double> x{0, 1, 2, 3}, y{0, 1, 2, 4};
    // The points 0, 1 and 2 lie on a line of slope 1; taking in the fourth, at y = 4, would change
    // it.
    EXPECT_DOUBLE_EQ(penteen({x, y}, 1, 3).pente, 1);
    // An even k is a wrong argument; an odd k beyond the four available points is a fault of the
    // data, with another exception type.
    EXPECT_THROW(penteen({x, y}, 1, 4), Erreurcodee<std::invalid_argument>);
    EXPECT_THROW(penteen({x, y}, 1, 5), Erreurcodee<std::runtime_error>);
}

TEST(Seriesderivees, DeriveeDUneParaboleExacteAuxBouts) {
    const Parabole p;
    // The ends are the hard part: a plain difference of the first two points gives (0.75 - 1) /
    // 0.5 = -0.5, where the slope at 0 is -2.
    for (const Seriederivee& d : {derivee({p.x, p.y}), deriveelocale({p.x, p.y}, 5)}) {
        ASSERT_EQ(d.x, p.x);
        for (std::size_t i = 0; i < p.x.size(); ++i)
            EXPECT_NEAR(d.y[i], Parabole::pente(p.x[i]), 1e-10) << p.x[i];
    }
    const std::vector<double> x2{1, 3}, y2{2, 6};
    // Two points leave one slope, (6 - 2) / (3 - 1) = 2, given at both.
    EXPECT_EQ(derivee({x2, y2}).y, (std::vector<double>{2, 2}));
}

TEST(Seriesderivees, IntegraleDUneDroite) {
    const std::vector<double> x{0, 1, 1.5, 3, NAN}, y{1, 3, 4, 7, 0};
    const Seriederivee s = integrale({x, y});
    ASSERT_EQ(s.y.size(), 4u);
    EXPECT_EQ(s.ecartes, 1u);
    // Trapezoids are exact on a line: up to x = 1.5 they add 2 and 1.75, and 1.5^2 + 1.5 is 3.75.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(s.y[i], x[i] * x[i] + x[i]); // integral of 2x + 1 from 0
}

TEST(Seriesderivees, LissagesGardentDroitesEtParaboles) {
    std::vector<double> x, y;
    for (int i = 0; i < 12; ++i)
        x.push_back(i * 0.5), y.push_back(2 * i + 1);
    const Seriederivee m = moyenneglissante({x, y}, 5);
    ASSERT_EQ(m.x, x);
    for (std::size_t i = 0; i < x.size(); ++i)
        EXPECT_NEAR(m.y[i], y[i], 1e-12) << i; // shrinking symmetric windows keep a line
    const Parabole p;
    const Seriederivee g = savitzkygolay({p.x, p.y}, 7);
    ASSERT_EQ(g.x, p.x);
    for (std::size_t i = 0; i < p.x.size(); ++i)
        EXPECT_NEAR(g.y[i], p.y[i], 1e-9) << i;
    // The ends of a noisy series: the end points stay, the next ones average 3 points.
    const std::vector<double> xn{0, 1, 2, 3, 4, 5}, yn{0, 3, 0, 3, 0, 3};
    const Seriederivee n = moyenneglissante({xn, yn}, 5);
    // Index 1 averages 0, 3, 0 to 1; index 2 has its full window, 6 / 5 = 1.2; index 3 has 9 / 5 =
    // 1.8.
    EXPECT_EQ(n.y, (std::vector<double>{0, 1, 1.2, 1.8, 2, 3}));
}

TEST(Seriesderivees, XQuiRevientEstRefuse) {
    const std::vector<double> x{0, 1, 0.5, 2}, y{1, 2, 3, 4};
    for (const auto& f : {derivee, integrale})
        try {
            f({x, y});
            ADD_FAILURE();
        } catch (const Erreurcodee<std::runtime_error>& e) {
            EXPECT_EQ(e.code(), "analyse_xcroissant");
            // The position counts from 1: the third x, 0.5, falls back below 1.
            EXPECT_EQ(e.arguments()[0], "3");
        }
    EXPECT_THROW(savitzkygolay({x, y}, 3), Erreurcodee<std::runtime_error>);
    // The moving average accepts an x that goes back, where the Savitzky-Golay filter refuses it.
    // Its window must still be odd.
    EXPECT_NO_THROW(moyenneglissante({x, y}, 3));
    EXPECT_THROW(moyenneglissante({x, y}, 2), Erreurcodee<std::invalid_argument>);
}

} // namespace
