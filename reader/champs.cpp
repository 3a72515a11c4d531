/*
 * Chooses the character that separates a data file's columns and cuts its lines into fields. A
 * caller asks aponctuation whether a line holds a real separator before separateurdonnees picks
 * one; otherwise columns are taken as apart by blanks. Fields come out as views into the caller's
 * line, which must outlive them, while champsdeligne and sansguillemets return copies.
 */
#include "champs.h"

#include "nombres.h"

// The comma is also the answer for a line that holds none of the three.
char separateurdonnees(std::string_view ligne) {
    if (ligne.find('\t') != std::string_view::npos) return '\t';
    if (ligne.find(';') != std::string_view::npos) return ';';
    return ',';
}

bool aponctuation(std::string_view l) {
    bool virgule = false;
    for (const char c : l) {
        if (c == '\t' || c == ';') return true;
        if (c == ',') virgule = true;
    }
    if (!virgule) return false;
    // Columns apart by blanks with a decimal comma (gnuplot's `set decimalsign ','`): more than
    // one field between blanks, and every field that holds a comma a number with that one comma
    // as its decimal mark. ("2024-01-01 10:00:00,1" is a comma-separated row.)
    std::size_t champs = 0;
    for (std::size_t i = 0; i < l.size();) {
        while (i < l.size() && blancoucontrole(l[i]))
            ++i;
        if (i == l.size()) break;
        std::size_t fin = i;
        while (fin < l.size() && !blancoucontrole(l[fin]))
            ++fin;
        const std::string_view champ = l.substr(i, fin - i);
        ++champs;
        const std::size_t v = champ.find(',');
        double valeur = 0;
        // The tests of v come first so that neither neighbour is read outside the field.
        if (v != std::string_view::npos &&
            (v == 0 || v + 1 == champ.size() || !chiffre(champ[v - 1]) || !chiffre(champ[v + 1]) ||
             champ.find(',', v + 1) != std::string_view::npos || !litchampreel(champ, valeur)))
            return true;
        i = fin;
    }
    // "1,5 2,5" has two fields and so decimal commas, but a lone "1,5" reads as two columns.
    return champs < 2;
}

bool rangvide(std::string_view l) {
    for (const char c : l)
        if (!blancoucontrole(c) && c != ';' && c != ',') return false;
    return true;
}

std::string sansguillemets(std::string_view t) {
    std::string s;
    s.reserve(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        s += t[i];
        // Skips the second quote of a pair, so three in a row give two.
        if (t[i] == '"' && i + 1 < t.size() && t[i + 1] == '"') ++i;
    }
    return s;
}

// On failure `champ` may already be overwritten, so the caller must set it again; `suite` is
// untouched.
bool guillemets(const char* q, const char* fin, char separateur, std::string_view& champ,
                const char*& suite) {
    const char* p = q + 1;
    for (;;) {
        p = static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(fin - p)));
        if (!p) return false;
        if (p + 1 != fin && p[1] == '"') {
            p += 2;
            continue;
        }
        break;
    }
    champ = std::string_view(q + 1, static_cast<std::size_t>(p - q - 1));
    const char* r = p + 1;
    // Stops on the separator even where it counts as a blank, so a tab still ends its field.
    if (separateur != ' ')
        while (r != fin && blanc(*r) && *r != separateur)
            ++r;
    if (r != fin && (separateur == ' ' ? !blanc(*r) : *r != separateur)) return false;
    suite = r;
    return true;
}

// An unclosed quote falls through to the plain run: "abc def opened by a quote gives two fields,
// the first keeping its quote.
bool Champs::suivantblancs(std::string_view& champ, bool& citee) {
    while (p != fin && blanc(*p))
        ++p;
    if (p == fin) {
        fini = true;
        return false;
    }
    const char* suite = nullptr;
    citee = false;
    Instant instant;
    std::size_t k = 0;
    if (*p == '"' && guillemets(p, fin, ' ', champ, suite)) {
        // Only the length k is used; a date-time must end at a blank or the line's end.
        citee = true;
    } else if (n == 0 && instantpremier &&
               (k = litinstant(std::string_view(p, static_cast<std::size_t>(fin - p)), instant,
                               Ordredates::lun)) != 0 &&
               (p + k == fin || blanc(p[k]))) {
        champ = std::string_view(p, k);
        suite = p + k;
    } else {
        suite = p;
        while (suite != fin && !blanc(*suite))
            ++suite;
        champ = std::string_view(p, static_cast<std::size_t>(suite - p));
    }
    ++n;
    p = suite;
    return true;
}

std::vector<std::string> champsdeligne(std::string_view l, char separateur) {
    std::vector<std::string> v;
    decoupe(l, separateur, static_cast<std::size_t>(-1), false,
            [&](std::size_t, std::string_view champ, bool citee) {
                v.push_back(citee ? sansguillemets(champ) : std::string(champ));
            });
    return v;
}
