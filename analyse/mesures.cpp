/*
 * Prepares recorded data for an analysis: one function filters a series into a separate copy by
 * finiteness and x bounds, and the other tests whether the kept x values are in strict order.
 */
#include "mesures.h"

#include "erreurmessage.h"

#include <cmath>
#include <string>
#include <utility>

namespace analyse {

Points retiens(const Mesures& m, const Plage& p) {
    if (m.x.size() != m.y.size())
        throw Erreurcodee<std::invalid_argument>(
            "analyse_longueurs", {std::to_string(m.x.size()), std::to_string(m.y.size())},
            std::to_string(m.x.size()) + " x values for " + std::to_string(m.y.size()) +
                " y values");
    // An open bound becomes an infinity, so the comparisons below need no special case.
    double bas = p.de.value_or(-INFINITY), haut = p.a.value_or(INFINITY);
    if (bas > haut) std::swap(bas, haut);
    Points r;
    r.x.reserve(m.x.size());
    r.y.reserve(m.x.size());
    for (std::size_t i = 0; i < m.x.size(); ++i) {
        const double x = m.x[i], y = m.y[i];
        if (!std::isfinite(x) || !std::isfinite(y)) {
            ++r.ecartes;
            continue;
        }
        if (x < bas || x > haut) continue;
        r.x.push_back(x);
        r.y.push_back(y);
    }
    return r;
}

bool croissant(const Points& p) {
    // An empty or single-point series counts as rising; equal neighbours do not.
    for (std::size_t i = 1; i < p.x.size(); ++i)
        if (!(p.x[i] > p.x[i - 1])) return false;
    return true;
}

} // namespace analyse
