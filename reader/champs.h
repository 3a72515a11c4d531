// The fields of a data file's lines: the separator a file chooses, and the one splitter every
// reading of a line goes through (the head, the titles, the rows, fast or not).
#pragma once

#include "caracteres.h"
#include "instants.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// The separator of a file, chosen from its first line: tab, else ';', else ','.
char separateurdonnees(std::string_view premiereligne);
// Whether a line holds one of the separators a file may choose from its lines.
bool aponctuation(std::string_view ligne);
// A row whose fields are all empty: nothing but separators and blanks, as spreadsheets write
// after their data.
bool rangvide(std::string_view ligne);
// The text of a quoted field: a doubled quote stands for one.
std::string sansguillemets(std::string_view champ);

// A quoted field that starts at `q` (its opening quote): on success `champ` is the text between
// the quotes (doubled quotes as they stand) and `suite` the separator or the line's end after the
// closing quote and the blanks after it. An unclosed quote, or text after the closing one, makes
// the field an ordinary one.
bool guillemets(const char* q, const char* fin, char separateur, std::string_view& champ,
                const char*& suite);

// The fields of one line, in order. With a separator character (',', ';', tab), a field ends at
// the next one outside quotes, and a separator at the very end of the line adds no field (an
// empty line is one empty field). With ' ', fields are runs of other characters between blanks;
// `instantpremier` lets the first one be a date-time with blanks inside ("2026-12-16 10:00:00").
// A field in double quotes gives the text between them.
class Champs {
public:
    Champs(std::string_view ligne, char separateur, bool instantpremier = false)
        : p(ligne.data()), fin(ligne.data() + ligne.size()), separateur(separateur),
          instantpremier(instantpremier) {}

    // The next field and whether it was quoted; false once the line has no more.
    bool suivant(std::string_view& champ, bool& citee) {
        if (fini) return false;
        return separateur == ' ' ? suivantblancs(champ, citee) : suivantseparateur(champ, citee);
    }
    bool suivant(std::string_view& champ) {
        bool citee = false;
        return suivant(champ, citee);
    }
    // How many fields were given.
    std::size_t nombre() const { return n; }

private:
    bool suivantseparateur(std::string_view& champ, bool& citee) {
        const char* q = p;
        while (q != fin && *q == ' ')
            ++q;
        const char* suite = nullptr;
        citee = q != fin && *q == '"' && guillemets(q, fin, separateur, champ, suite);
        if (!citee) {
            suite = static_cast<const char*>(
                std::memchr(p, separateur, static_cast<std::size_t>(fin - p)));
            if (!suite) suite = fin;
            champ = std::string_view(p, static_cast<std::size_t>(suite - p));
        }
        ++n;
        p = suite;
        if (p == fin || ++p == fin) fini = true; // a separator ends the line
        return true;
    }
    bool suivantblancs(std::string_view& champ, bool& citee);

    const char* p;
    const char* fin;
    char separateur;
    bool instantpremier;
    bool fini = false;
    std::size_t n = 0;
};

// Splits a line into fields, calling `f(index, text, quoted)` for each of the first `maximum`;
// answers how many it gave.
template <class F>
std::size_t decoupe(std::string_view l, char separateur, std::size_t maximum, bool instantpremier,
                    F&& f) {
    Champs champs(l, separateur, instantpremier);
    std::string_view champ;
    bool citee = false;
    while (champs.nombre() < maximum && champs.suivant(champ, citee))
        f(champs.nombre() - 1, champ, citee);
    return champs.nombre();
}

// Every field of a line, quoted ones as their text reads.
std::vector<std::string> champsdeligne(std::string_view ligne, char separateur);
