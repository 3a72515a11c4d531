/*
 * Turns a model name or a typed expression into an object that gives values, parameter derivatives
 * and starting values for a curve fit. Modele forwards its calls to a Forme, which is either a set
 * of lambdas filled in by integre or a wrapper around a compiled expression. Starting values for
 * the nonlinear built-ins come from small searches: a grid over one parameter, with the remaining
 * coefficients solved by linear least squares at each trial, then a golden-section refinement.
 * Parameter order is the contract that ties everything together: names, values, derivatives,
 * columns and starting values all use the same index.
 */
#include "modeleajuste.h"

#include "erreurmessage.h"
#include "expressionmodele.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

namespace analyse {

// Implementation interface behind Modele. The raw pointers carry no length: p, d and the output of
// base must each have room for parametres.size() doubles.
struct Modele::Forme {
    virtual ~Forme() = default;
    std::string nom, formule;
    std::vector<std::string> parametres;
    bool lineaire = false;
    virtual double valeur(double x, const double* p) const = 0;
    virtual void derivees(double x, const double* p, double* d) const = 0;
    // Does nothing unless overridden, so a model without columns leaves the caller's buffer as it
    // was.
    virtual void base(double, double*) const {}
    virtual std::vector<double> departs(const Points& points) const = 0;
    virtual bool automatiques() const { return true; }
};

namespace {

constexpr double infini = std::numeric_limits<double>::infinity();

// ----- Small least squares for the starting values ------------------------------------------

// Up to this many points are taken, evenly spread, to look for starting values: enough to find
// a frequency or a time constant, cheap on ten million.
constexpr std::size_t pointsdepart = 2048;

// Returns indices rather than copies of the points. With n = 4096 and m = 2048, k = 1 gives 4095 /
// 2047 = 2 and k = 2047 gives 4095, so the first and last points are both kept. The m == n case
// also avoids dividing by zero for a single point.
std::vector<std::size_t> echantillon(const Points& p) {
    std::vector<std::size_t> v;
    const std::size_t n = p.taille();
    const std::size_t m = std::min(n, pointsdepart);
    v.reserve(m);
    for (std::size_t k = 0; k < m; ++k)
        v.push_back(m == n ? k : k * (n - 1) / (m - 1));
    return v;
}

// Least squares of y on k <= 3 columns given by `base` over the points `indices` (normal
// equations, partial pivoting): the coefficients into c; answers the residual sum of squares,
// infinite when the columns are degenerate or not finite.
double moindrescarres(const Points& p, const std::vector<std::size_t>& indices, int k,
                      const std::function<void(double, double*)>& base, double* c) {
    // Augmented matrix: the first k columns hold the sums of products of the base columns, and
    // column k holds the right-hand side.
    double a[3][4] = {};
    double b[3];
    for (const std::size_t i : indices) {
        base(p.x[i], b);
        for (int r = 0; r < k; ++r) {
            for (int s = 0; s < k; ++s)
                a[r][s] += b[r] * b[s];
            a[r][k] += b[r] * p.y[i];
        }
    }
    // One NaN or infinite term spoils a whole sum, so this check catches a base function undefined
    // at a sampled point. On this return and the pivot one below, c is not written and keeps what
    // the caller put there.
    for (int r = 0; r < k; ++r)
        for (int s = 0; s <= k; ++s)
            if (!std::isfinite(a[r][s])) return infini;
    // The largest diagonal term gives the pivot test a scale, so it does not depend on the units
    // of the columns.
    double echelle = 0;
    for (int r = 0; r < k; ++r)
        echelle = std::max(echelle, std::fabs(a[r][r]));
    for (int col = 0; col < k; ++col) {
        int piv = col;
        for (int r = col + 1; r < k; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[piv][col])) piv = r;
        // With a scale of 100, a pivot of 1e-11 or less is refused. Written as a negated
        // comparison, the test also refuses a NaN, and it refuses an all-zero matrix or an empty
        // index list, where both sides are 0.
        if (!(std::fabs(a[piv][col]) > 1e-13 * echelle)) return infini;
        for (int s = 0; s <= k; ++s)
            std::swap(a[col][s], a[piv][s]);
        for (int r = col + 1; r < k; ++r) {
            const double f = a[r][col] / a[col][col];
            for (int s = col; s <= k; ++s)
                a[r][s] -= f * a[col][s];
        }
    }
    // Back substitution: row r needs the coefficients after it, so the last one is solved first.
    for (int r = k - 1; r >= 0; --r) {
        double s = a[r][k];
        for (int t = r + 1; t < k; ++t)
            s -= a[r][t] * c[t];
        c[r] = s / a[r][r];
    }
    // The residuals are summed in a second pass over the points, which avoids the cancellation of
    // subtracting large sums when the fit is close.
    double rss = 0;
    for (const std::size_t i : indices) {
        base(p.x[i], b);
        double v = 0;
        for (int r = 0; r < k; ++r)
            v += c[r] * b[r];
        rss += (p.y[i] - v) * (p.y[i] - v);
    }
    return std::isfinite(rss) ? rss : infini;
}

// The minimum of f over [bas, haut] by golden sections, from a bracket found on a grid.
double nombredor(const std::function<double(double)>& f, double bas, double haut) {
    // r is about 0.618 and satisfies r * r = 1 - r, so one interior point of the old interval is
    // also an interior point of the new one. On [0, 1] the points are 0.382 and 0.618; if the left
    // is lower, the interval becomes [0, 0.618], 0.382 serves as d and only c = 0.236 is
    // evaluated.
    const double r = (std::sqrt(5.0) - 1) / 2;
    double c = haut - r * (haut - bas), d = bas + r * (haut - bas);
    double fc = f(c), fd = f(d);
    // Sixty rounds shrink the interval by 0.618^60, about 3e-13 of its first width. Ties,
    // including two infinite values, move the lower bound up.
    for (int i = 0; i < 60; ++i) {
        if (fc < fd) {
            haut = d, d = c, fd = fc;
            c = haut - r * (haut - bas), fc = f(c);
        } else {
            bas = c, c = d, fc = fd;
            d = bas + r * (haut - bas), fd = f(d);
        }
    }
    return (bas + haut) / 2;
}

// The best of a one-parameter family on a grid, refined between the neighbours of the best.
double meilleurgrille(const std::function<double(double)>& rss, const std::vector<double>& grille) {
    // The grid must hold at least one value and be in ascending order, since the neighbours of the
    // best entry serve as the bracket. If every value is infinite, index 0 stays selected.
    std::size_t best = 0;
    double fbest = infini;
    for (std::size_t i = 0; i < grille.size(); ++i) {
        const double f = rss(grille[i]);
        if (f < fbest) fbest = f, best = i;
    }
    if (grille.size() < 3) return grille[best];
    // When the best value is at an end of the grid, the bracket covers only the one interval
    // beside it.
    const double bas = grille[best == 0 ? 0 : best - 1];
    const double haut = grille[std::min(best + 1, grille.size() - 1)];
    // The refinement assumes a single minimum inside the bracket, so its result is kept only if it
    // is no worse than the grid's. The last call to rss may therefore be at a different value from
    // the one returned; callers that need the matching coefficients must call rss again.
    const double v = nombredor(rss, bas, haut);
    return rss(v) <= fbest ? v : grille[best];
}

std::vector<double> grillelog(double bas, double haut, int n) {
    std::vector<double> g;
    for (int i = 0; i < n; ++i)
        g.push_back(bas * std::pow(haut / bas, static_cast<double>(i) / (n - 1)));
    return g;
}

// largeur is never zero: it stays 1 when there are no points or all x are equal, because the
// callers divide by it.
struct Etendue {
    double xmin = 0, xmax = 0, largeur = 1;
};
Etendue etendue(const Points& p) {
    Etendue e;
    if (p.taille() == 0) return e;
    // Scans all the points, because recorded x values need not be sorted.
    const auto [a, b] = std::minmax_element(p.x.begin(), p.x.end());
    e.xmin = *a, e.xmax = *b;
    e.largeur = e.xmax > e.xmin ? e.xmax - e.xmin : 1;
    return e;
}

// Straight line through (u, v): slope and intercept; false when there are too few distinct u.
bool droite(const std::vector<double>& u, const std::vector<double>& v, double& pente,
            double& origine) {
    const std::size_t n = u.size();
    if (n < 2) return false;
    // Centring on the means before forming the sums limits rounding error when u is far from 0.
    double mu = 0, mv = 0;
    for (std::size_t i = 0; i < n; ++i)
        mu += u[i], mv += v[i];
    mu /= static_cast<double>(n), mv /= static_cast<double>(n);
    double suu = 0, suv = 0;
    for (std::size_t i = 0; i < n; ++i)
        suu += (u[i] - mu) * (u[i] - mu), suv += (u[i] - mu) * (v[i] - mv);
    // suu is zero when all u are equal, and the slope is then undefined; a NaN is refused too. The
    // outputs are written before the last finite check, so a false return can still have changed
    // them.
    if (!(suu > 0)) return false;
    pente = suv / suu;
    origine = mv - pente * mu;
    return std::isfinite(pente) && std::isfinite(origine);
}

// The angular frequency of the strongest sine in the points: the best fit of
// c1 sin(wx) + c2 cos(wx) + c3 over a grid of frequencies from half a period over the range up
// to the sampling's own limit, refined by golden sections. On the grid, the sines and cosines of
// each point follow from one frequency to the next by the angle-addition formulas.
double pulsation(const Points& p, const std::vector<std::size_t>& ech) {
    const Etendue e = etendue(p);
    // Over the whole range, neighbouring trial frequencies differ in phase by a quarter turn,
    // close enough not to step over a peak. For a range of 10 and 101 samples, pas is about 0.157,
    // wmin 0.314 and wmax 31.4, giving about 198 trials.
    const double pas = 2 * std::numbers::pi / (4 * e.largeur);
    const double wmin = std::numbers::pi / e.largeur;
    // Needs at least one sampled point, since the unsigned subtraction would wrap on an empty
    // sample; the callers return earlier when there are fewer than 4 or 5.
    const double wmax = std::numbers::pi * static_cast<double>(ech.size() - 1) / e.largeur;
    const std::size_t k = std::max<std::size_t>(1, static_cast<std::size_t>((wmax - wmin) / pas));
    // Per frequency: sums of ss, sc, cc, s, c, sy, cy.
    std::vector<std::array<double, 7>> sommes(k, std::array<double, 7>{});
    double sy = 0, syy = 0;
    // A single pass over the points feeds the sums of every frequency, so the sine and cosine
    // functions are called four times per point rather than once per point and frequency.
    for (const std::size_t i : ech) {
        const double x = p.x[i], y = p.y[i];
        sy += y, syy += y * y;
        double s = std::sin(wmin * x), c = std::cos(wmin * x);
        const double ds = std::sin(pas * x), dc = std::cos(pas * x);
        for (std::size_t j = 0; j < k; ++j) {
            auto& t = sommes[j];
            t[0] += s * s, t[1] += s * c, t[2] += c * c, t[3] += s, t[4] += c;
            t[5] += s * y, t[6] += c * y;
            // The new sine is held aside because the next line still needs the old one.
            const double s2 = s * dc + c * ds;
            c = c * dc - s * ds;
            s = s2;
        }
    }
    const double n = static_cast<double>(ech.size());
    std::size_t best = 0;
    double fbest = infini;
    for (std::size_t j = 0; j < k; ++j) {
        const auto& t = sommes[j];
        // The normal equations of (s, c, 1), solved by Cramer's rule.
        const double a[3][3] = {{t[0], t[1], t[3]}, {t[1], t[2], t[4]}, {t[3], t[4], n}};
        const double b[3] = {t[5], t[6], sy};
        const auto det = [](const double m[3][3]) {
            return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                   m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                   m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        };
        const double d = det(a);
        // The determinant grows like n^3: for well-spread points it is near n^3 / 4, or 250000 for
        // n = 100, against a threshold of 1e-6. Frequencies whose columns are nearly dependent are
        // skipped.
        if (!(std::fabs(d) > 1e-12 * n * n * n)) continue;
        // At the least-squares solution the residual sum equals the sum of y^2 minus each
        // coefficient times its right-hand side, so no second pass over the points is needed.
        double rss = syy;
        for (int r = 0; r < 3; ++r) {
            double m[3][3];
            for (int u = 0; u < 3; ++u)
                for (int v = 0; v < 3; ++v)
                    m[u][v] = v == r ? b[u] : a[u][v];
            rss -= det(m) / d * b[r];
        }
        if (rss < fbest) fbest = rss, best = j;
    }
    // Receives the coefficients but is not read here; only the residual guides the refinement, and
    // callers solve again at the returned frequency.
    double c3[3];
    const auto rss = [&](double w) {
        return moindrescarres(
            p, ech, 3,
            [w](double x, double* v) { v[0] = std::sin(w * x), v[1] = std::cos(w * x), v[2] = 1; },
            c3);
    };
    // For the first grid frequency, w0 - pas equals wmin / 2, so the search stays above zero,
    // where the sine column would vanish.
    const double w0 = wmin + static_cast<double>(best) * pas;
    return nombredor(rss, std::max(w0 - pas, wmin / 2), w0 + pas);
}

// ----- The built-in models -----------------------------------------------------------------

struct Integre : Modele::Forme {
    std::function<double(double, const double*)> f;
    std::function<void(double, const double*, double*)> d;
    std::function<void(double, double*)> b;
    std::function<std::vector<double>(const Points&)> depart;
    double valeur(double x, const double* p) const override { return f(x, p); }
    void derivees(double x, const double* p, double* g) const override {
        // In a linear model the derivative with respect to a parameter is that parameter's column,
        // whatever the current values of p.
        if (lineaire) {
            b(x, g);
            return;
        }
        d(x, p, g);
    }
    void base(double x, double* v) const override {
        // The nonlinear models leave b empty, and calling an empty std::function would throw.
        if (b) b(x, v);
    }
    std::vector<double> departs(const Points& points) const override { return depart(points); }
};

// Coefficients run from the highest power down to the constant, so degree 2 reads a*x^2+b*x+c. The
// degree must not exceed 5, as there are six letters to name the coefficients.
std::unique_ptr<Integre> polynome(int degre) {
    auto m = std::make_unique<Integre>();
    // Built by appends: GCC 12 at -O3 warns of an overlap in operator+ on a temporary.
    m->nom = degre == 1 ? "linear" : "poly";
    if (degre != 1) m->nom += std::to_string(degre);
    const char* lettres = "abcdef";
    for (int k = 0; k <= degre; ++k) {
        const int puissance = degre - k;
        m->parametres.push_back(std::string(1, lettres[k]));
        if (k > 0) m->formule += "+";
        m->formule += std::string(1, lettres[k]);
        if (puissance >= 1) m->formule += "*x";
        if (puissance >= 2) {
            m->formule += '^';
            m->formule += std::to_string(puissance);
        }
    }
    m->lineaire = true;
    m->b = [degre](double x, double* v) {
        double t = 1;
        // Filled from the constant term backwards while t gathers powers of x: for degree 2 at x =
        // 3, v becomes {9, 3, 1}.
        for (int k = degre; k >= 0; --k)
            v[k] = t, t *= x;
    };
    m->f = [degre](double x, const double* p) {
        double s = 0;
        // Horner's scheme, which relies on the highest power coming first. With p = {2, 1, 5} and
        // x = 3, s goes 2, 7, 26.
        for (int k = 0; k <= degre; ++k)
            s = s * x + p[k];
        return s;
    };
    // Linear models need no search, so the zeros only supply one value per parameter.
    m->depart = [degre](const Points&) { return std::vector<double>(degre + 1, 0.0); };
    return m;
}

// Builds the model for an exact built-in name and answers null for anything else, which choisit
// takes as the sign to try an expression.
std::unique_ptr<Integre> integre(const std::string& nom) {
    for (int degre = 2; degre <= 5; ++degre)
        if (nom == "poly" + std::to_string(degre)) return polynome(degre);
    if (nom == "linear") return polynome(1);
    auto m = std::make_unique<Integre>();
    m->nom = nom;
    if (nom == "proportional") {
        m->formule = "a*x";
        m->parametres = {"a"};
        m->lineaire = true;
        m->b = [](double x, double* v) { v[0] = x; };
        m->f = [](double x, const double* p) { return p[0] * x; };
        m->depart = [](const Points&) { return std::vector<double>{0.0}; };
    } else if (nom == "log") {
        // Linear in a and b: solved by linear least squares on the columns ln(x) and 1.
        m->formule = "a*ln(x)+b";
        m->parametres = {"a", "b"};
        m->lineaire = true;
        m->b = [](double x, double* v) { v[0] = std::log(x), v[1] = 1; };
        m->f = [](double x, const double* p) { return p[0] * std::log(x) + p[1]; };
        m->depart = [](const Points&) { return std::vector<double>{0.0, 0.0}; };
    } else if (nom == "exp") {
        m->formule = "a*exp(b*x)";
        m->parametres = {"a", "b"};
        m->f = [](double x, const double* p) { return p[0] * std::exp(p[1] * x); };
        m->d = [](double x, const double* p, double* g) {
            const double e = std::exp(p[1] * x);
            g[0] = e, g[1] = p[0] * x * e;
        };
        m->depart = [](const Points& p) {
            // A logarithm needs all y of one sign, and a zero counts in neither total, so a single
            // zero sends the series to the grid search. Otherwise ln|y| = ln|a| + b*x is a
            // straight line: an intercept of ln 2 and a slope of 3 on negative data give a = -2, b
            // = 3.
            std::size_t positifs = 0, negatifs = 0;
            for (const double y : p.y)
                positifs += y > 0, negatifs += y < 0;
            double pente = 0, origine = 0;
            if (positifs == p.taille() || negatifs == p.taille()) {
                const double signe = positifs == p.taille() ? 1 : -1;
                std::vector<double> v;
                for (const double y : p.y)
                    v.push_back(std::log(signe * y));
                // Fails when there are fewer than two points or all x are equal; the grid search
                // below then takes over.
                if (droite(p.x, v, pente, origine))
                    return std::vector<double>{signe * std::exp(origine), pente};
            }
            // Signs mixed: the rate from a grid, the amplitude by least squares.
            const Etendue e = etendue(p);
            const auto ech = echantillon(p);
            std::vector<double> grille;
            // Inserting -r at the front and r at the back keeps the 82 rates in ascending order,
            // as meilleurgrille requires.
            for (const double r : grillelog(1e-2 / e.largeur, 1e2 / e.largeur, 41))
                grille.insert(grille.begin(), -r), grille.push_back(r);
            double c[1] = {1};
            const auto rss = [&](double b) {
                return moindrescarres(
                    p, ech, 1, [b](double x, double* v) { v[0] = std::exp(b * x); }, c);
            };
            const double b = meilleurgrille(rss, grille);
            // Run again only for its effect on c, which must hold the amplitude for the chosen
            // rate and not for the last one tried.
            rss(b);
            return std::vector<double>{c[0], b};
        };
    } else if (nom == "decay" || nom == "charge") {
        const bool decroit = nom == "decay";
        m->formule = decroit ? "a*exp(-x/tau)+c" : "a*(1-exp(-x/tau))";
        m->parametres = decroit ? std::vector<std::string>{"a", "tau", "c"}
                                : std::vector<std::string>{"a", "tau"};
        if (decroit) {
            m->f = [](double x, const double* p) { return p[0] * std::exp(-x / p[1]) + p[2]; };
            m->d = [](double x, const double* p, double* g) {
                const double e = std::exp(-x / p[1]);
                // The derivative in tau is a * x * exp(-x/tau) / tau^2; the charge model has the
                // same term with the opposite sign.
                g[0] = e, g[1] = p[0] * x * e / (p[1] * p[1]), g[2] = 1;
            };
        } else {
            // expm1 keeps its precision when x is tiny against tau: for a ratio of 1e-20, 1 - exp
            // would give exactly 0.
            m->f = [](double x, const double* p) { return p[0] * -std::expm1(-x / p[1]); };
            m->d = [](double x, const double* p, double* g) {
                const double e = std::exp(-x / p[1]);
                g[0] = -std::expm1(-x / p[1]), g[1] = -p[0] * x * e / (p[1] * p[1]);
            };
        }
        m->depart = [decroit](const Points& p) {
            // The time constant from a grid over the range's scales, the amplitude (and offset)
            // by least squares for each.
            const Etendue e = etendue(p);
            const auto ech = echantillon(p);
            // These values survive if no least-squares solution exists, so the starting amplitude
            // is then 1.
            double c[2] = {1, 0};
            const int k = decroit ? 2 : 1;
            // The decay is taken from the first x (exp(-(x - x0)/tau)), so that a series
            // recorded at times far from 0 does not underflow; a = c0 exp(x0/tau) afterwards.
            const double x0 = decroit ? e.xmin : 0;
            // The search runs on ln(tau), which keeps tau positive and gives each decade of time
            // constants the same weight.
            const auto rss = [&](double lt) {
                const double tau = std::exp(lt);
                return moindrescarres(
                    p, ech, k,
                    [tau, decroit, x0](double x, double* v) {
                        v[0] = decroit ? std::exp(-(x - x0) / tau) : -std::expm1(-x / tau);
                        // Also written for the charge model, where k = 1 and the solver ignores
                        // it; its column buffer has room for three.
                        v[1] = 1;
                    },
                    c);
            };
            std::vector<double> grille;
            // 61 values from a thousandth of the range to a hundred times it, each about 1.21
            // times the one before.
            for (const double t : grillelog(e.largeur / 1000, e.largeur * 100, 61))
                grille.push_back(std::log(t));
            const double tau = std::exp(meilleurgrille(rss, grille));
            // Brings c back to the chosen tau before the coefficients are read.
            rss(std::log(tau));
            return decroit ? std::vector<double>{c[0] * std::exp(x0 / tau), tau, c[1]}
                           : std::vector<double>{c[0], tau};
        };
    } else if (nom == "power") {
        m->formule = "a*x^b";
        m->parametres = {"a", "b"};
        // Defined for x >= 0 only: a negative x would make the model's value depend on whether
        // b happens to be an integer.
        m->f = [](double x, const double* p) { return x < 0 ? NAN : p[0] * std::pow(x, p[1]); };
        m->d = [](double x, const double* p, double* g) {
            const double xb = std::pow(x, p[1]);
            g[0] = xb;
            // At x = 0 the term and its derivative in b vanish for b > 0.
            g[1] = x == 0 && p[1] > 0 ? 0 : p[0] * xb * std::log(x);
        };
        m->depart = [](const Points& p) {
            // Only points with x > 0 can be used, since the fit is made on ln(x). The more
            // frequent sign of y becomes the sign of the amplitude, and points of the other sign
            // are dropped.
            std::size_t positifs = 0, negatifs = 0;
            for (std::size_t i = 0; i < p.taille(); ++i)
                if (p.x[i] > 0) positifs += p.y[i] > 0, negatifs += p.y[i] < 0;
            const double signe = positifs >= negatifs ? 1 : -1;
            std::vector<double> u, v;
            for (std::size_t i = 0; i < p.taille(); ++i)
                if (p.x[i] > 0 && signe * p.y[i] > 0)
                    u.push_back(std::log(p.x[i])), v.push_back(std::log(signe * p.y[i]));
            // On logarithmic axes a*x^b is a line of slope b and intercept ln(a): y = 3x^2 gives a
            // slope of 2 and exp(ln 3) = 3.
            double pente = 1, origine = 0;
            // Both values are reset because droite may have changed them before answering false.
            if (!droite(u, v, pente, origine)) pente = 1, origine = 0;
            return std::vector<double>{signe * std::exp(origine), pente};
        };
    } else if (nom == "sine") {
        m->formule = "a*sin(w*x+phi)+c";
        m->parametres = {"a", "w", "phi", "c"};
        m->f = [](double x, const double* p) { return p[0] * std::sin(p[1] * x + p[2]) + p[3]; };
        m->d = [](double x, const double* p, double* g) {
            const double s = std::sin(p[1] * x + p[2]), co = std::cos(p[1] * x + p[2]);
            g[0] = s, g[1] = p[0] * x * co, g[2] = p[0] * co, g[3] = 1;
        };
        m->depart = [](const Points& p) {
            const auto ech = echantillon(p);
            // With fewer points than parameters the frequency search has nothing to go on, so
            // fixed values are returned.
            if (ech.size() < 4) return std::vector<double>{1, 1, 0, 0};
            const double w = pulsation(p, ech);
            double c[3] = {1, 0, 0};
            moindrescarres(
                p, ech, 3,
                [w](double x, double* b) {
                    b[0] = std::sin(w * x), b[1] = std::cos(w * x), b[2] = 1;
                },
                c);
            // Turns c0*sin(wx) + c1*cos(wx) into one sine with a phase: c0 = 3 and c1 = 4 give an
            // amplitude of 5 and a phase of 0.927. The amplitude is therefore never negative.
            return std::vector<double>{std::hypot(c[0], c[1]), w, std::atan2(c[1], c[0]), c[2]};
        };
    } else if (nom == "dampedsine") {
        m->formule = "a*exp(-x/tau)*sin(w*x+phi)+c";
        m->parametres = {"a", "tau", "w", "phi", "c"};
        m->f = [](double x, const double* p) {
            return p[0] * std::exp(-x / p[1]) * std::sin(p[2] * x + p[3]) + p[4];
        };
        m->d = [](double x, const double* p, double* g) {
            const double e = std::exp(-x / p[1]);
            const double s = std::sin(p[2] * x + p[3]), co = std::cos(p[2] * x + p[3]);
            g[0] = e * s;
            g[1] = p[0] * e * s * x / (p[1] * p[1]);
            g[2] = p[0] * e * co * x;
            g[3] = p[0] * e * co;
            g[4] = 1;
        };
        m->depart = [](const Points& p) {
            const auto ech = echantillon(p);
            if (ech.size() < 5) return std::vector<double>{1, 1, 1, 0, 0};
            const Etendue e = etendue(p);
            // The frequency is found as if there were no damping, then held fixed while tau is
            // searched.
            const double w = pulsation(p, ech);
            double c[3] = {1, 0, 0};
            const auto rss = [&](double lt) {
                const double tau = std::exp(lt);
                return moindrescarres(
                    p, ech, 3,
                    [w, tau](double x, double* b) {
                        const double a = std::exp(-x / tau);
                        b[0] = a * std::sin(w * x), b[1] = a * std::cos(w * x);
                        b[2] = 1;
                    },
                    c);
            };
            std::vector<double> grille;
            for (const double t : grillelog(e.largeur / 100, e.largeur * 100, 41))
                grille.push_back(std::log(t));
            const double tau = std::exp(meilleurgrille(rss, grille));
            // As for the decay, c must be solved again at the tau finally chosen.
            rss(std::log(tau));
            return std::vector<double>{std::hypot(c[0], c[1]), tau, w, std::atan2(c[1], c[0]),
                                       c[2]};
        };
    } else if (nom == "gauss") {
        m->formule = "a*exp(-(x-mu)^2/(2*sigma^2))+c";
        m->parametres = {"a", "mu", "sigma", "c"};
        m->f = [](double x, const double* p) {
            const double u = (x - p[1]) / p[2];
            return p[0] * std::exp(-u * u / 2) + p[3];
        };
        m->d = [](double x, const double* p, double* g) {
            const double u = (x - p[1]) / p[2];
            const double e = std::exp(-u * u / 2);
            g[0] = e, g[1] = p[0] * e * u / p[2], g[2] = p[0] * e * u * u / p[2], g[3] = 1;
        };
        m->depart = [](const Points& p) {
            const std::size_t n = p.taille();
            if (n < 3) return std::vector<double>{1, 0, 1, 0};
            // Sorting indices leaves the recorded points untouched; the baseline and the area both
            // need ascending x.
            std::vector<std::size_t> ordre(n);
            for (std::size_t i = 0; i < n; ++i)
                ordre[i] = i;
            std::sort(ordre.begin(), ordre.end(),
                      [&](std::size_t a, std::size_t b) { return p.x[a] < p.x[b]; });
            // The baseline from the tenth of the points at each end, the peak where y is
            // farthest from it, the width from the area.
            const std::size_t bord = std::max<std::size_t>(1, n / 10);
            double c = 0;
            for (std::size_t k = 0; k < bord; ++k)
                c += p.y[ordre[k]] + p.y[ordre[n - 1 - k]];
            c /= static_cast<double>(2 * bord);
            // Distance from the baseline is taken in absolute value, so a dip is found as well as
            // a peak and gives a negative amplitude.
            std::size_t pic = ordre[0];
            for (const std::size_t i : ordre)
                if (std::fabs(p.y[i] - c) > std::fabs(p.y[pic] - c)) pic = i;
            const double a = p.y[pic] - c;
            // Trapezoids of y - c. A Gaussian's area is a * sigma * sqrt(2*pi), so an area of
            // 10.03 with a = 2 gives sigma = 2.
            double aire = 0;
            for (std::size_t k = 1; k < n; ++k)
                aire += (p.x[ordre[k]] - p.x[ordre[k - 1]]) *
                        (p.y[ordre[k]] + p.y[ordre[k - 1]] - 2 * c) / 2;
            const Etendue e = etendue(p);
            double sigma = a != 0 ? std::fabs(aire / (a * std::sqrt(2 * std::numbers::pi))) : 0;
            // Keeps sigma above zero, since the model divides by it, and no wider than the data.
            // With n at least 3 the lower limit is below the upper one, as std::clamp requires.
            sigma = std::clamp(std::isfinite(sigma) ? sigma : 0, e.largeur / static_cast<double>(n),
                               e.largeur);
            return std::vector<double>{a, p.x[pic], sigma, c};
        };
    } else {
        return nullptr;
    }
    return m;
}

// ----- The user's model --------------------------------------------------------------------

struct Utilisateur : Modele::Forme {
    std::unique_ptr<Expressionmodele> e;
    // Working copy of the parameters, reused between calls to avoid allocating each time. Because
    // derivees changes it despite being const, two threads must not share one model.
    mutable std::vector<double> q;
    double valeur(double x, const double* p) const override { return e->valeur(x, p); }
    void derivees(double x, const double* p, double* d) const override {
        // Five-point central differences: error of order h^4, 8 digits and more where the
        // forward difference of a solver gives 5. The step, 1e-4 of the parameter, stays small
        // against the scale on which the model changes (a peak's position against its width).
        const std::size_t n = parametres.size();
        q.assign(p, p + n);
        for (std::size_t j = 0; j < n; ++j) {
            // A parameter at zero has no size of its own, so the step falls back to 1e-4.
            const double echelle = p[j] != 0 ? std::fabs(p[j]) : 1;
            // volatile forces the sum to be stored as a double, so h is the step really taken
            // after rounding and not the nominal one.
            volatile double t = p[j] + 1e-4 * echelle;
            const double h = t - p[j];
            double v[4];
            const double pas[4] = {-2, -1, 1, 2};
            for (int k = 0; k < 4; ++k) {
                q[j] = p[j] + pas[k] * h;
                v[k] = e->valeur(x, q.data());
            }
            // Restored before moving on, otherwise the next derivative would be taken at a shifted
            // point.
            q[j] = p[j];
            // The weights cancel the constant and give the slope: for a value equal to the
            // parameter itself, (-2 + 8 + 8 - 2)h / 12h = 1.
            d[j] = (v[0] - 8 * v[1] + 8 * v[2] - v[3]) / (12 * h);
        }
    }
    std::vector<double> departs(const Points&) const override {
        return std::vector<double>(parametres.size(), 1.0);
    }
    bool automatiques() const override { return false; }
};

} // namespace

