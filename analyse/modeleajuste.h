// The fit models: the built-in ones, each with its parameters named as a teacher writes them, its
// formula text, its analytic derivatives and its automatic starting values, and the user's own
// (an expression, expressionmodele.h) whose derivatives are taken by a five-point stencil.
#pragma once

#include "mesures.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace analyse {

class Expressionmodele;

// The names of the built-in models, in the order a chooser would list them: linear,
// proportional, poly2 ... poly5, exp, decay, charge, power, log, sine, dampedsine, gauss.
const std::vector<std::string>& modelesintegres();

// A model is used by one thread at a time (the user's model evaluates through one compiled
// parser); compile one per thread to fit in parallel.
class Modele {
public:
    // A built-in model by its name (exactly as listed above), or else the user's model written
    // in x. Throws Erreurcodee<std::invalid_argument> for an expression that cannot be compiled.
    static Modele choisit(const std::string& nomouexpression);

    Modele(Modele&&) noexcept;
    Modele& operator=(Modele&&) noexcept;
    ~Modele();

    // The built-in name, or empty for the user's model.
    const std::string& nom() const;
    // The formula as a user reads it: "a*x+b", or the user's text.
    const std::string& formule() const;
    const std::vector<std::string>& parametres() const;
    // True for the models solved by linear least squares (linear in every parameter).
    bool lineaire() const;
    // True when the model has automatic starting values (every built-in model).
    bool departsautomatiques() const;

    // The model's value at x for the parameters p (one per parameter, in order). May be NaN or
    // infinite where the model is not defined (ln of a negative x): the fit checks.
    double valeur(double x, std::span<const double> p) const;
    // The derivatives of the value with respect to each parameter, into d (one per parameter):
    // analytic for the built-in models, a five-point central difference for the user's.
    void derivees(double x, std::span<const double> p, std::span<double> d) const;
    // For the linear models: the value of each parameter's term at x for a unit parameter (the
    // columns of the design matrix), into b.
    void base(double x, std::span<double> b) const;
    // Automatic starting values for these points (any size, the points as recorded). For the
    // user's model, 1 for each parameter.
    std::vector<double> departs(const Points& points) const;

    struct Forme;

private:
    explicit Modele(std::unique_ptr<Forme> f);
    std::unique_ptr<Forme> forme;
};

} // namespace analyse
