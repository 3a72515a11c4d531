// Fits of generated data: every built-in model from its automatic starting values, its reported
// uncertainties against the spread over many noisy draws, exact forms, and the faults.
#include "ajustement.h"
#include "erreurmessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace analyse;

// One built-in model under test: the name handed to Modele::choisit, the true parameter values in
// the order of the model's parameters(), and the x range the points are drawn over, both ends
// included.
struct Casmodele {
    const char* nom;
    std::vector<double> vrais;
    double xmin, xmax;
};

// The order within each list matters, since the tests compare fitted and true values index by
// index. The power and log cases start at 0.5 because the model must be finite at every x: a
// negative x there is the analyse_nonfini fault checked further down.
const std::vector<Casmodele>& casmodeles() {
    static const std::vector<Casmodele> c{
        {"linear", {2, 1}, 0, 10},
        {"proportional", {3}, 0, 10},
        {"poly2", {0.5, -1, 2}, -3, 3},
        {"poly3", {0.3, 0.5, -1, 2}, -2, 2},
        {"poly4", {0.2, 0.3, 0.5, -1, 2}, -2, 2},
        {"poly5", {0.1, 0.2, 0.3, 0.5, -1, 2}, -2, 2},
        {"exp", {2, 0.3}, 0, 5},
        {"decay", {5, 2, 1}, 0, 10},
        {"charge", {5, 1.5}, 0, 8},
        {"power", {2, 1.5}, 0.5, 5},
        {"log", {2, 1}, 0.5, 10},
        {"sine", {2, 3, 0.5, 1}, 0, 10},
        {"dampedsine", {3, 4, 5, 0.3, 0.5}, 0, 10},
        {"gauss", {4, 5, 1, 0.5}, 0, 10},
    };
    return c;
}

// Parallel columns: y[i] is the noisy value at x[i].
struct Tirage {
    std::vector<double> x, y;
};

// Draws n evenly spaced points of the true curve plus Gaussian noise of standard deviation
// `bruit`. Dividing by n - 1 puts the last point exactly on the range's end, so n must be at least
// 2. The generator is taken by reference: each draw continues its sequence, so adding or
// reordering cases changes the noise of the later ones.
Tirage tire(const Modele& m, const Casmodele& c, std::mt19937& g, double bruit, int n = 200) {
    std::normal_distribution<double> d(0, bruit);
    Tirage t;
    for (int i = 0; i < n; ++i) {
        const double x = c.xmin + (c.xmax - c.xmin) * i / (n - 1);
        t.x.push_back(x);
        t.y.push_back(m.valeur(x, c.vrais) + d(g));
    }
    return t;
}

TEST(Ajustement, ChaqueModeleRetrouveSesParametresDepuisSesDepartsAutomatiques) {
    std::mt19937 g(12345);
    for (const Casmodele& c : casmodeles()) {
        SCOPED_TRACE(c.nom);
        const Modele m = Modele::choisit(c.nom);
        ASSERT_EQ(m.parametres().size(), c.vrais.size());
        const Tirage t = tire(m, c, g, 0.05);
        // No options are given, so the starting values must come from the model itself.
        const Ajustement a = ajuste(m, {t.x, t.y});
        for (std::size_t j = 0; j < c.vrais.size(); ++j)
            EXPECT_NEAR(a.parametres[j].valeur, c.vrais[j], 3 * a.parametres[j].incertitude)
                << a.parametres[j].nom;
        EXPECT_EQ(a.n, 200u);
        // Points less free parameters: 195 for the five of dampedsine.
        EXPECT_EQ(a.ddl, 200 - c.vrais.size());
        // The residual deviation estimates the noise put in. With about 195 degrees of freedom it
        // scatters by roughly 5 %, or 0.0025, so 0.01 is a wide margin.
        EXPECT_NEAR(a.rsd, 0.05, 0.01);
        EXPECT_GT(a.r2, 0.9);
    }
}

