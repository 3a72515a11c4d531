// What an expression will give before it is evaluated: the evaluator stops without a word at a
// character it does not know and answers -777 for brackets that do not balance. The dialogs
// tell the user so while the expression is typed; the evaluator itself stays as it is.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The first character at which the evaluator stops reading.
struct Arret {
    std::size_t position = 0; // in characters of the text as typed, from 1 (UTF-8 counted whole)
    std::string caractere;    // that character as typed (a whole UTF-8 sequence)
    // The text that counts, as typed: what comes before each stop, up to the end of its function
    // argument or of the expression, trimmed of the blanks at its ends.
    std::string compte;
};

struct Analyse {
    int ouvrantes = 0, fermantes = 0;                            // the counts of "(" and ")"
    bool desequilibre() const { return ouvrantes != fermantes; } // the value is then -777
    std::optional<Arret> arret; // where reading stops; only when the brackets balance
};

// Analyses `expression` as the user typed it, before its variables are replaced: the names
// "xp", "xa", "xs" (and "xt" when `avecxt`), in any letter case and standing as whole runs of
// letters, count as numbers. Throws nothing.
Analyse analyseexpression(std::string_view expression, bool avecxt);
