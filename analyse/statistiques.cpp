#include "statistiques.h"

#include "erreurmessage.h"
#include "nombres.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace analyse {

namespace {

using Faute = Erreurcodee<std::invalid_argument>;
using Echec = Erreurcodee<std::runtime_error>;

void verifiefenetre(std::size_t k) {
    if (k < 3 || k % 2 == 0)
        throw Faute("analyse_fenetre", {std::to_string(k)},
                    "the window must be an odd number of points, at least 3 (not " +
                        std::to_string(k) + ")");
}

void verifiecroissant(const Points& p, bool strict) {
    for (std::size_t i = 1; i < p.taille(); ++i)
        if (strict ? !(p.x[i] > p.x[i - 1]) : p.x[i] < p.x[i - 1]) {
            const std::string x = textevaleur(p.x[i]);
            throw Echec("analyse_xcroissant", {std::to_string(i + 1), x},
                        "x must increase from each point to the next: point " +
                            std::to_string(i + 1) + " (x = " + x + ") does not");
        }
}

void verifienombre(const Points& p, std::size_t minimum) {
    if (p.taille() < minimum)
        throw Echec("analyse_peudepoints", {std::to_string(p.taille()), std::to_string(minimum)},
                    std::to_string(p.taille()) + " point(s): at least " + std::to_string(minimum) +
                        " are needed");
}

// Least-squares polynomial of degree d (1 or 2) through the m points (x, y), in u = (x - c) / s
// with s the half-width of the points, by the normal equations (Gauss-Jordan, partial pivoting).
// The coefficients of (x - c)^j into coef, and, when asked, their variances scaled by the
// residual variance. False when the points do not determine it.
bool polynomelocal(const double* x, const double* y, std::size_t m, double c, int d, double* coef,
                   double* variances = nullptr) {
    const int q = d + 1;
    double s = 0;
    for (std::size_t i = 0; i < m; ++i)
        s = std::max(s, std::fabs(x[i] - c));
    if (!(s > 0)) return false;
    double a[3][6] = {};
    double b[3] = {};
    for (std::size_t i = 0; i < m; ++i) {
        const double u = (x[i] - c) / s;
        const double t[3] = {1, u, u * u};
        for (int r = 0; r < q; ++r) {
            for (int k = 0; k < q; ++k)
                a[r][k] += t[r] * t[k];
            b[r] += t[r] * y[i];
        }
    }
    for (int r = 0; r < q; ++r)
        a[r][q + r] = 1;
    for (int col = 0; col < q; ++col) {
        int piv = col;
        for (int r = col + 1; r < q; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[piv][col])) piv = r;
        if (!(std::fabs(a[piv][col]) > 1e-12 * static_cast<double>(m))) return false;
        std::swap(a[col], a[piv]);
        const double p = a[col][col];
        for (int k = 0; k < 2 * q; ++k)
            a[col][k] /= p;
        for (int r = 0; r < q; ++r)
            if (r != col) {
                const double f = a[r][col];
                for (int k = 0; k < 2 * q; ++k)
                    a[r][k] -= f * a[col][k];
            }
    }
    double v[3] = {};
    for (int r = 0; r < q; ++r)
        for (int k = 0; k < q; ++k)
            v[r] += a[r][q + k] * b[k];
    double echelle = 1;
    for (int r = 0; r < q; ++r) {
        coef[r] = v[r] / echelle;
        echelle *= s;
    }
    if (variances) {
        double rss = 0;
        for (std::size_t i = 0; i < m; ++i) {
            const double u = (x[i] - c) / s;
            const double e = y[i] - (v[0] + v[1] * u + (d == 2 ? v[2] * u * u : 0));
            rss += e * e;
        }
        const double ddl = static_cast<double>(m) - q;
        const double sigma2 = ddl > 0 ? rss / ddl : NAN;
        echelle = 1;
        for (int r = 0; r < q; ++r) {
            variances[r] = a[r][q + r] * sigma2 / (echelle * echelle);
            echelle *= s;
        }
    }
    return true;
}

Seriederivee debut(const Points& p) {
    Seriederivee s;
    s.x = p.x;
    s.y.resize(p.taille());
    s.ecartes = p.ecartes;
    return s;
}

} // namespace

Statistiques statistiques(const Mesures& mesures, const Plage& plage) {
    const Points p = retiens(mesures, plage);
    if (p.taille() == 0) throw Echec("analyse_aucunpoint", {}, "no point in the range");
    Statistiques s;
    const std::size_t n = p.taille();
    s.n = n;
    s.ecartes = p.ecartes;
    const auto [a, b] = std::minmax_element(p.y.begin(), p.y.end());
    s.min = *a, s.max = *b;
    double mx = 0, my = 0;
    for (std::size_t i = 0; i < n; ++i)
        mx += p.x[i], my += p.y[i];
    mx /= static_cast<double>(n), my /= static_cast<double>(n);
    s.moyenne = my;
    double syy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        syy += (p.y[i] - my) * (p.y[i] - my);
        sxx += (p.x[i] - mx) * (p.x[i] - mx);
        sxy += (p.x[i] - mx) * (p.y[i] - my);
    }
    s.ecarttype = n > 1 ? std::sqrt(syy / static_cast<double>(n - 1)) : NAN;
    for (std::size_t i = 1; i < n; ++i)
        s.aire += (p.x[i] - p.x[i - 1]) * (p.y[i] + p.y[i - 1]) / 2;
    s.dx = p.x[n - 1] - p.x[0];
    s.dy = p.y[n - 1] - p.y[0];
    s.pente = sxx > 0 ? sxy / sxx : NAN;
    if (sxx > 0 && n > 2) {
        const double rss = std::max(0.0, syy - s.pente * sxy);
        s.incertitudepente = std::sqrt(rss / static_cast<double>(n - 2) / sxx);
    } else {
        s.incertitudepente = NAN;
    }
    return s;
}

