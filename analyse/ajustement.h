// Curve fits of a series or of the part of it between two x values, with each parameter's
// standard uncertainty. The linear models are solved by linear least squares
// (gsl_multifit_linear); the others by a trust-region Levenberg-Marquardt with scaling
// (gsl_multifit_nlinear), whose own "success" is not taken on trust: a fit is converged only when
// the gradient at the solution is small against the residual (the cosine of the angle between
// the residual and each column of the Jacobian at most 1e-7) and a restart from the solution, a
// full Gauss-Newton step, lowers the residual sum of squares no further. Anything else is an
// error with a message, never a result.
//
// The uncertainties are those of certified regression reference data: the square roots of the
// diagonal of (J^T J)^-1 scaled by the residual variance RSS/(n-p), J the Jacobian at the
// solution (analytic for the built-in models, five-point differences for the user's, never the
// solver's own estimate), inverted through its QR decomposition.
//
// Plain data in, plain results out: no global state is kept, except that GSL's error handler is
// turned off (GSL would otherwise abort the process on a singular problem).
#pragma once

#include "mesures.h"
#include "modeleajuste.h"

#include <cstddef>
#include <string>
#include <vector>

namespace analyse {

struct Valeurnommee {
    std::string nom;
    double valeur = 0;
};

struct Optionsajustement {
    Plage plage;
    // Starting values that replace the automatic ones (the user's model needs one for each
    // parameter that is not fixed).
    std::vector<Valeurnommee> departs;
    // Parameters held at a value.
    std::vector<Valeurnommee> fixes;
    // The iteration cap of each run of the solver.
    std::size_t iterationsmax = 10000;
};

struct Parametreajuste {
    std::string nom;
    double valeur = 0;
    double incertitude = 0; // 0 for a fixed parameter
    bool fixe = false;
};

struct Ajustement {
    std::vector<Parametreajuste> parametres; // in the model's order
    double rss = 0;                          // residual sum of squares
    double rsd = 0;                          // residual standard deviation, sqrt(rss / ddl)
    double rmse = 0;                         // sqrt(rss / n)
    double r2 = 0;              // 1 - rss / (sum of (y - mean y)^2); NaN when y is constant
    std::size_t n = 0;          // points fitted
    std::size_t ddl = 0;        // degrees of freedom: n minus the parameters not fixed
    std::size_t ecartes = 0;    // points left out for not being numbers
    std::size_t iterations = 0; // of the solver, all runs (0 for the linear models)
    // The values in the model's order, for Modele::valeur.
    std::vector<double> valeurs() const;
};

// Fits `modele` to the points of `mesures` within `options.plage`. Throws
// Erreurcodee<std::invalid_argument> for a request that cannot be made (unknown parameter,
// missing starting value) and Erreurcodee<std::runtime_error> for a fit that fails (too few
// points, a singular problem, a model not finite at some x, not converged), each with a message.
Ajustement ajuste(const Modele& modele, const Mesures& mesures,
                  const Optionsajustement& options = {});

// The starting values a fit of these points would take: the automatic ones, replaced by
// `options.departs` and `options.fixes`.
std::vector<double> departs(const Modele& modele, const Mesures& mesures,
                            const Optionsajustement& options = {});

} // namespace analyse
