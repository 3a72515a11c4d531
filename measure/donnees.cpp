#include "donnees.h"

#include "nombres.h"
#include "ufichiers.h"
#include "uvariables.h"

#include <cerrno>
#include <stdexcept>

#include <sys/stat.h>

char separateurdonnees(std::string_view ligne) {
    if (ligne.find('\t') != std::string_view::npos) return '\t';
    if (ligne.find(';') != std::string_view::npos) return ';';
    return ',';
}

bool lignetitre(std::string_view ligne) {
    for (const char c : ligne) {
        const char m = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        if (m >= 'A' && m <= 'Z' && m != 'E') return true;
    }
    return false;
}

namespace {

// The quoted field of a message stays readable even when the field is a whole megabyte line.
constexpr std::size_t champmax = 80;

double nombre(std::string_view champ) {
    try {
        return lirereeldonnees(champ);
    } catch (const std::invalid_argument&) {
        if (champ.size() <= champmax) throw;
        std::string debut(champ.substr(0, champmax));
        for (char& c : debut)
            if (c == ',') c = '.';
        throw std::invalid_argument("\"" + debut + "...\" is an invalid float");
    }
}

} // namespace

Lecteurdonnees::Lecteurdonnees(std::string t) : tampon(std::move(t)), taille(tampon.size()) {}

Lecteurdonnees Lecteurdonnees::defichier(const std::string& chemin, std::size_t morceau) {
    Lecteurdonnees lecteur{std::string()};
    // "e": close-on-exec, so that a driver starting a program does not hand it the file.
    lecteur.fichier.reset(std::fopen(chemin.c_str(), "rbe"));
    if (!lecteur.fichier)
        throw std::runtime_error(messagesysteme("Cannot open file", chemin, errno));
    struct stat etat {};
    if (::fstat(fileno(lecteur.fichier.get()), &etat) == 0 && S_ISREG(etat.st_mode))
        lecteur.taille = static_cast<std::size_t>(etat.st_size);
    lecteur.chemin = chemin;
    // A small file is read in one piece, one byte longer than the file so that it meets the end.
    if (lecteur.taille > 0 && lecteur.taille < morceau) morceau = lecteur.taille + 1;
    lecteur.morceau = morceau > 0 ? morceau : 1;
    return lecteur;
}

void Lecteurdonnees::lisplus() {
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
            throw std::runtime_error(messagesysteme("Cannot read file", chemin, numero));
        }
    }
    if (consommes + tampon.size() > taille) taille = consommes + tampon.size();
}

void Lecteurdonnees::termine() {
    fichier.reset();
    position = tampon.size();
}

void Lecteurdonnees::ligne(Tableau& tableau, std::string_view l) {
    if (premiere) {
        premiere = false;
        separateur = separateurdonnees(l);
        if (lignetitre(l)) {
            titres = true;
            std::string_view reste = l;
            for (std::string& champ : champs) {
                champ = std::string(avantsep(reste, separateur));
                reste = apressep(reste, separateur);
            }
            return;
        }
    }
    if (l.size() < 3) return;
    const double x = nombre(avantsep(l, separateur));
    std::string_view reste = apressep(l, separateur);
    tableau.clsp.ajoute(x, nombre(avantsep(reste, separateur)));
    reste = apressep(reste, separateur);
    if (reste.empty()) return;
    tableau.clsa.ajoute(x, nombre(avantsep(reste, separateur)));
    reste = apressep(reste, separateur);
    if (reste.empty()) return;
    tableau.clss.ajoute(x, nombre(avantsep(reste, separateur)));
}

bool Lecteurdonnees::avance(Tableau& tableau, std::size_t octets) {
    const std::size_t depart = lus();
    for (;;) {
        while (position < tampon.size()) {
            const std::size_t fin = finligne(tampon, position);
            // A line is complete once its end is seen: a CR at the end of what was read may
            // still be followed by the LF of the same line end.
            if (fichier &&
                (fin == tampon.size() || (tampon[fin] == '\r' && fin + 1 == tampon.size())))
                break;
            const std::string_view l = std::string_view(tampon).substr(position, fin - position);
            const std::size_t suite = debutligne(tampon, fin);
            try {
                ligne(tableau, l);
            } catch (...) {
                termine();
                throw;
            }
            position = suite;
            if (lus() - depart >= octets) return fini();
        }
        if (!fichier) return fini();
        try {
            lisplus();
        } catch (...) {
            termine();
            throw;
        }
    }
}

Lecteurdonnees lisdonnees(const std::string& chemin, Tableau& tableau) {
    Lecteurdonnees lecteur = Lecteurdonnees::defichier(chemin);
    lecteur.litout(tableau);
    return lecteur;
}