// The uncertainty a fit reports is the spread of its parameters over repeated experiments.
TEST(Ajustement, LIncertitudeEstLaDispersionDesTirages) {
    std::mt19937 g(777);
    // A standard deviation estimated from 300 draws is itself uncertain by about 4 %, well inside
    // the 20 % allowed below.
    constexpr int tirages = 300;
    for (const Casmodele& c : casmodeles()) {
        SCOPED_TRACE(c.nom);
        const Modele m = Modele::choisit(c.nom);
        const std::size_t p = c.vrais.size();
        std::vector<double> somme(p), somme2(p), u(p);
        for (int k = 0; k < tirages; ++k) {
            const Tirage t = tire(m, c, g, 0.1, 100);
            const Ajustement a = ajuste(m, {t.x, t.y});
            for (std::size_t j = 0; j < p; ++j) {
                const double v = a.parametres[j].valeur;
                somme[j] += v, somme2[j] += v * v, u[j] += a.parametres[j].incertitude;
            }
        }
        for (std::size_t j = 0; j < p; ++j) {
            const double moyenne = somme[j] / tirages;
            // Sample standard deviation from the running sums. For the values 1, 2, 3: (14 - 3 ×
            // 4) / 2 = 1.
            const double dispersion =
                std::sqrt((somme2[j] - tirages * moyenne * moyenne) / (tirages - 1));
            EXPECT_NEAR(u[j] / tirages / dispersion, 1, 0.2) << "parameter " << j;
        }
    }
}

// The points lie on y = 2.5x + 1, so the residuals are rounding errors only.
TEST(Ajustement, UneDroiteParDesPointsExactsEstExacte) {
    const std::vector<double> x{0, 1, 2, 3, 4, 5}, y{1, 3.5, 6, 8.5, 11, 13.5};
    const Ajustement a = ajuste(Modele::choisit("linear"), {x, y});
    EXPECT_DOUBLE_EQ(a.parametres[0].valeur, 2.5);
    EXPECT_NEAR(a.parametres[1].valeur, 1, 1e-14);
    EXPECT_LT(a.rss, 1e-26);
    EXPECT_DOUBLE_EQ(a.r2, 1);
    // The same exact points through the nonlinear path: a user's straight line.
    Optionsajustement o;
    // A formula typed by the user has no automatic starting values; without these the fit throws
    // analyse_departmanquant.
    o.departs = {{"p", 1}, {"q", 0}};
    const Ajustement b = ajuste(Modele::choisit("p*x+q"), {x, y}, o);
    EXPECT_NEAR(b.parametres[0].valeur, 2.5, 1e-12);
    EXPECT_NEAR(b.parametres[1].valeur, 1, 1e-12);
}

TEST(Ajustement, PlageParametresFixesEtPointsNonNombres) {
    std::vector<double> x, y;
    for (int i = 0; i <= 20; ++i)
        x.push_back(i), y.push_back(i <= 10 ? 2.0 * i + 1 : 100.0);
    x.push_back(NAN), y.push_back(1);
    x.push_back(3), y.push_back(NAN);
    Optionsajustement o;
    o.plage = {10, 0}; // either order
    Ajustement a = ajuste(Modele::choisit("linear"), {x, y}, o);
    // The range includes both ends, x = 0 to 10. `ecartes` counts just the two points holding a
    // NaN, not the ten finite ones outside the range.
    EXPECT_EQ(a.n, 11u);
    EXPECT_EQ(a.ecartes, 2u);
    EXPECT_NEAR(a.parametres[0].valeur, 2, 1e-13);
    // b held at 0: the slope of the best line through the origin.
    o.fixes = {{"b", 0}};
    a = ajuste(Modele::choisit("linear"), {x, y}, o);
    EXPECT_TRUE(a.parametres[1].fixe);
    EXPECT_EQ(a.parametres[1].valeur, 0);
    EXPECT_EQ(a.parametres[1].incertitude, 0);
    // A held parameter costs no degree of freedom: 11 points less the slope alone.
    EXPECT_EQ(a.ddl, 10u);
    // Least squares through the origin gives sum(xy) / sum(x²), here 825 / 385, about 2.143 rather
    // than 2.
    double sxy = 0, sxx = 0;
    for (int i = 0; i <= 10; ++i)
        sxy += i * (2.0 * i + 1), sxx += i * i;
    EXPECT_NEAR(a.parametres[0].valeur, sxy / sxx, 1e-13);
    // The same through the nonlinear path: a decay with its offset held.
    std::vector<double> yd;
    for (int i = 0; i <= 20; ++i)
        yd.push_back(3 * std::exp(-i / 4.0) + 0.5);
    Optionsajustement od;
    od.fixes = {{"c", 0.5}};
    // x ends with the two entries added for the NaN points; its first 21 match yd.
    const Ajustement d = ajuste(Modele::choisit("decay"), {std::span(x).first(21), yd}, od);
    EXPECT_NEAR(d.parametres[1].valeur, 4, 1e-9);
    EXPECT_EQ(d.ddl, 19u);
}

