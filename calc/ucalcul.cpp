// The evaluator rewrites text. After the preparation four passes run over the expression:
//   1. function calls and PI, left to right;
//   2. powers and factorials, right to left, in place;
//   3. bracket groups, products and quotients, left to right;
//   4. sums and differences, left to right, at full precision.
// Passes 1 to 3 write each result back into the text with nine decimals (textecalcul.h), so
// every intermediate value is rounded to nine decimals and a number written directly before a
// bracket group joins its digits: 2(3) is 23. A character a pass does not know ends that pass;
// what was built before it is used. All arithmetic is done in long double (x87 extended).
// Most texts never need the text itself: a direct evaluation (calculdirect.cpp) gives the same
// value, bit for bit, and hands over to the passes for the others.

#include "ucalcul.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory_resource>
#include <stdexcept>

#include "arithmetique.h"
#include "calculdirect.h"
#include "erreurmessage.h"
#include "nombres.h"
#include "textecalcul.h"

namespace {

using namespace calcul;

constexpr double crochetsmanquants = -777;
// Users nest a handful of brackets; the bound keeps a hostile text from exhausting the stack.
constexpr int profondeurmax = 256;

// ---- Scanning helpers. Each one stops at the ends of its text. ----

// Start of the number that ends just before `fin`, read leftwards. A sign in front of it belongs
// to it only at the start of the text or after one of * + - /, so 3*-2 and -2 keep their sign
// while 0-2 does not.
std::size_t debutoperande(std::string_view t, std::size_t fin) {
    std::size_t d = fin;
    while (d > 0) {
        const char c = t[d - 1];
        if (debutnombre(c) || c == 'E' || (signe(c) && d >= 2 && t[d - 2] == 'E'))
            --d;
        else
            break;
    }
    if (d > 0 && signe(t[d - 1])) {
        const char avant = d >= 2 ? t[d - 2] : '\0';
        if (d == 1 || avant == '*' || avant == '+' || avant == '-' || avant == '/') --d;
    }
    return d;
}

// Position of the '(' that opens the ')' at `fermante`, or npos when the text starts first.
std::size_t ouvrante(std::string_view t, std::size_t fermante) {
    int profondeur = 0;
    for (std::size_t i = fermante + 1; i > 0; --i) {
        if (t[i - 1] == ')') ++profondeur;
        if (t[i - 1] == '(' && --profondeur == 0) return i - 1;
    }
    return std::string_view::npos;
}

// The bracket group that opens at `debut`: its content and the position after it. A group the
// text ends inside runs to the end of the text.
struct Groupe {
    std::string_view contenu;
    std::size_t suite;
};

Groupe groupe(std::string_view t, std::size_t debut) {
    const std::size_t fin = fermante(t, debut);
    if (fin == std::string_view::npos) return {t.substr(debut + 1), t.size()};
    return {t.substr(debut + 1, fin - debut - 1), fin + 1};
}

// The working texts of one evaluation live in a buffer on calcule's stack (on the heap once it
// is full) and are all released when calcule returns.
using Texte = std::pmr::string;

// What the passes of one evaluation share: where their texts live, and the nesting depth.
struct Contexte {
    std::pmr::memory_resource* memoire;
    int niveau;

