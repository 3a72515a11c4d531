#include "lignesfichier.h"

#include "ufichiers.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <sys/stat.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Where the line starting at `debut` ends (its CR or LF, or the end of the text), as finligne
// answers, in one scan for both characters, sixteen bytes at a step where the machine can.
std::size_t finlignerapide(std::string_view texte, std::size_t debut) {
    const char* p = texte.data() + debut;
    const char* const fin = texte.data() + texte.size();
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; fin - p >= 16; p += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int m = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(b, lf), _mm_cmpeq_epi8(b, cr)));
        if (m != 0)
            return static_cast<std::size_t>(p - texte.data()) +
                   static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(m)));
    }
#endif
    while (p != fin && *p != '\n' && *p != '\r')
        ++p;
    return static_cast<std::size_t>(p - texte.data());
}

} // namespace

Lignesfichier::Lignesfichier(std::string t)
    : tampon(std::move(t)), rempli(tampon.size()), taille(tampon.size()) {}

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
    std::memmove(tampon.data(), tampon.data() + position, rempli - position);
    rempli -= position;
    position = 0;
    // The buffer keeps its size from one piece to the next, `rempli` marking the text's end: it
    // is zero-filled only as it grows (the first piece, a long line), never once a piece.
    if (tampon.size() < rempli + morceau) tampon.resize(rempli + morceau + morceau / 4);
    const std::size_t n = std::fread(tampon.data() + rempli, 1, morceau, fichier.get());
    rempli += n;
    if (n < morceau) {
        const bool erreur = std::ferror(fichier.get()) != 0;
        const int numero = errno;
        fichier.reset();
        if (erreur) {
            position = rempli;
            throw erreurfichier(Operation::lire, chemin, numero);
        }
    }
    if (consommes + rempli > taille) taille = consommes + rempli;
}

void Lignesfichier::termine() {
    fichier.reset();
    position = rempli;
}

bool Lignesfichier::regarde(std::string_view& ligne) {
    for (;;) {
        if (position < rempli) {
            const std::string_view texte(tampon.data(), rempli);
            const std::size_t fin = finlignerapide(texte, position);
            // A line is complete once its end is seen: a CR at the end of what was read may
            // still be followed by the LF of the same line end.
            const bool complete =
                !fichier || !(fin == rempli || (tampon[fin] == '\r' && fin + 1 == rempli));
            if (complete) {
                suite = debutligne(texte, fin);
                if (!debutlong.empty()) {
                    // The end of a long line: it is given as its start, put before the rest.
                    longue = true;
                    const std::size_t d = debutlong.size();
                    const std::size_t reste = rempli - position;
                    if (tampon.size() < d + reste) tampon.resize(d + reste);
                    std::memmove(tampon.data() + d, tampon.data() + position, reste);
                    std::memcpy(tampon.data(), debutlong.data(), d);
                    rempli = d + reste;
                    consommes -= d;
                    suite = suite - position + d;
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
                std::memmove(tampon.data(), tampon.data() + fin, rempli - fin);
                rempli -= fin;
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
    while (fichier && debutlong.empty() && rempli - position < octets) {
        try {
            lisplus();
        } catch (...) {
            termine();
            throw;
        }
    }
    const std::size_t n = std::min(octets, rempli - position);
    return std::string_view(tampon.data() + position, n);
}
