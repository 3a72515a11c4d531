// Certified regression reference data: NIST's nonlinear datasets from both published starting
// points (their own files), and certified linear datasets (their published data and values).
#include "ajustement.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace analyse;

// Fits certified data sets and counts the significant digits on which the results agree with the
// published ones. For the nonlinear sets, lisnist cuts a file into words, converts them here and
// fills a Nist; the parameterised test turns one of its two starting points into options, runs
// ajuste and grades the values, uncertainties and residuals with chiffres. The linear sets are
// tables in the code, fitted by built-in models without given starts. Both tests print the worst
// agreement found, so a loss of precision shows before a threshold fails.
double nombre(const std::string& t) {
    double v = 0;
    const char* d = t.data();
    // from_chars does not skip blanks itself. The loop stops at the latest on the string's
    // terminating zero.
    while (*d == ' ')
        ++d;
    // The conversion ignores the locale, so the decimal point is read alike in any region. Text
    // that is not a number leaves v at 0.
    std::from_chars(d, t.data() + t.size(), v);
    return v;
}

std::vector<std::string> mots(const std::string& ligne) {
    std::vector<std::string> v;
    std::string m;
    // The added space ends the last word, which is then stored by the same branch as the others.
    for (const char c : ligne + " ") {
        // The carriage return counts as a blank, so files with Windows line ends give the same
        // words.
        if (c == ' ' || c == '\t' || c == '\r') {
            if (!m.empty()) v.push_back(m);
            m.clear();
        } else {
            m += c;
        }
    }
    return v;
}

// A NIST StRD nonlinear file: starting points, certified values, data (y first, then x).
struct Nist {
    // Index j means the same parameter in noms, depart1, depart2, certifie and ecarts; ecarts
    // holds the certified standard deviations.
    std::vector<std::string> noms;
    std::vector<double> depart1, depart2, certifie, ecarts;
    double rss = 0, rsd = 0;
    std::vector<double> x, y;
};

Nist lisnist(const std::string& fichier) {
    // A file that cannot be opened yields an empty Nist: the first getline fails and the loop
    // never runs. The test checks for this before fitting.
    std::ifstream f(std::string(DOSSIER_NIST) + "/" + fichier);
    Nist n;
    std::string ligne;
    bool donnees = false;
    while (std::getline(f, ligne)) {
        const auto m = mots(ligne);
        if (donnees) {
            // Once the table has begun, lines without exactly two words, such as blank ones, are
            // skipped.
            if (m.size() == 2) n.y.push_back(nombre(m[0])), n.x.push_back(nombre(m[1]));
            continue;
        }
        // A parameter line splits into six words: name, "=", first start, second start, certified
        // value, standard deviation. The size is tested first, so the indexing stays in range, and
        // mots stores no empty word, so m[0][0] exists.
        if (m.size() == 6 && m[1] == "=" && m[0][0] == 'b') {
            n.noms.push_back(m[0]);
            n.depart1.push_back(nombre(m[2]));
            n.depart2.push_back(nombre(m[3]));
            n.certifie.push_back(nombre(m[4]));
            n.ecarts.push_back(nombre(m[5]));
        } else if (ligne.find("Residual Sum of Squares:") != std::string::npos) {
            n.rss = nombre(m.back());
        } else if (ligne.find("Residual Standard Deviation:") != std::string::npos) {
            n.rsd = nombre(m.back());
        } else if (m.size() >= 3 && m[0] == "Data:" && m[1] == "y") {
            // A "Data:" line whose second word is not y does not open the table. From here on the
            // header tests are no longer reached.
            donnees = true;
        }
    }
    return n;
}

// Significant digits of agreement of v with the certified c (LRE, as NIST's own reports): 15 for
// equal values.
double chiffres(double v, double c) {
    if (v == c) return 15;
    // No relative error exists against 0, so the absolute one is graded: 1e-12 counts as 12
    // digits.
    if (c == 0) return -std::log10(std::fabs(v));
    // For example v = 2.0002 against c = 2 has a relative error of 1e-4, which makes 4 digits. The
    // result turns negative when the error exceeds c itself.
    return std::min(15.0, -std::log10(std::fabs(v - c) / std::fabs(c)));
}

struct Casnist {
    const char* fichier;
    const char* modele;
};

