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

double nombre(const std::string& t) {
    double v = 0;
    const char* d = t.data();
    while (*d == ' ')
        ++d;
    std::from_chars(d, t.data() + t.size(), v);
    return v;
}

std::vector<std::string> mots(const std::string& ligne) {
    std::vector<std::string> v;
    std::string m;
    for (const char c : ligne + " ") {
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
    std::vector<std::string> noms;
    std::vector<double> depart1, depart2, certifie, ecarts;
    double rss = 0, rsd = 0;
    std::vector<double> x, y;
};

Nist lisnist(const std::string& fichier) {
    std::ifstream f(std::string(DOSSIER_NIST) + "/" + fichier);
    Nist n;
    std::string ligne;
    bool donnees = false;
    while (std::getline(f, ligne)) {
        const auto m = mots(ligne);
        if (donnees) {
            if (m.size() == 2) n.y.push_back(nombre(m[0])), n.x.push_back(nombre(m[1]));
            continue;
        }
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
            donnees = true;
        }
    }
    return n;
}

// Significant digits of agreement of v with the certified c (LRE, as NIST's own reports): 15 for
// equal values.
double chiffres(double v, double c) {
    if (v == c) return 15;
    if (c == 0) return -std::log10(std::fabs(v));
    return std::min(15.0, -std::log10(std::fabs(v - c) / std::fabs(c)));
}

struct Casnist {
    const char* fichier;
    const char* modele;
};

class Referencenonlineaire : public testing::TestWithParam<std::tuple<Casnist, int>> {};

TEST_P(Referencenonlineaire, AtteintLesValeursCertifiees) {
    const auto [cas, depart] = GetParam();
    const Nist n = lisnist(cas.fichier);
    ASSERT_FALSE(n.x.empty());
    const Modele m = Modele::choisit(cas.modele);
    ASSERT_EQ(m.parametres(), n.noms);
    Optionsajustement o;
    for (std::size_t j = 0; j < n.noms.size(); ++j)
        o.departs.push_back({n.noms[j], depart == 1 ? n.depart1[j] : n.depart2[j]});
    const Ajustement a = ajuste(m, {n.x, n.y}, o);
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
    RecordProperty("chiffres", std::to_string(pire));
    std::printf("%s start %d: %.1f digits at worst, %zu iterations\n", cas.fichier, depart, pire,
                a.iterations);
}

INSTANTIATE_TEST_SUITE_P(
    Nist, Referencenonlineaire,
    testing::Combine(testing::Values(Casnist{"Misra1a.dat", "b1*(1-exp(-b2*x))"},
                                     Casnist{"Kirby2.dat",
                                             "(b1 + b2*x + b3*x^2) / (1 + b4*x + b5*x^2)"},
                                     Casnist{"MGH09.dat", "b1*(x^2+x*b2) / (x^2+x*b3+b4)"}),
                     testing::Values(1, 2)));

} // namespace
