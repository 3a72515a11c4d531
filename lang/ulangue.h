// The replaceable user-interface texts: 82 keys with built-in French values (UTF-8), the keys of
// the program's additions after them, and the reader of language files.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <vector>

// Current text of a language key. The key must be one of the 82 (an unknown key is a
// programming error and throws std::out_of_range).
const std::string& tl(std::string_view cle);
// The text of the message `code` (a key) with %1, %2... replaced by `arguments`, in one pass:
// an argument's own "%2" stays as it is.
std::string textemessage(std::string_view code, const std::vector<std::string>& arguments);
// What a user reads of an error: a core message (erreurmessage.h) in the current language,
// anything else as its what().
std::string texteerreur(const std::exception& e);
// The same for a message held as its code, arguments and English text (a data row skipped): the
// text of `code` when there is one, else `texte` as it stands.
std::string textemessage(const std::string& code, const std::vector<std::string>& arguments,
                         const std::string& texte);
// Replaces the text of a key (an unknown key is ignored).
void fixetexte(std::string_view cle, std::string valeur);
// The 82 keys, in the order of their tables.
const std::vector<std::string_view>& cleslangue();
// Puts every text back to its built-in value.
void reinitialiselangue();

// Reads a language file: each line "key=value" whose key is one of the 82 replaces that text;
// every other line is ignored. Throws std::runtime_error with the system's message when the file
// cannot be read, and refuses unread a file that is not a regular file or is larger than
// taillemaxtexte (ufichiers.h).
void chargelangue(const std::string& chemin);
// The same over the bytes of a language file already in memory.
void appliquelangue(std::string_view contenu);
