// Reading and writing the program's text files.
#pragma once

#include "erreurmessage.h"

#include <cstddef>
#include <string>
#include <string_view>

// The largest settings or language file read: far beyond any real one, small enough to hold.
inline constexpr std::size_t taillemaxtexte = std::size_t{16} << 20;

// The whole content of a regular file of at most `taillemax` bytes (settings and language files;
// data files are read in pieces by donnees.h). Throws std::runtime_error with the system's
// message, "... \"<path>\": not a regular file" for a FIFO, a device or a socket (which might
// never end), or "... \"<path>\": larger than 16 MiB" before reading anything of a larger file.
std::string lisfichier(const std::string& chemin, std::size_t taillemax = taillemaxtexte);

// Where the line starting at `debut` ends: the position of its CR or LF, or the end of the text.
inline std::size_t finligne(std::string_view texte, std::size_t debut) {
    // A plain loop: find_first_of would search the two end characters once per byte.
    const char* p = texte.data() + debut;
    const char* const fin = texte.data() + texte.size();
    while (p != fin && *p != '\n' && *p != '\r')
        ++p;
    return static_cast<std::size_t>(p - texte.data());
}

// Where the line after the one ending at `fin` starts (a CR LF pair ends one line).
inline std::size_t debutligne(std::string_view texte, std::size_t fin) {
    if (fin >= texte.size()) return texte.size();
    return fin + (texte[fin] == '\r' && fin + 1 < texte.size() && texte[fin + 1] == '\n' ? 2 : 1);
}

// The text before the first `separateur` (the whole text when there is none), and the text
// after it (empty when there is none).
inline std::string_view avantsep(std::string_view texte, char separateur) {
    const std::size_t i = texte.find(separateur);
    return i == std::string_view::npos ? texte : texte.substr(0, i);
}
inline std::string_view apressep(std::string_view texte, char separateur) {
    const std::size_t i = texte.find(separateur);
    return i == std::string_view::npos ? std::string_view() : texte.substr(i + 1);
}

// Splits text into lines ending at LF, CR or CR LF; the last line need not end. Calls
// `ligne(std::string_view)` for each, in order; stops early when it answers false.
template <class F> void parlignes(std::string_view texte, F&& ligne) {
    for (std::size_t debut = 0; debut < texte.size();) {
        const std::size_t fin = finligne(texte, debut);
        if (!ligne(texte.substr(debut, fin - debut))) return;
        debut = debutligne(texte, fin);
    }
}

// Replaces the file at `chemin` with `contenu` safely: writes a temporary file in the target's
// folder (after following a symbolic link), gives it the target's permissions and renames it
// over the target once complete, so a failure leaves the old file whole. Throws
// std::runtime_error with the system's message.
void ecrisfichier(const std::string& chemin, std::string_view contenu);

// The same safe write in pieces, for a text too large to hold whole (a long table's export).
// Construction checks the target and opens the temporary file; `ecris` appends a piece;
// `termine` gives the file the target's permissions, syncs it and renames it over the target.
// Destroyed before `termine` (whatever made the pieces failed), it removes the temporary file
// and the target stays as it was. Every failure throws what ecrisfichier throws, having removed
// the temporary file.
class Ecrituresure {
public:
    explicit Ecrituresure(const std::string& chemin);
    ~Ecrituresure();
    Ecrituresure(const Ecrituresure&) = delete;
    Ecrituresure& operator=(const Ecrituresure&) = delete;
    void ecris(std::string_view morceau);
    void termine();

private:
    [[noreturn]] void abandonne(int numero);

    std::string chemin, vrai, dossier, temporaire;
    unsigned mode = 0;
    bool existe = false;
    int fd = -1;
};

// The temporary files of a write to a file named `nom` are named prefixetemporaire(nom) and six
// random characters (".out.csv.tavri~Xy12Ab"), locked while they are written; a write removes
// the stale ones of its target that it finds (retiretemporaires): those of a writer that was
// killed before its rename.
std::string prefixetemporaire(const std::string& nom);
// Removes the temporary files of writes to `nom` in `dossier` whose lock can be taken.
void retiretemporaires(const std::string& dossier, const std::string& nom);

// Appends `contenu` to the file at `chemin`, creating it when needed. When the write fails
// part-way, the file is cut back to its former size. Throws std::runtime_error with the
// system's message; a path that is not a regular file (a FIFO, a device) is refused at once with
// the code "fichier_ecrirepasordinaire", never waited on.
void ajoutefichier(const std::string& chemin, std::string_view contenu);

// "<what> \"<path>\": <system message for errno>".
std::string messagesysteme(const std::string& quoi, const std::string& chemin, int numero);

// The error of a file operation that failed with `numero` (errno): the codes "fichier_ouvrir",
// "fichier_lire" and "fichier_ecrire" with the path and the system's message, and the English
// wording of messagesysteme ("Cannot open file", "Cannot read file", "Cannot write file").
enum class Operation { ouvrir, lire, ecrire };
Erreurmessage erreurfichier(Operation quoi, const std::string& chemin, int numero);
