#include "ajustement.h"

#include "erreurmessage.h"
#include "expressionmodele.h"
#include "nombres.h"

#include <gsl/gsl_blas.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_linalg.h>
#include <gsl/gsl_multifit.h>
#include <gsl/gsl_multifit_nlinear.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace analyse {

namespace {

using Faute = Erreurcodee<std::invalid_argument>;
using Echec = Erreurcodee<std::runtime_error>;

void sansabandon() {
    static std::once_flag fait;
    std::call_once(fait, [] { gsl_set_error_handler_off(); });
}

struct Libere {
    void operator()(gsl_matrix* m) const { gsl_matrix_free(m); }
    void operator()(gsl_vector* v) const { gsl_vector_free(v); }
    void operator()(gsl_multifit_linear_workspace* w) const { gsl_multifit_linear_free(w); }
    void operator()(gsl_multifit_nlinear_workspace* w) const { gsl_multifit_nlinear_free(w); }
};
using Matrice = std::unique_ptr<gsl_matrix, Libere>;
using Vecteur = std::unique_ptr<gsl_vector, Libere>;

Matrice matrice(std::size_t n, std::size_t p) {
    return Matrice(gsl_matrix_alloc(n, p));
}
Vecteur vecteur(std::size_t n) {
    return Vecteur(gsl_vector_alloc(n));
}

[[noreturn]] void nonfini(double x) {
    const std::string t = textevaleur(x);
    throw Echec("analyse_nonfini", {t}, "the model has no finite value at x = " + t);
}

// The full parameter vector, the free ones taken from `libres`.
struct Jeu {
    std::vector<double> plein;
    std::vector<std::size_t> libres; // indices into plein
    void pose(const double* v) {
        for (std::size_t j = 0; j < libres.size(); ++j)
            plein[libres[j]] = v[j];
    }
};

struct Contexte {
    const Modele& modele;
    const Points& points;
    Jeu jeu;
    std::vector<double> d;        // derivatives of one point, every parameter
    bool jacobiennonfini = false; // the last Jacobian had a value that is not finite
};

// A residual the solver takes for a step into a region where the model is not finite: large
// enough that the step is refused, small enough that the sum of squares stays finite.
constexpr double refus = 1e100;

int residus(const gsl_vector* v, void* donnees, gsl_vector* f) {
    auto& c = *static_cast<Contexte*>(donnees);
    c.jeu.pose(v->data);
    const std::size_t n = c.points.taille();
    for (std::size_t i = 0; i < n; ++i) {
        const double r = c.modele.valeur(c.points.x[i], c.jeu.plein) - c.points.y[i];
        gsl_vector_set(f, i, std::isfinite(r) ? r : refus);
    }
    return GSL_SUCCESS;
}

int jacobien(const gsl_vector* v, void* donnees, gsl_matrix* J) {
    auto& c = *static_cast<Contexte*>(donnees);
    c.jeu.pose(v->data);
    const std::size_t n = c.points.taille();
    const std::size_t p = c.jeu.libres.size();
    c.jacobiennonfini = false;
    for (std::size_t i = 0; i < n; ++i) {
        c.modele.derivees(c.points.x[i], c.jeu.plein, c.d);
        double* ligne = J->data + i * J->tda;
        for (std::size_t j = 0; j < p; ++j) {
            const double g = c.d[c.jeu.libres[j]];
            if (!std::isfinite(g)) c.jacobiennonfini = true;
            ligne[j] = std::isfinite(g) ? g : 0;
        }
    }
    return GSL_SUCCESS;
}

// The residuals and the Jacobian at the free values v, checked finite: the first x where they
// are not is the message. Answers the residual sum of squares.
double evalue(Contexte& c, const double* v, gsl_vector* r, gsl_matrix* J) {
    c.jeu.pose(v);
    const std::size_t n = c.points.taille();
    const std::size_t p = c.jeu.libres.size();
    double rss = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = c.points.x[i];
        const double e = c.modele.valeur(x, c.jeu.plein) - c.points.y[i];
        if (!std::isfinite(e)) nonfini(x);
        rss += e * e;
        if (r) gsl_vector_set(r, i, e);
        if (J) {
            c.modele.derivees(x, c.jeu.plein, c.d);
            for (std::size_t j = 0; j < p; ++j) {
                const double g = c.d[c.jeu.libres[j]];
                if (!std::isfinite(g)) nonfini(x);
                gsl_matrix_set(J, i, j, g);
            }
        }
    }
    return rss;
}