// The int is the starting point, 1 or 2; each pair of file and start runs as a test of its own.
class Referencenonlineaire : public testing::TestWithParam<std::tuple<Casnist, int>> {};

TEST_P(Referencenonlineaire, AtteintLesValeursCertifiees) {
    const auto [cas, depart] = GetParam();
    const Nist n = lisnist(cas.fichier);
    ASSERT_FALSE(n.x.empty());
    const Modele m = Modele::choisit(cas.modele);
    // The loops below pair the fit's parameters with the file's by index. A formula must therefore
    // introduce b1, b2, ... in the file's order, or the test stops here.
    ASSERT_EQ(m.parametres(), n.noms);
    Optionsajustement o;
    // A model given by formula has no automatic starts, so each parameter gets one by name.
    for (std::size_t j = 0; j < n.noms.size(); ++j)
        o.departs.push_back({n.noms[j], depart == 1 ? n.depart1[j] : n.depart2[j]});
    const Ajustement a = ajuste(m, {n.x, n.y}, o);
    // 15 is the ceiling of chiffres for nonzero certified values, so the first comparison can only
    // keep or lower it.
    double pire = 15;
    for (std::size_t j = 0; j < n.noms.size(); ++j) {
        const double cp = chiffres(a.parametres[j].valeur, n.certifie[j]);
        const double ce = chiffres(a.parametres[j].incertitude, n.ecarts[j]);
        EXPECT_GE(cp, 6) << n.noms[j] << " = " << a.parametres[j].valeur;
        EXPECT_GE(ce, 6) << "u(" << n.noms[j] << ") = " << a.parametres[j].incertitude;
        pire = std::min({pire, cp, ce});
    }
    EXPECT_GE(chiffres(a.rss, n.rss), 6) << a.rss;
    EXPECT_GE(chiffres(a.rsd, n.rsd), 6) << a.rsd;
    pire = std::min({pire, chiffres(a.rss, n.rss), chiffres(a.rsd, n.rsd)});
    // Stored as a property of the test, the figure also goes into GoogleTest's XML report.
    RecordProperty("chiffres", std::to_string(pire));
    std::printf("%s start %d: %.1f digits at worst, %zu iterations\n", cas.fichier, depart, pire,
                a.iterations);
}

// Six files times two starts make twelve tests.
INSTANTIATE_TEST_SUITE_P(
    Nist, Referencenonlineaire,
    testing::Combine(testing::Values(Casnist{"Misra1a.dat", "b1*(1-exp(-b2*x))"},
                                     Casnist{"Kirby2.dat",
                                             "(b1 + b2*x + b3*x^2) / (1 + b4*x + b5*x^2)"},
                                     Casnist{"MGH09.dat", "b1*(x^2+x*b2) / (x^2+x*b3+b4)"},
                                     Casnist{"Thurber.dat", "(b1 + b2*x + b3*x^2 + b4*x^3) / "
                                                            "(1 + b5*x + b6*x^2 + b7*x^3)"},
                                     Casnist{"MGH10.dat", "b1 * exp(b2/(x+b3))"},
                                     Casnist{"Eckerle4.dat", "(b1/b2) * exp(-0.5*((x-b3)/b2)^2)"}),
                     testing::Values(1, 2)));

} // namespace

