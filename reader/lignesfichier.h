// The text of a data file handed out line by line: from memory, or from a file read in pieces
// so that a large file is never held whole. Lines end at LF, CR or CR LF; the last need not end.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

class Lignesfichier {
public:
    explicit Lignesfichier(std::string texte);
    // Opens the file at `chemin` (used whole), to be read in pieces of `morceau` bytes. Throws
    // std::runtime_error with the system's message when it cannot be opened.
    static Lignesfichier defichier(const std::string& chemin, std::size_t morceau);

    // The next complete line, without its end, reading more of the file when needed; false at
    // the end of the text. Stays the next line until `passe`; valid until then. Throws
    // std::runtime_error with the system's message when the file cannot be read.
    bool regarde(std::string_view& ligne);
    // Whether the line `regarde` gave is longer than `lignemax`: then it gave only the line's
    // first bytes, the rest having been dropped as it was read, so that a file with no line end
    // is never held whole.
    bool troplongue() const { return longue; }
    // Moves past the line `regarde` gave.
    void passe() {
        position = suite;
        longue = false;
    }
    // The length of that line with its end.
    std::size_t longueur() const { return suite - position; }
    // The text from the next line on, at most `octets` bytes of it (less at the text's end),
    // reading the file further when needed; valid until the next call. Views `regarde` gave
    // before are no longer valid.
    std::string_view devant(std::size_t octets);
    // Drops `octets` bytes at the start of the next line (a byte-order mark).
    void retire(std::size_t octets) { position += octets; }

    bool fini() const { return !fichier && position >= rempli; }
    // Bytes before the next line; the size of the whole text (as far as known for a file that
    // is not a regular one).
    std::size_t lus() const { return consommes + position; }
    std::size_t total() const { return taille; }

    // The longest line read whole.
    static constexpr std::size_t lignemax = std::size_t{1} << 20;

private:
    // Appends the file's next piece to the text not yet read; closes the file at its end.
    void lisplus();
    void termine();

    std::string tampon;     // the text not yet read starts at `position`, ends at `rempli`
    std::size_t rempli = 0; // the end of the text read (the buffer may be longer)
    std::size_t position = 0;
    std::size_t suite = 0;     // where the line after the one `regarde` gave starts
    std::size_t consommes = 0; // bytes read before the start of `tampon`
    std::size_t taille = 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> fichier{nullptr, std::fclose};
    std::string chemin;
    std::size_t morceau = 0;
    bool longue = false;   // the line given is a long one's start
    std::string debutlong; // the start of a long line whose end is still to come
};
