// Any bytes as a data file opened for display. The file read whole and the same text read piece
// by piece, as the window reads it with its progress bar, give the same table, titles and error.
#include "fichiertemp.h"

#include "donnees.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

bool memeserie(const Serie& a, const Serie& b) {
    if (a.taille() != b.taille()) return false;
    for (std::size_t i = 0; i < a.taille(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(Point)) != 0) return false;
    return true;
}

bool memetableau(const Tableau& a, const Tableau& b) {
    return memeserie(a.clsp, b.clsp) && memeserie(a.clsa, b.clsa) && memeserie(a.clss, b.clss);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* octets, std::size_t taille) {
    const std::string& chemin = fuzz::ecristemp(octets, taille);

    Tableau entier;
    std::string erreurentier;
    try {
        const Lecteurdonnees lecteur = lisdonnees(chemin, entier);
        if (!lecteur.fini()) std::abort();
    } catch (const std::invalid_argument& e) {
        erreurentier = e.what();
    } catch (const std::runtime_error&) {
        std::abort(); // the file exists and is readable
    }

    // Pieces of a size taken from the input, so that they fall anywhere in a line.
    const std::size_t piece = 1 + (taille ? octets[0] % 64 : 0);
    Tableau morceaux;
    std::string erreurmorceaux;
    Lecteurdonnees lecteur(std::string(reinterpret_cast<const char*>(octets), taille));
    try {
        std::size_t avant = lecteur.lus();
        while (!lecteur.avance(morceaux, piece)) {
            if (lecteur.lus() <= avant) std::abort(); // no progress: the window would hang
            avant = lecteur.lus();
        }
    } catch (const std::invalid_argument& e) {
        erreurmorceaux = e.what();
        if (!lecteur.fini()) std::abort();
    }
    if (erreurmorceaux != erreurentier || !memetableau(entier, morceaux)) std::abort();
    if (lecteur.lus() != lecteur.total()) std::abort();
    return 0;
}