// A series recorded at times far from 0 (an imported log's clock): the amplitude of a decay is
// then about 1e217, and its columns' squares underflow; the fit still agrees with the same decay
// written from the first x.
TEST(Ajustement, UneDecroissanceLoinDeZero) {
    std::mt19937 g(99);
    std::normal_distribution<double> d(0, 0.01);
    std::vector<double> x, y;
    for (int i = 0; i <= 100; ++i) {
        x.push_back(1000 + i * 0.1);
        y.push_back(4 * std::exp(-(x.back() - 1000) / 2) + 1 + d(g));
    }
    const Ajustement a = ajuste(Modele::choisit("decay"), {x, y});
    // Shifting x by 1000 changes the amplitude alone, by a factor e^500, so the time constant,
    // offset and residuals must agree while parameter 0 is not compared.
    Optionsajustement o;
    o.departs = {{"A", 3}, {"T", 1}, {"C", 0}};
    const Ajustement b = ajuste(Modele::choisit("A*exp(-(x-1000)/T)+C"), {x, y}, o);
    EXPECT_NEAR(a.parametres[1].valeur, b.parametres[1].valeur, 1e-7);
    EXPECT_NEAR(a.parametres[1].incertitude / b.parametres[1].incertitude, 1, 1e-6);
    EXPECT_NEAR(a.parametres[2].valeur, b.parametres[2].valeur, 1e-7);
    EXPECT_NEAR(a.rss / b.rss, 1, 1e-9);
}

// Each fault is a message, never a result.
TEST(Ajustement, FautesDonnentUnMessage) {
    struct Cas {
        const char* modele;
        std::vector<double> x, y;
        Optionsajustement options;
        const char* code;
    };
    Optionsajustement cap;
    // Two iterations are too few from these starting values, which forces analyse_nonconverge.
    cap.iterationsmax = 2;
    cap.departs = {{"b1", 25}, {"b2", 39}, {"b3", 41.5}, {"b4", 39}};
    const std::vector<double> xm{4, 2, 1, 0.5, 0.25, 0.167, 0.125, 0.1, 0.0833, 0.0714, 0.0625};
    const std::vector<double> ym{0.1957, 0.1947, 0.1735, 0.16,   0.0844, 0.0627,
                                 0.0456, 0.0342, 0.0323, 0.0235, 0.0246};
    Optionsajustement sansdepart;
    Optionsajustement inconnu;
    inconnu.departs = {{"z", 1}};
    Optionsajustement reserve;
    // linear has no such parameter either, yet the expected code is the reserved-name one, not
    // analyse_parametreinconnu.
    reserve.fixes = {{"SIN", 1}};
    // poly2 has as many parameters as points, leaving no degree of freedom. With every x equal,
    // the two parameters of linear or exp cannot be told apart.
    const std::vector<Cas> cas{
        {"poly2", {1, 2, 3}, {1, 4, 9}, {}, "analyse_troppeu"},
        {"linear", {2, 2, 2, 2}, {1, 2, 3, 4}, {}, "analyse_singulier"},
        {"exp", {2, 2, 2, 2}, {1, 2, 3, 4}, {}, "analyse_singulier"},
        {"log", {-1, 1, 2, 3}, {0, 1, 2, 3}, {}, "analyse_nonfini"},
        {"power", {-1, 1, 2, 3}, {0, 1, 2, 3}, {}, "analyse_nonfini"},
        {"b1*(x^2+x*b2) / (x^2+x*b3+b4)", xm, ym, cap, "analyse_nonconverge"},
        {"a*x+b", {1, 2, 3}, {1, 2, 3}, sansdepart, "analyse_departmanquant"},
        {"linear", {1, 2, 3}, {1, 2, 3}, inconnu, "analyse_parametreinconnu"},
        {"linear", {1, 2, 3}, {1, 2, 3}, reserve, "analyse_nomreserve"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.modele);
        try {
            ajuste(Modele::choisit(c.modele), {c.x, c.y}, c.options);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const Messagecode& e) {
            EXPECT_EQ(e.code(), c.code);
        }
    }
}

// The x reported is the first in the order of the data, -1.5, not the smallest, -2.
TEST(Ajustement, UnModeleNonFiniNommeLePremierX) {
    const std::vector<double> x{3, 2, -1.5, -2}, y{1, 2, 3, 4};
    Optionsajustement o;
    o.departs = {{"a", 1}};
    try {
        ajuste(Modele::choisit("a*SQRT(x)"), {x, y}, o);
        FAIL();
    } catch (const Erreurcodee<std::runtime_error>& e) {
        EXPECT_EQ(e.code(), "analyse_nonfini");
        EXPECT_EQ(e.arguments(), std::vector<std::string>{"-1.5"});
    }
}

} // namespace