double sommecarresecarts(const Points& p) {
    double m = 0;
    for (const double y : p.y)
        m += y;
    m /= static_cast<double>(p.taille());
    double s = 0;
    for (const double y : p.y)
        s += (y - m) * (y - m);
    return s;
}

std::size_t indice(const Modele& modele, const std::string& nom) {
    const auto& noms = modele.parametres();
    for (std::size_t j = 0; j < noms.size(); ++j)
        if (noms[j] == nom) return j;
    if (nomreserve(nom))
        throw Faute("analyse_nomreserve", {nom},
                    "\"" + nom + "\" is a function name, not a parameter");
    throw Faute("analyse_parametreinconnu", {nom, modele.formule()},
                "no parameter \"" + nom + "\" in the model " + modele.formule());
}

void verifiepoints(std::size_t n, std::size_t p) {
    if (p == 0) throw Faute("analyse_sansparametre", {}, "the model has no parameter to fit");
    if (n <= p)
        throw Echec("analyse_troppeu", {std::to_string(n), std::to_string(p)},
                    std::to_string(n) + " point(s) for " + std::to_string(p) +
                        " parameter(s): a fit needs more points than parameters");
}

// The starting values and which parameters are free.
Jeu prepare(const Modele& modele, const Points& points, const Optionsajustement& options,
            bool verifie) {
    const std::size_t p = modele.parametres().size();
    Jeu jeu;
    std::vector<bool> donne(p, false), fixe(p, false);
    for (const Valeurnommee& v : options.departs)
        donne[indice(modele, v.nom)] = true;
    for (const Valeurnommee& v : options.fixes)
        fixe[indice(modele, v.nom)] = true;
    if (!modele.departsautomatiques())
        for (std::size_t j = 0; j < p; ++j)
            if (!donne[j] && !fixe[j]) {
                const std::string& nom = modele.parametres()[j];
                throw Faute("analyse_departmanquant", {nom},
                            "the parameter \"" + nom + "\" needs a starting value");
            }
    for (std::size_t j = 0; j < p; ++j)
        if (!fixe[j]) jeu.libres.push_back(j);
    if (verifie) verifiepoints(points.taille(), jeu.libres.size());
    // The automatic starting values only when some free parameter needs one.
    bool automatiques = false;
    for (const std::size_t j : jeu.libres)
        automatiques = automatiques || !donne[j];
    jeu.plein = automatiques ? modele.departs(points) : std::vector<double>(p, 0.0);
    for (const Valeurnommee& v : options.departs)
        jeu.plein[indice(modele, v.nom)] = v.valeur;
    for (const Valeurnommee& v : options.fixes)
        jeu.plein[indice(modele, v.nom)] = v.valeur;
    for (const double v : jeu.plein)
        if (!std::isfinite(v))
            throw Faute("analyse_departnonfini", {}, "a starting value is not a finite number");
    return jeu;
}

[[noreturn]] void singulier() {
    throw Echec("analyse_singulier", {},
                "singular problem: the points do not determine every parameter (all x equal?)");
}

void termine(Ajustement& a, const Points& points, const Modele& modele, const Jeu& jeu,
             const std::vector<double>& incertitudes) {
    a.n = points.taille();
    a.ddl = a.n - jeu.libres.size();
    a.ecartes = points.ecartes;
    a.rsd = std::sqrt(a.rss / static_cast<double>(a.ddl));
    a.rmse = std::sqrt(a.rss / static_cast<double>(a.n));
    const double tss = sommecarresecarts(points);
    a.r2 = tss > 0 ? 1 - a.rss / tss : NAN;
    const auto& noms = modele.parametres();
    std::vector<bool> libre(noms.size(), false);
    for (const std::size_t j : jeu.libres)
        libre[j] = true;
    std::size_t k = 0;
    for (std::size_t j = 0; j < noms.size(); ++j) {
        Parametreajuste q;
        q.nom = noms[j];
        q.valeur = jeu.plein[j];
        q.fixe = !libre[j];
        q.incertitude = libre[j] ? incertitudes[k++] : 0;
        a.parametres.push_back(q);
    }
}

