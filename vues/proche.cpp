#include "proche.h"

#include <algorithm>
#include <limits>

namespace proche {

namespace {

// Ranges this short are read point by point rather than split.
constexpr std::size_t feuille = 8;

} // namespace

struct Indexplan::Recherche {
    double q[2];
    double e[2];
    double meilleure = std::numeric_limits<double>::infinity();
    std::size_t rang = aucun;

    void essaie(const Noeud& n) {
        const double dx = (n.c[0] - q[0]) * e[0];
        const double dy = (n.c[1] - q[1]) * e[1];
        const double d = dx * dx + dy * dy;
        if (d < meilleure || (d == meilleure && n.rang < rang)) {
            meilleure = d;
            rang = n.rang;
        }
    }
};

void Indexplan::vide() {
    arbre.clear();
    coupes.clear();
    attente.clear();
    total = 0;
}

void Indexplan::ajoute(double x, double y, std::size_t rang) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    attente.push_back({{x, y}, rang});
}

void Indexplan::reconstruit() {
    arbre.insert(arbre.end(), attente.begin(), attente.end());
    attente.clear();
    attente.shrink_to_fit();
    coupes.clear();
    construit(0, arbre.size(), 0, 0);
}

void Indexplan::construit(std::size_t lo, std::size_t hi, int axe, std::size_t k) {
    if (hi - lo <= feuille) return;
    const std::size_t m = lo + (hi - lo) / 2;
    const auto debut = arbre.begin();
    std::nth_element(debut + static_cast<std::ptrdiff_t>(lo),
                     debut + static_cast<std::ptrdiff_t>(m),
                     debut + static_cast<std::ptrdiff_t>(hi),
                     [axe](const Noeud& a, const Noeud& b) { return a.c[axe] < b.c[axe]; });
    if (coupes.size() <= k) coupes.resize(k + 1);
    coupes[k] = arbre[m].c[axe];
    construit(lo, m, 1 - axe, 2 * k + 1);
    construit(m + 1, hi, 1 - axe, 2 * k + 2);
}

void Indexplan::descend(Recherche& r, std::size_t lo, std::size_t hi, int axe,
                        std::size_t k) const {
    if (hi - lo <= feuille) {
        for (std::size_t i = lo; i < hi; ++i)
            r.essaie(arbre[i]);
        return;
    }
    const std::size_t m = lo + (hi - lo) / 2;
    const double ecart = (r.q[axe] - coupes[k]) * r.e[axe];
    // The side of the split the place is on first. The splitting point and the other side are
    // at least |ecart| away: read only if that is no farther than the best so far (no farther:
    // an earlier point at the same distance wins).
    if (ecart < 0)
        descend(r, lo, m, 1 - axe, 2 * k + 1);
    else
        descend(r, m + 1, hi, 1 - axe, 2 * k + 2);
    if (ecart * ecart > r.meilleure) return;
    r.essaie(arbre[m]);
    if (ecart < 0)
        descend(r, m + 1, hi, 1 - axe, 2 * k + 2);
    else
        descend(r, lo, m, 1 - axe, 2 * k + 1);
}

std::size_t Indexplan::cherche(double x, double y, double ex, double ey) const {
    if (std::isnan(x) || std::isnan(y)) return aucun;
    Recherche r{{x, y}, {std::abs(ex), std::abs(ey)}};
    if (!arbre.empty()) descend(r, 0, arbre.size(), 0, 0);
    for (const Noeud& n : attente)
        r.essaie(n);
    return r.rang;
}

} // namespace proche
