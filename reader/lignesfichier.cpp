#include "lignesfichier.h"

#include "ufichiers.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <sys/stat.h>

namespace {

// Where the line starting at `debut` ends (its CR or LF, or the end of the text), as finligne
// answers, with two memchr scans rather than a test of each byte for both characters.
std::size_t finlignerapide(std::string_view texte, std::size_t debut) {
    const char* const p = texte.data() + debut;
    const std::size_t reste = texte.size() - debut;
    const auto* lf = static_cast<const char*>(std::memchr(p, '\n', reste));
    const std::size_t n = lf ? static_cast<std::size_t>(lf - p) : reste;
    const auto* cr = static_cast<const char*>(std::memchr(p, '\r', n));
    return debut + (cr ? static_cast<std::size_t>(cr - p) : n);
}

} // namespace

Lignesfichier::Lignesfichier(std::string t) : tampon(std::move(t)), taille(tampon.size()) {}

Lignesfichier Lignesfichier::defichier(const std::string& chemin, std::size_t morceau) {
    Lignesfichier lignes{std::string()};
    // "e": close-on-exec, so that a driver starting a program does not hand it the file.
    lignes.fichier.reset(std::fopen(chemin.c_str(), "rbe"));
    if (!lignes.fichier) throw erreurfichier(Operation::ouvrir, chemin, errno);
    struct stat etat {};
    if (::fstat(fileno(lignes.fichier.get()), &etat) == 0 && S_ISREG(etat.st_mode))
        lignes.taille = static_cast<std::size_t>(etat.st_size);
    lignes.chemin = chemin;
    // A small file is read in one piece, one byte longer than the file so that it meets the end.
    if (lignes.taille > 0 && lignes.taille < morceau) morceau = lignes.taille + 1;
    lignes.morceau = morceau > 0 ? morceau : 1;
    return lignes;
}

void Lignesfichier::lisplus() {
    // What was read is dropped first, so the text held stays about one piece long.
    consommes += position;
    tampon.erase(0, position);
    position = 0;
    const std::size_t avant = tampon.size();
    // resize zero-fills the piece before fread writes over it: one piece at a time, in memory
    // the buffer already holds after the first piece. (A whole-file read, lisfichier, appends
    // from a buffer instead, as zero-filling fresh memory the size of the file costs more.)
    tampon.resize(avant + morceau);
    const std::size_t n = std::fread(tampon.data() + avant, 1, morceau, fichier.get());
    tampon.resize(avant + n);
    if (n < morceau) {
        const bool erreur = std::ferror(fichier.get()) != 0;
        const int numero = errno;
        fichier.reset();
        if (erreur) {
            position = tampon.size();
            throw erreurfichier(Operation::lire, chemin, numero);
        }
    }
    if (consommes + tampon.size() > taille) taille = consommes + tampon.size();
}

void Lignesfichier::termine() {
    fichier.reset();
    position = tampon.size();
}

bool Lignesfichier::regarde(std::string_view& ligne) {
    for (;;) {
        if (position < tampon.size()) {
            const std::size_t fin = finlignerapide(tampon, position);
            // A line is complete once its end is seen: a CR at the end of what was read may
            // still be followed by the LF of the same line end.
            const bool complete = !fichier || !(fin == tampon.size() ||
                                                (tampon[fin] == '\r' && fin + 1 == tampon.size()));
            if (complete) {
                suite = debutligne(tampon, fin);
                if (!debutlong.empty()) {
                    // The end of a long line: it is given as its start.
                    longue = true;
                    tampon.replace(0, position, debutlong);
                    consommes -= debutlong.size();
                    suite = suite - position + debutlong.size();
                    position = 0;
                    debutlong.clear();
                    ligne = std::string_view(tampon.data(), 128);
                    return true;
                }
                if (fin - position > lignemax) {
                    longue = true;
                    ligne = std::string_view(tampon.data() + position, 128);
                    return true;
                }
                ligne = std::string_view(tampon.data() + position, fin - position);
                return true;
            }
            if (fin - position > lignemax) {
                // Too long to hold: its start is kept, the rest dropped until its end.
                if (debutlong.empty()) debutlong.assign(tampon, position, 128);
                // A CR at the very end may be the line's end: it stays.
                consommes += fin;
                tampon.erase(0, fin);
                position = 0;
            }
        }
        if (!fichier) return false;
        try {
            lisplus();
        } catch (...) {
            termine();
            throw;
        }
    }
}

std::string_view Lignesfichier::devant(std::size_t octets) {
    while (fichier && debutlong.empty() && tampon.size() - position < octets) {
        try {
            lisplus();
        } catch (...) {
            termine();
            throw;
        }
    }
    const std::size_t n = std::min(octets, tampon.size() - position);
    return std::string_view(tampon.data() + position, n);
}
