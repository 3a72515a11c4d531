// The direct evaluation: the value calcule's text passes give, computed without their texts.
//
// Why: the passes write every intermediate result as text with nine decimals and read it back
// in the next pass, allocating and formatting on the way. An expression is evaluated at every
// tick of a run for each device in use, and most expressions are plain arithmetic on numbers,
// so calcule tries this evaluation first and runs the passes only when it gives up.
//
// How: when every number of a text stands between operators, the passes come down to a
// precedence parse in which each value they would write and read again is rounded by
// arrondineuf instead. The parse keeps the signs in front of each number as pass 3 sees them,
// the '-' of a negative written value included, because a sign taken into a product is not the
// same as a sign left to the sums (-0 is written as 0). Where the text itself changes the
// meaning it gives up: a number joined to a group, a function, PI or another number; a sign in
// front of the base of "!" or "^" that pass 2 might take into it; a number token ending in a
// sign; a character that ends a pass; a group the text ends inside; any fault (the passes find
// the one they meet first).
//
// Kept equal: tests/calc/test_calculediff.cpp (generated expressions and the known quirks) and
// the fuzz target fuzz/calculediff.cpp (any bytes) compare calcule, this evaluation included,
// with the text-rewriting evaluator kept beside the tests: the same double bit for bit, or the
// same fault with the same text. A change here that changes one value fails them. A change to
// the text passes themselves (ucalcul.cpp, textecalcul.cpp) goes into that reference evaluator
// too (tests/calc/reference/ucalcul_ref.cpp), and here where it changes a value of plain
// arithmetic: the reference is what both are held to.

#include "calculdirect.h"

#include "arithmetique.h"
#include "textecalcul.h"

#include <cmath>
#include <cstddef>

namespace calcul {

namespace {

struct Abandon {};

[[noreturn]] void abandonne() {
    throw Abandon{};
}

// Deeper texts are rare; the passes handle them and their nesting fault.
constexpr int profondeurdirecte = 200;

// What passes 1 and 2 leave in the text for one operand: a number token of the expression (its
// value as read), a written value (before its writing), or a bracket group left to pass 3.
struct Unite {
    enum class Genre { jeton, valeur, groupe } genre;
    long double nombre = 0;
    std::size_t debut = 0, fin = 0; // the content of a group
};

// A character that ends an operand in the text of pass 2: a sign after it is an operator.
bool finoperande(char c) {
    return chiffre(c) || c == '.' || c == ')' || c == '!' || c == 'I';
}

// One number of pass 3's text, with the run of signs written in front of it.
struct Terme {
    char signes[16];
    int nombre = 0;
    long double grandeur = 0; // the number read without its signs
    bool premier = false;     // at the start of the text

    void ajoutesigne(char c) {
        if (nombre == static_cast<int>(sizeof signes)) abandonne();
        signes[nombre++] = c;
    }
    // A value as its text stands: a '-' for a negative value, then its nine-decimal digits.
    void place(long double v) {
        if (v < 0) ajoutesigne('-');
        grandeur = arrondineuf(std::fabs(v));
    }
};

class Direct {
public:
    explicit Direct(std::string_view texte) : t(texte) {}