Ajustement lineaire(const Modele& modele, const Points& points, Jeu jeu) {
    const std::size_t n = points.taille();
    const std::size_t pt = modele.parametres().size();
    const std::size_t p = jeu.libres.size();
    Matrice X = matrice(n, p);
    Vecteur y = vecteur(n);
    std::vector<double> b(pt);
    for (std::size_t i = 0; i < n; ++i) {
        const double x = points.x[i];
        modele.base(x, b);
        double reste = points.y[i];
        for (std::size_t j = 0; j < pt; ++j) {
            if (!std::isfinite(b[j])) nonfini(x);
            if (std::find(jeu.libres.begin(), jeu.libres.end(), j) == jeu.libres.end())
                reste -= jeu.plein[j] * b[j];
        }
        double* ligne = X->data + i * X->tda;
        for (std::size_t j = 0; j < p; ++j)
            ligne[j] = b[jeu.libres[j]];
        gsl_vector_set(y.get(), i, reste);
    }
    std::unique_ptr<gsl_multifit_linear_workspace, Libere> w(gsl_multifit_linear_alloc(n, p));
    Vecteur c = vecteur(p);
    Matrice cov = matrice(p, p);
    double chisq = 0;
    if (gsl_multifit_linear(X.get(), y.get(), c.get(), cov.get(), &chisq, w.get()) != GSL_SUCCESS)
        singulier();
    // The singular values after GSL's column balancing: a design whose columns are dependent
    // (all x equal) has one at the rounding level.
    if (gsl_multifit_linear_rank(1e-12, w.get()) < p) singulier();
    std::vector<double> u(p);
    for (std::size_t j = 0; j < p; ++j) {
        jeu.plein[jeu.libres[j]] = gsl_vector_get(c.get(), j);
        // GSL scales the covariance by the residual variance chisq / (n - p) already.
        u[j] = std::sqrt(gsl_matrix_get(cov.get(), j, j));
    }
    Ajustement a;
    // The sum of squares again from the model, as a user would check it.
    a.rss = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double e = modele.valeur(points.x[i], jeu.plein) - points.y[i];
        if (!std::isfinite(e)) nonfini(points.x[i]);
        a.rss += e * e;
    }
    for (const double v : u)
        if (!std::isfinite(v)) singulier();
    termine(a, points, modele, jeu, u);
    return a;
}

// Whether the residual is orthogonal to every column of J, to within `tolerance` of the cosine
// of the angle between them; a residual at the rounding level of y is a zero residual.
bool gradientnul(const gsl_matrix* J, const gsl_vector* r, double rss, double sommey2,
                 double tolerance) {
    if (rss <= 1e-28 * sommey2) return true;
    const std::size_t p = J->size2;
    const double nr = gsl_blas_dnrm2(r);
    for (std::size_t j = 0; j < p; ++j) {
        // Norms without underflow: a column of values near 1e-200 is not a zero column.
        gsl_vector_const_view col = gsl_matrix_const_column(J, j);
        double g = 0;
        gsl_blas_ddot(&col.vector, r, &g);
        const double c = gsl_blas_dnrm2(&col.vector);
        if (!(std::fabs(g) <= tolerance * c * nr)) return false;
    }
    return true;
}

