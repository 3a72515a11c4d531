// Reading and writing the program's text files.
#pragma once

#include <string>
#include <string_view>

// The whole content of a file. Throws std::runtime_error with the system's message.
std::string lisfichier(const std::string& chemin);

// Splits text into lines ending at LF, CR or CR LF; the last line need not end. Calls
// `ligne(std::string_view)` for each, in order; stops early when it answers false.
template <class F> void parlignes(std::string_view texte, F&& ligne) {
    std::size_t debut = 0;
    const std::size_t n = texte.size();
    while (debut < n) {
        std::size_t fin = texte.find_first_of("\r\n", debut);
        if (fin == std::string_view::npos) fin = n;
        if (!ligne(texte.substr(debut, fin - debut))) return;
        if (fin < n && texte[fin] == '\r' && fin + 1 < n && texte[fin + 1] == '\n') ++fin;
        debut = fin + 1;
    }
}

// Replaces the file at `chemin` with `contenu` safely: writes a temporary file in the target's
// folder (after following a symbolic link), gives it the target's permissions and renames it
// over the target once complete, so a failure leaves the old file whole. Throws
// std::runtime_error with the system's message.
void ecrisfichier(const std::string& chemin, std::string_view contenu);

// Appends `contenu` to the file at `chemin`, creating it when needed.
void ajoutefichier(const std::string& chemin, std::string_view contenu);

// "<what> \"<path>\": <system message for errno>".
std::string messagesysteme(const std::string& quoi, const std::string& chemin, int numero);
