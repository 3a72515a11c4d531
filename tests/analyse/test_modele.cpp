// The user's fit models: the device expressions' function names on muparser, and what is refused.
#include "erreurmessage.h"
#include "expressionmodele.h"
#include "modeleajuste.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace analyse;

// Checks that formula texts compile to functions giving the expected values, that faulty ones are
// refused with a code and arguments, and that a model can be picked by built-in name or by
// formula. Formulas that need nothing but x are evaluated through this helper, which compiles the
// text and fits p to the number of parameters found, missing ones reading 0. Parameter values
// travel as a plain array in the order of parametres(), so that order is part of what is tested.
// Refusals are caught around the constructor, where the text is parsed.
double vaut(const std::string& texte, double x = 0, std::vector<double> p = {}) {
    const Expressionmodele e(texte);
    p.resize(e.parametres().size(), 0);
    return e.valeur(x, p.data());
}

TEST(Expressionmodele, NomsDesExpressionsDesVoies) {
    struct Cas {
        const char* texte;
        double x, attendu;
    };
    // Function names, pi and x are read in either case. INT cuts toward zero, so -2.7 gives -2
    // where a floor would give -3. LOG is base 10 (1000 gives 3) and LN is natural. The power
    // binds tighter than the leading minus: -x^2 at 3 is -9, not 9.
    const std::vector<Cas> cas{
        {"SIN(x)", 1, std::sin(1.0)},
        {"Sin(X)", 1, std::sin(1.0)},
        {"cos(x)", 1, std::cos(1.0)},
        {"TAN(x)", 1, std::tan(1.0)},
        {"COT(x)", 1, 1 / std::tan(1.0)},
        {"ATAN(x)", 1, std::atan(1.0)},
        {"ASIN(x)", 0.5, std::asin(0.5)},
        {"ACOS(x)", 0.5, std::acos(0.5)},
        {"ABS(x)", -2, 2},
        {"SQRT(x)", 2, std::sqrt(2.0)},
        {"INT(x)", -2.7, -2},
        {"INT(x)", 2.7, 2},
        {"LN(x)", 10, std::log(10.0)},
        {"LOG(x)", 1000, 3},
        {"EXP(x)", 1, std::exp(1.0)},
        {"PI*x", 2, 2 * std::numbers::pi},
        {"pi", 0, std::numbers::pi},
        {"2^x", 10, 1024},
        {"-x^2", 3, -9},
        {"1.5e-3*x", 2, 3e-3},
        {".5*x", 3, 1.5},
    };
    for (const Cas& c : cas)
        EXPECT_DOUBLE_EQ(vaut(c.texte, c.x), c.attendu) << c.texte;
}

TEST(Expressionmodele, ParametresTelsQuEcrits) {
    // Parameters keep their case, unlike functions: tau and Tau are two. They are listed by first
    // appearance, and R, used twice, is listed once.
    const Expressionmodele e("R*x + b1*R - tau/Tau");
    EXPECT_EQ(e.parametres(), (std::vector<std::string>{"R", "b1", "tau", "Tau"}));
    // In that same order: R = 2, b1 = 3, tau = 8, Tau = 4. At x = 5 the terms are 2*5, 3*2 and
    // 8/4, hence 14.
    const double p[] = {2, 3, 8, 4};
    EXPECT_DOUBLE_EQ(e.valeur(5, p), 10 + 6 - 2);
}

TEST(Expressionmodele, NonFiniRendNaNOuInfini) {
    // Leaving a function's domain raises no exception: the result is simply not finite, and a
    // caller has to test for it.
    EXPECT_TRUE(std::isnan(vaut("LN(x)", -1)));
    EXPECT_TRUE(std::isnan(vaut("SQRT(x)", -1)));
    EXPECT_TRUE(std::isinf(vaut("1/x", 0)));
}

