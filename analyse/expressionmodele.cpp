/*
 * Turns a model formula typed as text into something that can be evaluated again and again for
 * changing x and parameter values. The constructor scans the text once, refusing stray characters
 * and unknown functions and collecting parameter names, then hands a lower-cased copy to muParser,
 * whose trial evaluation finds the syntax faults. The parser is bound to the addresses of x and of
 * the parameter slots, so an evaluation writes the new values into those slots and runs the
 * compiled expression. The scan and the name checks share one function table, and the scan and the
 * parser share one number reader, so they agree on what a name or a number is.
 */
#include "expressionmodele.h"

#include "erreurmessage.h"

#include <muParser.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace analyse {

namespace {

using Faute = Erreurcodee<std::invalid_argument>;

// At v = 0 the division gives an infinity, not an exception, so it reaches the caller as a value.
double cotangente(double v) {
    return 1 / std::tan(v);
}
// -2.7 gives -2, where a floor would give -3.
double entier(double v) {
    return std::trunc(v);
}
double sinus(double v) {
    return std::sin(v);
}
double cosinus(double v) {
    return std::cos(v);
}
double tangente(double v) {
    return std::tan(v);
}
double arctangente(double v) {
    return std::atan(v);
}
double arcsinus(double v) {
    return std::asin(v);
}
double arccosinus(double v) {
    return std::acos(v);
}
double absolu(double v) {
    return std::fabs(v);
}
double racine(double v) {
    return std::sqrt(v);
}
double lognaturel(double v) {
    return std::log(v);
}
double logdecimal(double v) {
    return std::log10(v);
}
double exponentielle(double v) {
    return std::exp(v);
}

struct Fonction {
    const char* nom; // lower case, the name given to the parser
    double (*f)(double);
};
// Both the name checks and the parser's definitions come from this table, so an entry added here
// becomes a reserved name too.
constexpr std::array<Fonction, 13> fonctions{{
    {"sin", sinus},
    {"cos", cosinus},
    {"tan", tangente},
    {"cot", cotangente},
    {"atan", arctangente},
    {"asin", arcsinus},
    {"acos", arccosinus},
    {"abs", absolu},
    {"sqrt", racine},
    {"int", entier},
    {"ln", lognaturel},
    {"log", logdecimal},
    {"exp", exponentielle},
}};

// ASCII letters only, whatever the locale; one byte stays one byte, which keeps positions in the
// text unchanged.
char minuscule(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
bool lettre(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool chiffre(char c) {
    return c >= '0' && c <= '9';
}

std::string enminuscules(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = minuscule(c);
    return r;
}

bool estfonction(std::string_view nom) {
    const std::string m = enminuscules(nom);
    for (const Fonction& f : fonctions)
        if (m == f.nom) return true;
    return false;
}

// The number at the start of `debut`, read without the C locale (muparser's own reader goes
// through a stream); `position` is moved past it. The parser's value reader.
int litnombre(const char* debut, int* position, double* valeur) {
    // Leaves a leading sign to the operators, and words such as "inf", which from_chars would
    // accept, to the names.
    if (!chiffre(*debut) && *debut != '.') return 0;
    const char* fin = debut;
    while (*fin != '\0')
        ++fin;
    double v = 0;
    const auto r = std::from_chars(debut, fin, v, std::chars_format::general);
    // A lone "." and a number out of double's range, such as 1e999, both end here as no number.
    if (r.ec != std::errc() || r.ptr == debut) return 0;
    *valeur = v;
    *position += static_cast<int>(r.ptr - debut);
    return 1;
}

std::string position(std::size_t i) {
    return std::to_string(i + 1);
}

} // namespace

bool nomreserve(std::string_view nom) {
    return estfonction(nom) || enminuscules(nom) == "pi";
}

bool nomparametre(std::string_view nom) {
    if (nom.empty() || !lettre(nom.front())) return false;
    for (const char c : nom)
        if (!lettre(c) && !chiffre(c)) return false;
    return !nomreserve(nom) && enminuscules(nom) != "x";
}

// Lives on the heap behind a pointer, so the addresses given to the parser stay fixed.
struct Expressionmodele::Interne {
    mu::Parser analyseur;
    double x = 0;
    std::vector<double> p; // sized once: the parser holds their addresses
};

Expressionmodele::Expressionmodele(const std::string& texte)
    : source(texte), interne(std::make_unique<Interne>()) {
    // One pass over the text: every character is allowed or refused here, each name is a
    // function, PI, x or a parameter; the text handed to the parser has the same length, names
    // of functions, PI and x in lower case, so that its positions are the user's.
    std::string canonique = texte;
    bool vide = true;
    for (std::size_t i = 0; i < texte.size();) {
        const char c = texte[i];
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        vide = false;
        if (lettre(c)) {
            std::size_t j = i;
            while (j < texte.size() && (lettre(texte[j]) || chiffre(texte[j])))
                ++j;
            const std::string nom = texte.substr(i, j - i);
            // Blanks before a parenthesis are skipped, so "foo (x)" is reported as an unknown
            // function just like "foo(x)", rather than foo becoming a parameter.
            std::size_t k = j;
            while (k < texte.size() && (texte[k] == ' ' || texte[k] == '\t'))
                ++k;
            const bool appel = k < texte.size() && texte[k] == '(';
            const std::string m = enminuscules(nom);
            if (estfonction(nom) || m == "pi" || m == "x") {
                for (std::size_t n = i; n < j; ++n)
                    canonique[n] = minuscule(canonique[n]);
            } else if (appel) {
                throw Faute("analyse_fonctioninconnue", {nom, position(i)},
                            "unknown function \"" + nom + "\" at position " + position(i));
            } else {
                // A repeated name is kept once, so "b*x+a*b" gives b, then a. That order fixes
                // which slot of p each parameter uses.
                bool connu = false;
                for (const std::string& n : noms)
                    connu = connu || n == nom;
                if (!connu) noms.push_back(nom);
            }
            i = j;
            continue;
        }
        if (chiffre(c) || c == '.') {
            double v = 0;
            int pos = static_cast<int>(i);
            if (litnombre(texte.c_str() + i, &pos, &v) == 0)
                throw Faute("analyse_nombre", {std::string(1, c), position(i)},
                            "invalid number at position " + position(i));
            // The reader advanced pos from i, so for "2e3*x" at i = 0 the scan resumes at 3, on
            // the "*".
            i = static_cast<std::size_t>(pos);
            continue;
        }
        if (c == '+' || c == '-' || c == '*' || c == '/' || c == '^' || c == '(' || c == ')') {
            ++i;
            continue;
        }
        // A byte of a UTF-8 character is shown whole.
        std::size_t j = i + 1;
        while (j < texte.size() && (static_cast<unsigned char>(texte[j]) & 0xC0) == 0x80)
            ++j;
        const std::string signe = texte.substr(i, j - i);
        throw Faute("analyse_caractere", {signe, position(i)},
                    "\"" + signe + "\" is not allowed in a model (position " + position(i) + ")");
    }
    if (vide) throw Faute("analyse_modelevide", {}, "the model is empty");

    mu::Parser& a = interne->analyseur;
    try {
        // The parser's built-in functions, constants and postfix operators go first, leaving just
        // the names defined below.
        a.ClearFun();
        a.ClearConst();
        a.ClearPostfixOprt();
        a.DefineNameChars("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
        a.AddValIdent(litnombre);
        for (const Fonction& f : fonctions)
            a.DefineFun(f.nom, f.f);
        a.DefineConst("pi", std::numbers::pi);
        a.DefineVar("x", &interne->x);
        // Sized before any address is taken: a later reallocation would leave the parser with
        // dangling pointers.
        interne->p.assign(noms.size(), 0.0);
        for (std::size_t k = 0; k < noms.size(); ++k)
            a.DefineVar(noms[k], &interne->p[k]);
        a.SetExpr(canonique);
        // The result, for x and every parameter at 0, is dropped, so ln(x) being infinite there
        // does not refuse the model.
        a.Eval(); // compiles, and finds the syntax faults
    } catch (const mu::Parser::exception_type& e) {
        // The position from 1, at most just past the end; the token as the user wrote it.
        const std::size_t pos =
            e.GetPos() >= 0
                ? std::min<std::size_t>(static_cast<std::size_t>(e.GetPos()), texte.size())
                : texte.size();
        // With the clamp above, substr below cannot throw: for a four-character text, an error at
        // or past the end gives position 5 and an empty token.
        const std::string lieu = std::to_string(pos + 1);
        const std::string jeton = texte.substr(pos, e.GetToken().size());
        throw Faute("analyse_syntaxe", {lieu, jeton},
                    "syntax error in the model at position " + lieu +
                        (jeton.empty() ? std::string() : " (\"" + jeton + "\")"));
    }
}

// Defined here, where Interne is complete, as unique_ptr needs that to delete it.
Expressionmodele::~Expressionmodele() = default;

// p must hold at least as many values as parametres(); its length is not checked. A parser error
// becomes NaN, so callers need a single finiteness test.
double Expressionmodele::valeur(double x, const double* p) const {
    interne->x = x;
    for (std::size_t k = 0; k < interne->p.size(); ++k)
        interne->p[k] = p[k];
    try {
        return interne->analyseur.Eval();
    } catch (const mu::Parser::exception_type&) {
        return NAN;
    }
}

} // namespace analyse
