#include "apercu.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

bool lettre(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
char majuscule(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
// A character of a number's text: a digit or the decimal point.
bool chiffreounpoint(char c) {
    return (c >= '0' && c <= '9') || c == '.';
}

// The text the evaluator reads (blanks gone, upper case, each variable one digit), with the
// place in the typed text of each of its characters.
struct Prepare {
    std::string t;
    std::vector<std::size_t> origine;
};

Prepare prepare(std::string_view e, bool avecxt) {
    Prepare p;
    std::size_t i = 0;
    while (i < e.size()) {
        if (!lettre(e[i])) {
            if (e[i] != ' ') {
                p.t += majuscule(e[i]);
                p.origine.push_back(i);
            }
            ++i;
            continue;
        }
        std::size_t fin = i;
        while (fin < e.size() && lettre(e[fin]))
            ++fin;
        const char second = fin - i == 2 ? majuscule(e[i + 1]) : '\0';
        if (fin - i == 2 && majuscule(e[i]) == 'X' &&
            (second == 'P' || second == 'A' || second == 'S' || (avecxt && second == 'T'))) {
            p.t += '1'; // its value is a number token (with a sign, perhaps)
            p.origine.push_back(i);
        } else {
            for (std::size_t k = i; k < fin; ++k) {
                p.t += majuscule(e[k]);
                p.origine.push_back(k);
            }
        }
        i = fin;
    }
    return p;
}

constexpr std::array<std::string_view, 13> fonctions{
    "ATAN", "ACOS", "ASIN", "ABS", "SIN", "SQRT", "COS", "COT", "LOG", "LN", "TAN", "INT", "EXP"};

// The length of the function name at `i` followed directly by "(", or 0.
std::size_t nomfonction(std::string_view t, std::size_t i) {
    for (std::string_view nom : fonctions)
        if (t.substr(i, nom.size()) == nom && i + nom.size() < t.size() && t[i + nom.size()] == '(')
            return nom.size();
    return 0;
}

// The ")" that closes the "(" at `i`, or the end of the text.
std::size_t fermante(std::string_view t, std::size_t i) {
    int profondeur = 0;
    for (std::size_t k = i; k < t.size(); ++k) {
        if (t[k] == '(') ++profondeur;
        if (t[k] == ')' && --profondeur == 0) return k;
    }
    return t.size();
}

// A part of the prepared text that the evaluator never reads: from a stop to the end of its
// scope (a function argument or the whole text).
struct Saute {
    std::size_t debut, fin;
};

// The first pass over t[debut, fin): operators, brackets, number tokens, PI and function calls,
// whose arguments are read the same way; it stops at anything else.
void lis(std::string_view t, std::size_t debut, std::size_t fin, std::vector<Saute>& sautes) {
    std::size_t i = debut;
    while (i < fin) {
        const char c = t[i];
        if (std::string_view("!()*+-/^").find(c) != std::string_view::npos) {
            ++i;
        } else if (chiffreounpoint(c)) {
            while (i < fin && (chiffreounpoint(t[i]) || t[i] == 'E')) {
                const bool e = t[i] == 'E';
                ++i;
                if (e && i < fin && (t[i] == '+' || t[i] == '-')) ++i;
            }
        } else if (c == 'P' && i + 1 < fin && t[i + 1] == 'I') {
            i += 2;
        } else if (const std::size_t n = nomfonction(t.substr(0, fin), i); n > 0) {
            const std::size_t f = fermante(t.substr(0, fin), i + n);
            lis(t, i + n + 1, f, sautes);
            i = f + 1;
        } else {
            sautes.push_back({i, fin});
            return;
        }
    }
}

std::size_t debututf8(std::string_view e, std::size_t i) {
    while (i > 0 && (static_cast<unsigned char>(e[i]) & 0xC0) == 0x80)
        --i;
    return i;
}

std::size_t longueurutf8(std::string_view e, std::size_t i) {
    std::size_t n = 1;
    while (i + n < e.size() && (static_cast<unsigned char>(e[i + n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

std::string sansblancs(std::string_view s) {
    const std::size_t d = s.find_first_not_of(' ');
    if (d == std::string_view::npos) return {};
    return std::string(s.substr(d, s.find_last_not_of(' ') - d + 1));
}

} // namespace

Analyse analyseexpression(std::string_view expression, bool avecxt) {
    Analyse a;
    for (char c : expression) {
        if (c == '(') ++a.ouvrantes;
        if (c == ')') ++a.fermantes;
    }
    if (a.desequilibre()) return a;
    const Prepare p = prepare(expression, avecxt);
    std::vector<Saute> sautes;
    lis(p.t, 0, p.t.size(), sautes);
    if (sautes.empty()) return a;

    // The first stop in the text; the text that counts leaves out every skipped part.
    const Saute* premier = &sautes.front();
    for (const Saute& s : sautes)
        if (s.debut < premier->debut) premier = &s;
    Arret r;
    const std::size_t octet = debututf8(expression, p.origine[premier->debut]);
    r.caractere = std::string(expression.substr(octet, longueurutf8(expression, octet)));
    for (std::size_t k = 0; k <= octet; ++k)
        if ((static_cast<unsigned char>(expression[k]) & 0xC0) != 0x80) ++r.position;
    const auto versorigine = [&](std::size_t i) {
        return i < p.origine.size() ? p.origine[i] : expression.size();
    };
    std::string compte;
    std::size_t depuis = 0;
    std::vector<Saute> ordre = sautes;
    std::sort(ordre.begin(), ordre.end(),
              [](const Saute& x, const Saute& y) { return x.debut < y.debut; });
    for (const Saute& s : ordre) {
        const std::size_t d = debututf8(expression, versorigine(s.debut));
        if (d < depuis) continue;
        compte.append(expression.substr(depuis, d - depuis));
        depuis = versorigine(s.fin);
    }
    if (depuis < expression.size()) compte.append(expression.substr(depuis));
    r.compte = sansblancs(compte);
    a.arret = std::move(r);
    return a;
}