// Each refusal names the fault and its position, from 1.
TEST(Expressionmodele, RefusNommeLaFauteEtSaPosition) {
    struct Cas {
        const char* texte;
        const char* code;
        std::vector<std::string> arguments;
    };
    // Character and function faults give the text, then its position; syntax faults give the
    // position, then the text. The first fault wins: "x>1 ? 1 : 2" reports ">" at 2, not "?". An
    // unclosed "a*(x+1" has six characters, so its fault lies at 7, one past the end. sinh, rint
    // and min are refused although muparser has them.
    const std::vector<Cas> cas{
        {"tau=5", "analyse_caractere", {"=", "4"}},
        {"a*x, b", "analyse_caractere", {",", "4"}},
        {"x>1 ? 1 : 2", "analyse_caractere", {">", "2"}},
        {"a_b*x", "analyse_caractere", {"_", "2"}},
        {"a*x°", "analyse_caractere", {"°", "4"}},
        {"sinh(x)", "analyse_fonctioninconnue", {"sinh", "1"}},
        {"a*rint(x)", "analyse_fonctioninconnue", {"rint", "3"}},
        {"min (x)", "analyse_fonctioninconnue", {"min", "1"}},
        {"", "analyse_modelevide", {}},
        {"   ", "analyse_modelevide", {}},
        {"a*(x+1", "analyse_syntaxe", {"7", ""}},
        {"a*x)", "analyse_syntaxe", {"4", ")"}},
        {"2x", "analyse_syntaxe", {"2", "x"}},
        {"a**x", "analyse_syntaxe", {"3", "*"}},
        {"SIN*x", "analyse_syntaxe", {"1", "SIN"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte);
        try {
            const Expressionmodele e(c.texte);
            ADD_FAILURE() << "accepted";
        } catch (const Erreurcodee<std::invalid_argument>& e) {
            EXPECT_EQ(e.code(), c.code) << e.what();
            // The order of the tests matters: an empty model has no arguments at all, and the
            // comparison of the code keeps arguments[1] from being read there. When a syntax fault
            // expects an empty text, just the position is compared.
            if (std::string(c.code) != "analyse_syntaxe" || !c.arguments[1].empty())
                EXPECT_EQ(e.arguments(), c.arguments) << e.what();
            else
                EXPECT_EQ(e.arguments()[0], c.arguments[0]) << e.what();
        }
    }
}

TEST(Expressionmodele, NomsReserves) {
    for (const char* n : {"sin", "SIN", "Log", "pi", "PI", "int"})
        EXPECT_TRUE(nomreserve(n)) << n;
    for (const char* n : {"tau", "b1", "R"})
        EXPECT_TRUE(nomparametre(n)) << n;
    // Refused in turn: a leading digit, the variable in either case, a function name, an
    // underscore and the empty name.
    for (const char* n : {"1b", "x", "X", "cos", "a_b", ""})
        EXPECT_FALSE(nomparametre(n)) << n;
}

TEST(Modele, IntegresEtInconnus) {
    for (const std::string& nom : modelesintegres()) {
        const Modele m = Modele::choisit(nom);
        EXPECT_EQ(m.nom(), nom);
        EXPECT_FALSE(m.formule().empty());
        EXPECT_TRUE(m.departsautomatiques());
    }
    EXPECT_EQ(Modele::choisit("poly3").formule(), "a*x^3+b*x^2+c*x+d");
    EXPECT_EQ(Modele::choisit("dampedsine").parametres(),
              (std::vector<std::string>{"a", "tau", "w", "phi", "c"}));
    // A lone word could be read as a formula with one parameter; it is taken for a misspelt model
    // name instead, and the error carries it.
    try {
        Modele::choisit("linaer");
        FAIL();
    } catch (const Erreurcodee<std::invalid_argument>& e) {
        EXPECT_EQ(e.code(), "analyse_modeleinconnu");
        EXPECT_EQ(e.arguments()[0], "linaer");
    }
    // A formula gives a model without a name and without automatic starting values.
    const Modele u = Modele::choisit("a*exp(-x/tau)");
    EXPECT_TRUE(u.nom().empty());
    EXPECT_FALSE(u.departsautomatiques());
}

// The derivatives the uncertainties are built on: the built-in models' analytic ones against
// the user's five-point stencil on the same formula.
TEST(Modele, DeriveesAnalytiquesEtDifferences) {
    struct Cas {
        const char* integre;
        const char* formule;
        std::vector<double> p;
        double x;
    };
    // One p serves both models, so each formula must introduce its parameters in the built-in
    // model's order: a, tau, w, phi, c for dampedsine.
    const std::vector<Cas> cas{
        {"dampedsine", "a*exp(-x/tau)*sin(w*x+phi)+c", {3, 4, 5, 0.3, 0.5}, 1.7},
        {"gauss", "a*exp(-(x-mu)^2/(2*sigma^2))+c", {4, 5, 1.2, 0.5}, 4.1},
        {"power", "a*x^b", {2, 1.5}, 2.5},
        {"charge", "a*(1-exp(-x/tau))", {5, 1.5}, 0.7},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.integre);
        const Modele a = Modele::choisit(c.integre), b = Modele::choisit(c.formule);
        std::vector<double> da(c.p.size()), db(c.p.size());
        a.derivees(c.x, c.p, da);
        b.derivees(c.x, c.p, db);
        EXPECT_DOUBLE_EQ(a.valeur(c.x, c.p), b.valeur(c.x, c.p));
        // The tolerance is relative above 1 and absolute below: a derivative of 20 may differ by
        // 2e-8, one of 0.01 by 1e-9.
        for (std::size_t j = 0; j < c.p.size(); ++j)
            EXPECT_NEAR(db[j], da[j], 1e-9 * std::max(1.0, std::fabs(da[j])));
    }
}

} // namespace