namespace {

// Certified linear regression datasets (NIST StRD): Norris (a line), NoInt1 and NoInt2 (a line
// through the origin), Wampler1 and Wampler2 (fifth-degree polynomials, exact data).
struct Caslineaire {
    const char* nom;
    const char* modele;
    std::vector<double> x, y;
    // The linear model has its slope first and poly5 its highest degree first, which is why
    // Wampler2 starts at 1e-5 and ends at 1.
    std::vector<double> certifie, ecarts; // in the model's parameter order
    double rss;
};

std::vector<double> de0a20() {
    std::vector<double> v;
    for (int i = 0; i <= 20; ++i)
        v.push_back(i);
    return v;
}

// Returns the sum of (r*i)^k for k from 0 to 5, at i from 0 to 20. With r = 1, i = 2 gives 1 + 2 +
// 4 + 8 + 16 + 32 = 63; with r = 0.1, i = 10 gives 6.
std::vector<double> wampler(double r) {
    std::vector<double> y;
    for (int i = 0; i <= 20; ++i) {
        double s = 0, t = 1;
        // t holds r^k: it is used first and multiplied afterwards. pow(0, 0) is 1, so the series
        // starts at 1 for i = 0.
        for (int k = 0; k <= 5; ++k)
            s += t * std::pow(static_cast<double>(i), k), t *= r;
        y.push_back(s);
    }
    return y;
}

std::vector<Caslineaire> caslineaires() {
    return {
        {"Norris",
         "linear",
         {0.2, 337.4, 118.2, 884.6, 10.1,  226.5, 666.3, 996.3, 448.6, 777.0, 558.2, 0.4,
          0.6, 775.5, 666.9, 338.0, 447.5, 11.6,  556.0, 228.1, 995.8, 887.6, 120.2, 0.3,
          0.3, 556.8, 339.1, 887.2, 999.0, 779.0, 11.1,  118.3, 229.2, 669.1, 448.9, 0.5},
         {0.1, 338.8, 118.1, 888.0, 9.2,   228.1, 668.5, 998.5, 449.1, 778.9, 559.2, 0.3,
          0.1, 778.1, 668.8, 339.3, 448.9, 10.8,  557.7, 228.3, 998.0, 888.8, 119.6, 0.3,
          0.6, 557.6, 339.3, 888.0, 998.5, 778.9, 10.2,  117.6, 228.9, 668.4, 449.2, 0.2},
         {1.00211681802045, -0.262323073774029},
         {0.429796848199937E-03, 0.232818234301152},
         26.6173985294224},
        {"NoInt1",
         "proportional",
         {60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70},
         {130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140},
         {2.07438016528926},
         {0.165289256198347E-01},
         127.272727272727},
        {"NoInt2",
         "proportional",
         {4, 5, 6},
         {3, 4, 4},
         {0.727272727272727},
         {0.420827318078432E-01},
         0.272727272727273},
        // y = 1 + x + ... + x^5 and y = 1 + 0.1 x + ... + 1e-5 x^5 at x = 0...20, exact: every
        // certified standard deviation and the residual are 0.
        {"Wampler1", "poly5", de0a20(), wampler(1), {1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0}, 0},
        {"Wampler2",
         "poly5",
         de0a20(),
         wampler(0.1),
         {1e-5, 1e-4, 1e-3, 1e-2, 0.1, 1},
         {0, 0, 0, 0, 0, 0},
         0},
    };
}

TEST(Referencelineaire, AtteintLesValeursCertifiees) {
    for (const Caslineaire& c : caslineaires()) {
        SCOPED_TRACE(c.nom);
        const Modele m = Modele::choisit(c.modele);
        // No options are passed: the built-in models find their own starts.
        const Ajustement a = ajuste(m, {c.x, c.y});
        ASSERT_EQ(a.parametres.size(), c.certifie.size());
        double pire = 15;
        for (std::size_t j = 0; j < c.certifie.size(); ++j) {
            const double cp = chiffres(a.parametres[j].valeur, c.certifie[j]);
            EXPECT_GE(cp, 9) << a.parametres[j].nom;
            pire = std::min(pire, cp);
            // Digits cannot be counted against a certified 0, so the uncertainty is held to a
            // billionth of its coefficient: below 1e-14 for Wampler2's 1e-5.
            if (c.ecarts[j] == 0) {
                EXPECT_LT(a.parametres[j].incertitude, 1e-9 * std::fabs(c.certifie[j]));
            } else {
                const double ce = chiffres(a.parametres[j].incertitude, c.ecarts[j]);
                EXPECT_GE(ce, 9) << "u(" << a.parametres[j].nom << ")";
                pire = std::min(pire, ce);
            }
        }
        if (c.rss == 0) {
            double y2 = 0; // zero to the rounding of y
            for (const double y : c.y)
                y2 += y * y;
            // As a ratio of sums of squares, 1e-26 means residuals of about 1e-13 of the size of
            // y.
            EXPECT_LT(a.rss, 1e-26 * y2);
        } else {
            EXPECT_GE(chiffres(a.rss, c.rss), 9);
            pire = std::min(pire, chiffres(a.rss, c.rss));
        }
        // Comparisons with a certified 0 do not enter this figure.
        std::printf("%s: %.1f digits at worst\n", c.nom, pire);
    }
}

} // namespace
