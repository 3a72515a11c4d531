// A fit model the user writes: an expression in x and named parameters, with the function names
// of the device expressions (SIN, COS, TAN, COT, ATAN, ASIN, ACOS, ABS, SQRT, INT, LN, LOG, EXP,
// PI and ^), compiled once and evaluated in double precision by ordinary rules.
//
// Function names, PI and x match in any letter case; parameter names (letters and digits,
// starting with a letter) are taken as typed. LOG is the decimal logarithm, LN the natural one,
// INT truncates toward zero, COT is 1/TAN. Nothing else is taken: '=', ',', '?', ':', other
// operators, and any function name outside the list are refused with a message naming them and
// their position (from 1). The value may be NaN or infinite (LN(-1), 1/0): the caller checks it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace analyse {

class Expressionmodele {
public:
    // Compiles `texte`. Throws Erreurcodee<std::invalid_argument> with a message that names the
    // fault and its position.
    explicit Expressionmodele(const std::string& texte);
    ~Expressionmodele();
    Expressionmodele(const Expressionmodele&) = delete;
    Expressionmodele& operator=(const Expressionmodele&) = delete;

    const std::string& texte() const { return source; }
    // The parameters, in the order they first appear in the text.
    const std::vector<std::string>& parametres() const { return noms; }
    // The value at x for the parameter values p (one per parameter, in the order above). Not
    // safe to call from two threads at once on the same model.
    double valeur(double x, const double* p) const;

private:
    struct Interne;
    std::string source;
    std::vector<std::string> noms;
    std::unique_ptr<Interne> interne;
};

// True when `nom` is one of the function names or PI (any letter case): no parameter may be
// named so.
bool nomreserve(std::string_view nom);
// True when `nom` may name a parameter: letters and digits, starting with a letter, and neither
// x nor a reserved name.
bool nomparametre(std::string_view nom);

} // namespace analyse
