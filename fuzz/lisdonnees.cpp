// Any bytes as a data file opened for display. The file read whole and the same text read piece
// by piece, as the window reads it with its progress bar, give the same table and skipped rows.
#include "fichiertemp.h"

#include "donnees.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

bool memeserie(const Serie& a, const Serie& b) {
    if (a.taille() != b.taille()) return false;
    for (std::size_t i = 0; i < a.taille(); ++i) {
        const Point p = a[i], q = b[i];
        if (std::memcmp(&p, &q, sizeof(Point)) != 0 || a.rang(i) != b.rang(i)) return false;
    }
    return true;
}

// The rows the series' points belong to, each series' rising: their count, or -1 when a series'
// rows do not rise.
std::size_t nombrerangs(const Tableau& t) {
    std::size_t n = 0;
    for (const Serie* s : {&t.clsp, &t.clsa, &t.clss})
        for (std::size_t i = 0; i < s->taille(); ++i) {
            if (i > 0 && s->rang(i) <= s->rang(i - 1)) return static_cast<std::size_t>(-1);
            n = std::max(n, s->rang(i) + 1);
        }
    return n;
}

bool memetableau(const Tableau& a, const Tableau& b) {
    return memeserie(a.clsp, b.clsp) && memeserie(a.clsa, b.clsa) && memeserie(a.clss, b.clss);
}

bool memebilan(const Bilandonnees& a, const Bilandonnees& b) {
    return a.rangs == b.rangs && a.sautes == b.sautes && a.premier.ligne == b.premier.ligne &&
           a.premier.message == b.premier.message;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* octets, std::size_t taille) {
    const std::string& chemin = fuzz::ecristemp(octets, taille);

    Tableau entier;
    Bilandonnees bilanentier;
    std::size_t colonnes = 0;
    try {
        const Lecteurdonnees lecteur = lisdonnees(chemin, entier);
        if (!lecteur.fini()) std::abort();
        bilanentier = lecteur.bilan();
        colonnes = lecteur.nbcolonnes();
        // Every skipped row is counted, and a row is either read or skipped.
        if (bilanentier.sautes > 0 && bilanentier.premier.ligne == 0) std::abort();
        if (lecteur.titrescolonnes().size() != colonnes) std::abort();
    } catch (const std::runtime_error&) {
        std::abort(); // the file exists and is readable
    }

    // Pieces of a size taken from the input, so that they fall anywhere in a line.
    const std::size_t piece = 1 + (taille ? octets[0] % 64 : 0);
    Tableau morceaux;
    Lecteurdonnees lecteur(std::string(reinterpret_cast<const char*>(octets), taille));
    std::size_t sautes = 0, derniere = 0;
    lecteur.quandsaute([&](const Rangsaute& r) {
        if (r.ligne <= derniere) std::abort(); // in file order, each once
        derniere = r.ligne;
        ++sautes;
    });
    std::size_t avant = lecteur.lus();
    while (!lecteur.avance(morceaux, piece)) {
        if (lecteur.lus() <= avant) std::abort(); // no progress: the window would hang
        avant = lecteur.lus();
    }
    if (!memebilan(bilanentier, lecteur.bilan()) || sautes != bilanentier.sautes) std::abort();
    if (!memetableau(entier, morceaux)) std::abort();
    if (nombrerangs(entier) != bilanentier.rangs) std::abort(); // every row read gave a point
    if (lecteur.lus() != lecteur.total()) std::abort();

    // The last columns chosen in reverse order give the same rows, or skip the same ones.
    if (colonnes >= 3) {
        Lecteurdonnees choisi(std::string(reinterpret_cast<const char*>(octets), taille));
        choisi.choisitcolonnes({colonnes, colonnes - 1});
        Tableau t;
        choisi.litout(t);
        if (nombrerangs(t) != choisi.bilan().rangs) std::abort();
    }
    return 0;
}