    // The value of t[a, b) evaluated as a text of its own, as the passes give it.
    long double evalue(std::size_t a, std::size_t b, int profondeur) const {
        if (profondeur > profondeurdirecte) abandonne();
        long double total = 0;
        bool premier = true;
        std::size_t i = a;
        while (i < b) {
            Terme terme;
            terme.premier = premier;
            for (; i < b && signe(t[i]); ++i)
                terme.ajoutesigne(t[i]);
            const Unite u = unite(i, a, b, profondeur);
            if (u.genre == Unite::Genre::jeton)
                terme.grandeur = u.nombre;
            else
                terme.place(u.genre == Unite::Genre::valeur
                                ? u.nombre
                                : evalue(u.debut, u.fin, profondeur + 1));
            // Pass 3: products and quotients, the left operand taken from the text built so
            // far with the sign pass 3 takes into it.
            while (i < b && (t[i] == '*' || t[i] == '/')) {
                const char operateur = t[i++];
                const Signe droite = operandesigne(i, a, b, profondeur);
                long double gauche = terme.grandeur;
                if (terme.nombre > 0 && (terme.premier || terme.nombre >= 2) &&
                    terme.signes[--terme.nombre] == '-')
                    gauche = -gauche;
                gauche = droite.sens * gauche;
                terme.place(operateur == '*' ? verifie(gauche * droite.grandeur)
                                             : quotient(gauche, droite.grandeur));
            }
            // Pass 4: the first number with all its signs, then each one after the operator
            // that starts its run of signs.
            long double sens = 1;
            for (int k = premier ? 0 : 1; k < terme.nombre; ++k)
                if (terme.signes[k] == '-') sens = -sens;
            const long double valeur = sens * terme.grandeur;
            if (premier)
                total = valeur;
            else if (terme.nombre == 0)
                abandonne();
            else
                total = verifie(terme.signes[0] == '+' ? total + valeur : total - valeur);
            premier = false;
            if (i < b && !signe(t[i])) abandonne();
        }
        return total;
    }

private:
    // A primary with its factorials and its power, as pass 2 leaves it.
    Unite unite(std::size_t& i, std::size_t a, std::size_t b, int profondeur) const {
        const std::size_t debut = i;
        const Unite p = primaire(i, b, profondeur);
        unsigned fois = 0;
        for (; i < b && t[i] == '!'; ++i)
            ++fois;
        const bool exposee = i < b && t[i] == '^';
        if (fois == 0 && !exposee) return p;

        long double base = 0;
        if (p.genre == Unite::Genre::groupe) {
            base = evalue(p.debut, p.fin, profondeur + 1);
        } else {
            if (debut > a && signe(t[debut - 1]) && !(debut - 1 > a && finoperande(t[debut - 2])))
                abandonne();
            if (p.genre == Unite::Genre::valeur && p.nombre < 0) abandonne();
            base = p.genre == Unite::Genre::jeton ? p.nombre : arrondineuf(std::fabs(p.nombre));
        }
        for (unsigned k = 0; k < fois; ++k)
            base = factorielle(base);
        if (!exposee) return {Unite::Genre::valeur, base};

        ++i;
        const Signe exposant = operandesigne(i, a, b, profondeur);
        return {Unite::Genre::valeur, puissance(base, exposant.sens * exposant.grandeur)};
    }

    // The right operand of '*', '/' or '^' with the run of signs in front of it: the sign the
    // run gives (each '-' flips it; a written value's own '-' counts as one more) and the
    // operand's magnitude as the text would hold it.
    struct Signe {
        long double sens;
        long double grandeur;
    };
    Signe operandesigne(std::size_t& i, std::size_t a, std::size_t b, int profondeur) const {
        long double sens = 1;
        for (; i < b && signe(t[i]); ++i)
            if (t[i] == '-') sens = -sens;
        const Unite u = unite(i, a, b, profondeur);
        if (u.genre == Unite::Genre::jeton) return {sens, u.nombre};
        if (u.genre == Unite::Genre::valeur)
            return {u.nombre < 0 ? -sens : sens, arrondineuf(std::fabs(u.nombre))};
        return {sens, evalue(u.debut, u.fin, profondeur + 1)};
    }

    // A number token, a bracket group, PI or a function call.
    Unite primaire(std::size_t& i, std::size_t b, int profondeur) const {
        if (i >= b) abandonne();
        const char c = t[i];
        if (debutnombre(c)) {
            const std::size_t fin = finnombre(t, i);
            if (signe(t[fin - 1])) abandonne();
            const long double v = litchiffres(t.substr(i, fin - i));
            i = fin;
            return {Unite::Genre::jeton, v};
        }
        if (c == '(') {
            const std::size_t fin = fermante(t, i);
            if (fin == std::string_view::npos || fin >= b) abandonne();
            const Unite g{Unite::Genre::groupe, 0, i + 1, fin};
            i = fin + 1;
            return g;
        }
        if (c == 'P' && i + 1 < b && t[i + 1] == 'I') {
            i += 2;
            return {Unite::Genre::valeur, pi};
        }
        if (const Fonction* f = fonctionen(t, i)) {
            const std::size_t debut = i + f->nom.size();
            const std::size_t fin = fermante(t, debut);
            if (fin == std::string_view::npos || fin >= b) abandonne();
            const long double x = evalue(debut + 1, fin, profondeur + 1);
            i = fin + 1;
            return {Unite::Genre::valeur, verifie(f->calcul(x))};
        }
        abandonne();
    }

    std::string_view t;
};

} // namespace

bool evaluedirecte(std::string_view texte, double& valeur) {
    try {
        valeur = static_cast<double>(Direct(texte).evalue(0, texte.size(), 0));
        return true;
    } catch (...) {
        // Abandon, or a fault: the passes give the value or the fault.
        return false;
    }
}

} // namespace calcul