    Texte texte(std::string_view contenu = {}) const { return Texte(contenu, memoire); }
    Contexte interieur() const {
        if (niveau >= profondeurmax) throw std::length_error("Expression nested too deeply");
        return {memoire, niveau + 1};
    }
};

void ajoute(Texte& texte, long double valeur) {
    char tampon[tailleneuf];
    texte.append(tampon, ecritneuf(tampon, valeur));
}

// ---- The passes. ----

long double evalue(std::string_view texte, Contexte ctx);
long double evalue23(Texte texte, Contexte ctx);
long double evalue3(std::string_view texte, Contexte ctx);

// Pass 1: replaces function calls and PI by their values.
Texte passe1(std::string_view t, Contexte ctx) {
    Texte r = ctx.texte();
    r.reserve(t.size());
    std::size_t i = 0;
    while (i < t.size()) {
        const char c = t[i];
        if (c == '!' || c == '(' || c == ')' || c == '*' || c == '+' || c == '-' || c == '/' ||
            c == '^') {
            r += c;
            ++i;
        } else if (debutnombre(c)) {
            const std::size_t fin = finnombre(t, i);
            r.append(t.substr(i, fin - i));
            i = fin;
        } else if (c == 'P' && i + 1 < t.size() && t[i + 1] == 'I') {
            ajoute(r, pi);
            i += 2;
        } else if (const Fonction* f = fonctionen(t, i)) {
            const Groupe argument = groupe(t, i + f->nom.size());
            ajoute(r, verifie(f->calcul(evalue(argument.contenu, ctx.interieur()))));
            i = argument.suite;
        } else {
            break;
        }
    }
    return r;
}

// The left operand of "!" or "^" ending just before `fin`: a bracket group or a number.
struct Operande {
    std::size_t debut;
    long double valeur;
};

Operande operandegauche(std::string_view t, std::size_t fin, Contexte ctx) {
    if (fin > 0 && t[fin - 1] == ')') {
        const std::size_t debut = ouvrante(t, fin - 1);
        if (debut == std::string_view::npos)
            return {0, evalue23(ctx.texte(t.substr(0, fin - 1)), ctx.interieur())};
        return {debut, evalue23(ctx.texte(t.substr(debut + 1, fin - debut - 2)), ctx.interieur())};
    }
    const std::size_t debut = debutoperande(t, fin);
    return {debut, litnombre(t.substr(debut, fin - debut))};
}

// Counts the run of '!' that ends just before `fin` and returns where it starts.
std::size_t debutpoints(std::string_view t, std::size_t fin, unsigned& nombre) {
    nombre = 0;
    while (fin > 0 && t[fin - 1] == '!') {
        --fin;
        ++nombre;
    }
    return fin;
}

// Pass 2: replaces factorials and powers, right to left, so that 2^3^2 is 2^9.
Texte passe2(Texte t, Contexte ctx) {
    std::size_t p = t.size();
    while (p > 0) {
        --p;
        std::size_t debut = 0, fin = 0;
        long double resultat = 0;
        if (t[p] == '!') {
            unsigned fois = 0;
            const std::size_t points = debutpoints(t, p + 1, fois);
            const Operande gauche = operandegauche(t, points, ctx);
            resultat = gauche.valeur;
            for (unsigned k = 0; k < fois; ++k)
                resultat = factorielle(resultat);
            debut = gauche.debut;
            fin = p + 1;
        } else if (t[p] == '^') {
            std::size_t i = p + 1;
            long double sens = 1;
            for (; i < t.size() && signe(t[i]); ++i)
                if (t[i] == '-') sens = -sens;
            long double exposant = 0;
            if (i < t.size() && t[i] == '(') {
                const Groupe g = groupe(t, i);
                exposant = evalue23(ctx.texte(g.contenu), ctx.interieur());
                fin = g.suite;
            } else {
                fin = finnombre(t, i);
                exposant = litnombre(std::string_view(t).substr(i, fin - i));
            }
            // Factorials written on the base apply to the base.
            unsigned fois = 0;
            const std::size_t points = debutpoints(t, p, fois);
            const Operande gauche = operandegauche(t, points, ctx);
            long double base = gauche.valeur;
            for (unsigned k = 0; k < fois; ++k)
                base = factorielle(base);
            resultat = puissance(base, sens * exposant);
            debut = gauche.debut;
        } else {
            continue;
        }
        char valeur[tailleneuf];
        const char* const finvaleur = ecritneuf(valeur, resultat);
        t.replace(debut, fin - debut, valeur, static_cast<std::size_t>(finvaleur - valeur));
        p = debut;
    }
    return t;
}

// Pass 3: computes bracket groups, then products and quotients strictly left to right. Returns
// the text of numbers and signs that pass 4 sums.
Texte passe3(std::string_view t, Contexte ctx) {
    Texte r = ctx.texte();
    r.reserve(t.size());
    std::size_t i = 0;
    while (i < t.size()) {
        const char c = t[i];
        if (c == '(') {
            const Groupe g = groupe(t, i);
            ajoute(r, evalue3(g.contenu, ctx.interieur()));
            i = g.suite;
        } else if (signe(c)) {
            r += c;
            ++i;
        } else if (debutnombre(c)) {
            const std::size_t fin = finnombre(t, i);
            r.append(t.substr(i, fin - i));
            i = fin;
        } else if (c == '*' || c == '/') {
            std::size_t j = i + 1;
            long double sens = 1;
            for (; j < t.size() && signe(t[j]); ++j)
                if (t[j] == '-') sens = -sens;
            long double droite = 0;
            if (j < t.size() && debutnombre(t[j])) {
                const std::size_t fin = finnombre(t, j);
                droite = litnombre(t.substr(j, fin - j));
                i = fin;
            } else if (j < t.size() && t[j] == '(') {
                const Groupe g = groupe(t, j);
                droite = evalue3(g.contenu, ctx.interieur());
                i = g.suite;
            } else {
                break; // an operator without its right operand ends the pass
            }
            const std::size_t debut = debutoperande(r, r.size());
            const long double gauche = sens * litnombre(std::string_view(r).substr(debut));
            const long double resultat =
                c == '*' ? verifie(gauche * droite) : quotient(gauche, droite);
            r.resize(debut);
            ajoute(r, resultat);
        } else {
            break;
        }
    }
    return r;
}

// A run of signs (each '-' flips), then a number token; advances `i` past them.
long double nombresigne(std::string_view t, std::size_t& i) {
    long double sens = 1;
    for (; i < t.size() && signe(t[i]); ++i)
        if (t[i] == '-') sens = -sens;
    const std::size_t fin = finnombre(t, i);
    const long double valeur = litnombre(t.substr(i, fin - i));
    i = fin;
    return sens * valeur;
}

// Pass 4: sums the signed numbers at full precision; characters other than '+' and '-' between
// them are skipped.
long double passe4(std::string_view t) {
    std::size_t i = 0;
    long double total = nombresigne(t, i);
    while (i < t.size()) {
        const char c = t[i++];
        if (c == '+') total = verifie(total + nombresigne(t, i));
        if (c == '-') total = verifie(total - nombresigne(t, i));
    }
    return total;
}

// Passes 1 to 4: a whole expression, or the argument of a function.
long double evalue(std::string_view texte, Contexte ctx) {
    return passe4(passe3(passe2(passe1(texte, ctx), ctx), ctx));
}

// Passes 2 to 4: a bracket group that is an operand of "!" or "^".
long double evalue23(Texte texte, Contexte ctx) {
    return passe4(passe3(passe2(std::move(texte), ctx), ctx));
}

// Passes 3 and 4: a bracket group met by pass 3.
long double evalue3(std::string_view texte, Contexte ctx) {
    return passe4(passe3(texte, ctx));
}

void versortiestandard(std::string_view ligne) {
    std::fwrite(ligne.data(), 1, ligne.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::function<void(std::string_view)>& diagnostic() {
    static std::function<void(std::string_view)> sortie = versortiestandard;
    return sortie;
}

bool lettre(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
char minuscule(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr const char* valeurnonnumerique = "The driver answered a value that is not a number";

// Replaces the variables xp, xa, xs and, when `nombre` is 4, xt by the value texts of
// `valeurs` (in that order). A name counts only as a whole run of letters, so EXP(xp) keeps
// its EXP. Value texts contain no letter but 'E' between digits, so they never join a
// neighbouring run, and one scan gives what replacing each name in turn would give.
std::string remplacevariables(std::string_view expression, const double* valeurs, int nombre) {
    constexpr char noms[] = {'p', 'a', 's', 't'};
    std::string r;
    r.reserve(expression.size() + 16);
    std::size_t i = 0;
    while (i < expression.size()) {
        if (!lettre(expression[i])) {
            r += expression[i++];
            continue;
        }
        std::size_t fin = i;
        while (fin < expression.size() && lettre(expression[fin]))
            ++fin;
        int variable = -1;
        if (fin - i == 2 && minuscule(expression[i]) == 'x')
            for (int k = 0; k < nombre; ++k)
                if (minuscule(expression[i + 1]) == noms[k]) variable = k;
        if (variable >= 0) {
            // "NAN" or "INF" in the text would end the evaluation early with a wrong result.
            if (!std::isfinite(valeurs[variable]))
                throw Erreurcodee<std::domain_error>("pilote_nonnombre", {}, valeurnonnumerique);
            ajoutetextevaleur(r, valeurs[variable]);
        } else
            r.append(expression.substr(i, fin - i));
        i = fin;
    }
    return r;
}

} // namespace

double calcule(std::string_view expression) {
    // Only the blank goes; a tab stays and ends pass 1. Only ASCII letters change case. The usual
    // short text is prepared on the stack for the direct evaluation; the passes get their own.
    constexpr std::size_t taillecourte = 256;
    char court[taillecourte];
    std::size_t longueur = 0;
    int ouvertes = 0, fermees = 0;
    for (char c : expression) {
        if (c == ' ') continue;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c == '(') ++ouvertes;
        if (c == ')') ++fermees;
        if (longueur < taillecourte) court[longueur] = c;
        ++longueur;
    }
    if (ouvertes != fermees) {
        diagnostic()("Missing brackets");
        return crochetsmanquants;
    }
    if (longueur == 0) court[longueur++] = '0';
    if (longueur <= taillecourte) {
        // The passes below give the value or the fault when the direct evaluation gives up.
        double direct = 0;
        if (calcul::evaluedirecte({court, longueur}, direct) && !std::isinf(direct)) return direct;
    }

    alignas(std::max_align_t) char tampon[4096];
    std::pmr::monotonic_buffer_resource memoire(tampon, sizeof tampon);
    const Contexte contexte{&memoire, 0};
    Texte texte = contexte.texte();
    texte.reserve(longueur);
    for (char c : expression) {
        if (c == ' ') continue;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        texte += c;
    }
    // One character appended rather than a text assigned: GCC 12 at -O3 sees a possible overlap
    // in the assignment's copy and warns (-Wrestrict), wrongly.
    if (texte.empty()) texte.push_back('0');
    const double resultat = static_cast<double>(evalue(texte, contexte));
    if (std::isinf(resultat)) depassement();
    return resultat;
}

void fixediagnosticcalcul(std::function<void(std::string_view)> sortie) {
    diagnostic() = sortie ? std::move(sortie) : versortiestandard;
}

std::string substitue(std::string_view expression, double xp, double xa, double xs) {
    const double valeurs[] = {xp, xa, xs};
    return remplacevariables(expression, valeurs, 3);
}

std::string substitue(std::string_view expression, double xp, double xa, double xs, double xt) {
    const double valeurs[] = {xp, xa, xs, xt};
    return remplacevariables(expression, valeurs, 4);
}