Penteenpoint penteen(const Mesures& mesures, double x0, std::size_t k) {
    verifiefenetre(k);
    const Points p = retiens(mesures);
    verifienombre(p, k);
    std::vector<std::size_t> ordre(p.taille());
    std::iota(ordre.begin(), ordre.end(), std::size_t{0});
    std::partial_sort(ordre.begin(), ordre.begin() + static_cast<std::ptrdiff_t>(k), ordre.end(),
                      [&](std::size_t a, std::size_t b) {
                          return std::fabs(p.x[a] - x0) < std::fabs(p.x[b] - x0);
                      });
    std::vector<double> x, y;
    for (std::size_t i = 0; i < k; ++i)
        x.push_back(p.x[ordre[i]]), y.push_back(p.y[ordre[i]]);
    const int d = k >= 5 ? 2 : 1;
    double c[3], v[3];
    if (!polynomelocal(x.data(), y.data(), k, x0, d, c, v))
        throw Echec("analyse_singulier", {},
                    "singular problem: the points do not determine every parameter (all x "
                    "equal?)");
    Penteenpoint r;
    r.pente = c[1];
    r.incertitude = std::sqrt(v[1]);
    r.k = k;
    return r;
}

Seriederivee derivee(const Mesures& mesures) {
    const Points p = retiens(mesures);
    verifienombre(p, 2);
    verifiecroissant(p, true);
    Seriederivee s = debut(p);
    const std::size_t n = p.taille();
    const auto& x = p.x;
    const auto& y = p.y;
    if (n == 2) {
        s.y[0] = s.y[1] = (y[1] - y[0]) / (x[1] - x[0]);
        return s;
    }
    {
        const double h1 = x[1] - x[0], h2 = x[2] - x[1];
        s.y[0] = -(2 * h1 + h2) / (h1 * (h1 + h2)) * y[0] + (h1 + h2) / (h1 * h2) * y[1] -
                 h1 / (h2 * (h1 + h2)) * y[2];
    }
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double hm = x[i] - x[i - 1], hp = x[i + 1] - x[i];
        s.y[i] = -hp / (hm * (hm + hp)) * y[i - 1] + (hp - hm) / (hm * hp) * y[i] +
                 hm / (hp * (hm + hp)) * y[i + 1];
    }
    {
        const double h1 = x[n - 2] - x[n - 3], h2 = x[n - 1] - x[n - 2];
        s.y[n - 1] = h2 / (h1 * (h1 + h2)) * y[n - 3] - (h1 + h2) / (h1 * h2) * y[n - 2] +
                     (2 * h2 + h1) / (h2 * (h1 + h2)) * y[n - 1];
    }
    return s;
}

Seriederivee deriveelocale(const Mesures& mesures, std::size_t k) {
    verifiefenetre(k);
    const Points p = retiens(mesures);
    verifienombre(p, k);
    verifiecroissant(p, true);
    Seriederivee s = debut(p);
    const std::size_t n = p.taille(), h = k / 2;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t bas = std::min(i >= h ? i - h : 0, n - k);
        double c[3];
        polynomelocal(p.x.data() + bas, p.y.data() + bas, k, p.x[i], 2, c);
        s.y[i] = c[1];
    }
    return s;
}

Seriederivee integrale(const Mesures& mesures) {
    const Points p = retiens(mesures);
    verifienombre(p, 1);
    verifiecroissant(p, false);
    Seriederivee s = debut(p);
    double somme = 0;
    s.y[0] = 0;
    for (std::size_t i = 1; i < p.taille(); ++i) {
        somme += (p.x[i] - p.x[i - 1]) * (p.y[i] + p.y[i - 1]) / 2;
        s.y[i] = somme;
    }
    return s;
}

Seriederivee moyenneglissante(const Mesures& mesures, std::size_t k) {
    verifiefenetre(k);
    const Points p = retiens(mesures);
    verifienombre(p, 1);
    Seriederivee s = debut(p);
    const std::size_t n = p.taille(), h = k / 2;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t m = std::min({h, i, n - 1 - i});
        double somme = 0;
        for (std::size_t j = i - m; j <= i + m; ++j)
            somme += p.y[j];
        s.y[i] = somme / static_cast<double>(2 * m + 1);
    }
    return s;
}

Seriederivee savitzkygolay(const Mesures& mesures, std::size_t k) {
    verifiefenetre(k);
    const Points p = retiens(mesures);
    verifienombre(p, 1);
    verifiecroissant(p, true);
    Seriederivee s = debut(p);
    const std::size_t n = p.taille(), h = k / 2;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t m = std::min({h, i, n - 1 - i});
        // A parabola through three points or fewer is the point itself.
        double c[3];
        if (m <= 1 ||
            !polynomelocal(p.x.data() + (i - m), p.y.data() + (i - m), 2 * m + 1, p.x[i], 2, c))
            s.y[i] = p.y[i];
        else
            s.y[i] = c[0];
    }
    return s;
}

} // namespace analyse