const std::vector<std::string>& modelesintegres() {
    // These strings must match the names tested in integre; one listed here without a branch there
    // would not resolve to a built-in model.
    static const std::vector<std::string> noms{
        "linear", "proportional", "poly2", "poly3", "poly4", "poly5",      "exp",
        "decay",  "charge",       "power", "log",   "sine",  "dampedsine", "gauss"};
    return noms;
}

Modele::Modele(std::unique_ptr<Forme> f) : forme(std::move(f)) {}
// Defaulted here, where Forme is a complete type, because unique_ptr needs its destructor. A
// moved-from Modele holds a null pointer, and its other methods must not be called.
Modele::Modele(Modele&&) noexcept = default;
Modele& Modele::operator=(Modele&&) noexcept = default;
Modele::~Modele() = default;

Modele Modele::choisit(const std::string& nomouexpression) {
    // Built-in names take precedence, so an expression is compiled only when no name matches.
    if (auto m = integre(nomouexpression)) return Modele(std::move(m));
    // A single name that is not x is a built-in model's name mistyped, not a model.
    const std::string& t = nomouexpression;
    // Blanks around the text are ignored for this check: "  expo " gives debut = 2 and fin = 5,
    // hence the word "expo". A blank text skips the check and goes to the expression compiler.
    const auto debut = t.find_first_not_of(" \t"), fin = t.find_last_not_of(" \t");
    if (debut != std::string::npos) {
        const std::string mot = t.substr(debut, fin - debut + 1);
        if (nomparametre(mot)) {
            std::string liste;
            for (const std::string& n : modelesintegres())
                liste += (liste.empty() ? "" : ", ") + n;
            throw Erreurcodee<std::invalid_argument>("analyse_modeleinconnu", {mot, liste},
                                                     "unknown model \"" + mot +
                                                         "\" (built-in models: " + liste + ")");
        }
    }
    auto u = std::make_unique<Utilisateur>();
    u->e = std::make_unique<Expressionmodele>(nomouexpression);
    u->formule = nomouexpression;
    // The order reported by the expression becomes the order of p in every later call.
    u->parametres = u->e->parametres();
    return Modele(std::move(u));
}

const std::string& Modele::nom() const {
    return forme->nom;
}
const std::string& Modele::formule() const {
    return forme->formule;
}
const std::vector<std::string>& Modele::parametres() const {
    return forme->parametres;
}
bool Modele::lineaire() const {
    return forme->lineaire;
}
bool Modele::departsautomatiques() const {
    return forme->automatiques();
}
double Modele::valeur(double x, std::span<const double> p) const {
    // The span's length is not checked here or in the methods below; it must cover every
    // parameter.
    return forme->valeur(x, p.data());
}
void Modele::derivees(double x, std::span<const double> p, std::span<double> d) const {
    forme->derivees(x, p.data(), d.data());
}
void Modele::base(double x, std::span<double> b) const {
    forme->base(x, b.data());
}
std::vector<double> Modele::departs(const Points& points) const {
    return forme->departs(points);
}

} // namespace analyse