Ajustement nonlineaire(const Modele& modele, const Points& points, Jeu jeu,
                       const Optionsajustement& options) {
    const std::size_t n = points.taille();
    const std::size_t p = jeu.libres.size();
    Contexte c{modele, points, jeu, std::vector<double>(modele.parametres().size())};
    Vecteur v = vecteur(p);
    for (std::size_t j = 0; j < p; ++j)
        gsl_vector_set(v.get(), j, jeu.plein[jeu.libres[j]]);
    Vecteur r = vecteur(n);
    Matrice J = matrice(n, p);
    double rss = evalue(c, v->data, nullptr, nullptr); // the start must be finite
    double sommey2 = 0;
    for (const double y : points.y)
        sommey2 += y * y;

    gsl_multifit_nlinear_fdf fdf{};
    fdf.f = residus;
    fdf.df = jacobien;
    fdf.fvv = nullptr;
    fdf.n = n;
    fdf.p = p;
    fdf.params = &c;
    gsl_multifit_nlinear_parameters reglages = gsl_multifit_nlinear_default_parameters();
    reglages.trs = gsl_multifit_nlinear_trs_lm;
    reglages.scale = gsl_multifit_nlinear_scale_more;
    reglages.solver = gsl_multifit_nlinear_solver_cholesky;
    std::unique_ptr<gsl_multifit_nlinear_workspace, Libere> w(
        gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &reglages, n, p));

    const std::size_t cap = std::max<std::size_t>(options.iterationsmax, 1);
    std::size_t iterations = 0;
    bool converge = false;
    Matrice qr = matrice(n, p);
    std::vector<double> normes(p);
    Vecteur tau = vecteur(p), pas = vecteur(p), essai = vecteur(p), reste = vecteur(n);
    // Runs of the solver, each from the best point so far. A run stops when the residual is
    // orthogonal to the Jacobian's columns to 1e-10 (the cosine of their angle: MINPACK's gtol),
    // when its step is below 1e-10 of the parameters (xtol), when it makes no progress or at the
    // cap. Then the point is checked: the gradient must be nil against the residual (1e-7 with
    // the Jacobian computed again), and a restart from it, a full Gauss-Newton step (the first
    // step of a fresh solver), must lower the sum of squares no further. A run that stops where
    // the gradient is not nil is followed by another, with Levenberg's scaling, then it fails.
    for (int tour = 0; tour < 64 && iterations < 8 * cap; ++tour) {
        const double avant = rss;
        if (gsl_multifit_nlinear_init(v.get(), &fdf, w.get()) != GSL_SUCCESS) break;
        for (std::size_t k = 0; k < cap; ++k) {
            if (gsl_multifit_nlinear_iterate(w.get()) != GSL_SUCCESS) break;
            ++iterations;
            const gsl_vector* f = gsl_multifit_nlinear_residual(w.get());
            double q = 0;
            gsl_blas_ddot(f, f, &q);
            if (gradientnul(gsl_multifit_nlinear_jac(w.get()), f, q, sommey2, 1e-10)) break;
            int info = 0;
            if (gsl_multifit_nlinear_test(1e-10, 0, 0, &info, w.get()) == GSL_SUCCESS && info != 0)
                break;
        }
        const gsl_vector* x = gsl_multifit_nlinear_position(w.get());
        // The solver's residuals at its point: a refused (not finite) value among them, or a
        // parameter that is not finite, makes the point no solution.
        const gsl_vector* f = gsl_multifit_nlinear_residual(w.get());
        double rss2 = 0;
        for (std::size_t j = 0; j < p; ++j)
            if (!std::isfinite(gsl_vector_get(x, j))) rss2 = INFINITY;
        for (std::size_t i = 0; i < n && std::isfinite(rss2); ++i) {
            const double e = gsl_vector_get(f, i);
            rss2 = std::fabs(e) >= refus ? INFINITY : rss2 + e * e;
        }
        if (rss2 <= rss && !c.jacobiennonfini) {
            // The solver's residuals and Jacobian at its point are ours, from the same functions.
            gsl_vector_memcpy(v.get(), x);
            gsl_vector_memcpy(r.get(), f);
            gsl_matrix_memcpy(J.get(), gsl_multifit_nlinear_jac(w.get()));
            rss = rss2;
        } else {
            if (rss2 <= rss) gsl_vector_memcpy(v.get(), x);
            rss = evalue(c, v->data, r.get(), J.get()); // names the x where it is not finite
        }
        if (gradientnul(J.get(), r.get(), rss, sommey2, 1e-7)) {
            // The Gauss-Newton step from the point: J pas = -r in the least-squares sense.
            // Columns scaled to unit norm first, so that parameters of very different sizes
            // (an amplitude of 1e200 beside a time constant of 2) are judged alike.
            gsl_matrix_memcpy(qr.get(), J.get());
            for (std::size_t j = 0; j < p; ++j) {
                gsl_vector_view col = gsl_matrix_column(J.get(), j);
                normes[j] = gsl_blas_dnrm2(&col.vector);
                if (!(normes[j] > 0) || !std::isfinite(normes[j])) singulier();
                gsl_vector_view q = gsl_matrix_column(qr.get(), j);
                gsl_vector_scale(&q.vector, 1 / normes[j]);
            }
            bool baisse = false;
            if (gsl_linalg_QR_decomp(qr.get(), tau.get()) != GSL_SUCCESS) singulier();
            if (gsl_linalg_QR_lssolve(qr.get(), tau.get(), r.get(), pas.get(), reste.get()) ==
                GSL_SUCCESS) {
                for (std::size_t j = 0; j < p; ++j)
                    gsl_vector_set(pas.get(), j, gsl_vector_get(pas.get(), j) / normes[j]);
                gsl_vector_memcpy(essai.get(), v.get());
                gsl_vector_sub(essai.get(), pas.get());
                double rss3 = INFINITY;
                try {
                    rss3 = evalue(c, essai->data, nullptr, nullptr);
                } catch (const Echec&) {
                }
                if (rss3 < rss * (1 - 1e-13)) {
                    gsl_vector_memcpy(v.get(), essai.get());
                    rss = evalue(c, v->data, r.get(), J.get());
                    baisse = true;
                }
            }
            if (!baisse) {
                converge = true;
                break;
            }
            continue;
        }
        // Stopped where the gradient is not nil: a plain Levenberg scaling may pass where More's
        // did not; a second such stop without progress is a failure.
        if (rss2 < avant * (1 - 1e-13) || tour == 0) continue;
        if (reglages.scale == gsl_multifit_nlinear_scale_levenberg) break;
        reglages.scale = gsl_multifit_nlinear_scale_levenberg;
        w.reset(gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &reglages, n, p));
    }
    if (!converge)
        throw Echec("analyse_nonconverge", {std::to_string(iterations)},
                    "not converged after " + std::to_string(iterations) +
                        " iterations: no minimum found from these starting values");

    // The uncertainties from the Jacobian computed again at the solution (by the check above):
    // (J^T J)^-1 = D^-1 R^-1 R^-T D^-1 from the QR decomposition of J D^-1 (D the column norms)
    // made for the last Gauss-Newton step. A diagonal element of R at the rounding level is a
    // column that the others determine.
    Matrice rinv = matrice(p, p);
    for (std::size_t j = 0; j < p; ++j) {
        if (!(std::fabs(gsl_matrix_get(qr.get(), j, j)) > 1e-14)) singulier();
        for (std::size_t k = 0; k < p; ++k)
            gsl_matrix_set(rinv.get(), j, k, k >= j ? gsl_matrix_get(qr.get(), j, k) : 0);
    }
    if (gsl_linalg_tri_invert(CblasUpper, CblasNonUnit, rinv.get()) != GSL_SUCCESS) singulier();
    const double variance = rss / static_cast<double>(n - p);
    std::vector<double> u(p);
    for (std::size_t j = 0; j < p; ++j) {
        double d = 0;
        for (std::size_t k = j; k < p; ++k)
            d += gsl_matrix_get(rinv.get(), j, k) * gsl_matrix_get(rinv.get(), j, k);
        u[j] = std::sqrt(d * variance) / normes[j]; // no square of a tiny norm
        if (!(d > 0) || !std::isfinite(u[j])) singulier();
    }
    c.jeu.pose(v->data);
    Ajustement a;
    a.rss = rss;
    a.iterations = iterations;
    termine(a, points, modele, c.jeu, u);
    return a;
}

} // namespace

std::vector<double> Ajustement::valeurs() const {
    std::vector<double> v;
    for (const Parametreajuste& p : parametres)
        v.push_back(p.valeur);
    return v;
}

std::vector<double> departs(const Modele& modele, const Mesures& mesures,
                            const Optionsajustement& options) {
    const Points points = retiens(mesures, options.plage);
    return prepare(modele, points, options, false).plein;
}

Ajustement ajuste(const Modele& modele, const Mesures& mesures, const Optionsajustement& options) {
    sansabandon();
    const Points points = retiens(mesures, options.plage);
    Jeu jeu = prepare(modele, points, options, true);
    if (modele.lineaire()) return lineaire(modele, points, std::move(jeu));
    return nonlineaire(modele, points, std::move(jeu), options);
}

} // namespace analyse
