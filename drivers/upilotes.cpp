/*
 * Loads a driver library into a slot and carries the later calls into it. chargepilote opens the
 * file through the current Chargeur, then looks up the entry points that the slot's genre calls
 * for. The reading, naming, output and calibration helpers work from those pointers alone, so a
 * slot must be bound before they can reach a driver. The loader pair and the last error text are
 * shared by all slots.
 */
#include "upilotes.h"

#include <cmath>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

std::string erreurchargement;

void* chargesysteme(const char* fichier) {
#if defined(_WIN32)
    void* h = reinterpret_cast<void*>(LoadLibraryA(fichier));
    if (!h) erreurchargement = "cannot load " + std::string(fichier);
    return h;
#else
    // RTLD_NOW makes a library with an unresolved function fail here, with a message, instead of
    // at that function's first call. RTLD_LOCAL keeps its names out of the symbol resolution of
    // later libraries, which matters because drivers export the same names, such as stddetail.
    void* h = dlopen(fichier, RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* message = dlerror();
        erreurchargement = message ? message : "cannot load " + std::string(fichier);
    }
    return h;
#endif
}

void* cherchesysteme(void* handle, const char* nom) {
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), nom));
#else
    return dlsym(handle, nom);
#endif
}

Chargeur chargeur{chargesysteme, cherchesysteme};

template <class F> F cherche(void* handle, const char* nom) {
    return reinterpret_cast<F>(cherchesymbole(handle, nom));
}

// A driver's text, copied at once; null reads as the empty text. It is cut at textemax bytes,
// so that a driver answering huge texts can neither fill the memory with a channel list nor
// make every painting of a dialog lay out a megabyte.
std::string copie(const char* texte) {
    if (!texte) return {};
    return std::string(texte, strnlen(texte, textemax));
}

} // namespace

void fixechargeur(const Chargeur& c) {
    chargeur = c;
}
void chargeurparnormal() {
    chargeur = Chargeur{chargesysteme, cherchesysteme};
}
std::string dernierreurchargement() {
    return erreurchargement;
}
void* cherchesymbole(void* handle, const char* nom) {
    // The null test is needed because glibc takes a null handle as RTLD_DEFAULT and would search
    // the program itself and its global libraries for the name.
    return handle ? chargeur.cherche(handle, nom) : nullptr;
}

void chargepilote(Tpilote& slot, const std::string& fichier) {
    // Cleared before loading, so that a failed load leaves no pointer into the library bound
    // before.
    slot.fnom = nullptr;
    slot.fvaleur = nullptr;
    slot.fsortie = nullptr;
    slot.fsortiebin = nullptr;
    slot.fdetail = nullptr;
    slot.ftitre = nullptr;
    slot.fcalibration = nullptr;
    erreurchargement.clear();
    // An empty name would give the program itself on glibc: it is a failed load.
    if (fichier.empty() || fichier.find('\0') != std::string::npos) {
        // A name with an inner NUL is refused too, since c_str() would show the loader only the
        // part before it.
        erreurchargement = "no driver file named";
        slot.hpilote = nullptr;
    } else {
        slot.hpilote = chargeur.charge(fichier.c_str());
    }
    void* h = slot.hpilote;
    // After a failed load h is null and each lookup answers null, so no failure branch is needed.
    switch (slot.genre) {
    case Genre::mesure:
        slot.fnom = cherche<pilote_nom_t>(h, "stdnead");
        slot.fvaleur = cherche<pilote_lecture_t>(h, "stdead");
        slot.fdetail = cherche<pilote_texte_t>(h, "stddetail");
        slot.ftitre = cherche<pilote_texte_t>(h, "stdtitre");
        slot.fcalibration = cherche<pilote_calibration_t>(h, "stdcalibration");
        slot.calibrable = slot.fcalibration != nullptr;
        break;
    case Genre::analogique:
        slot.fnom = cherche<pilote_nom_t>(h, "stdnsad");
        slot.fsortie = cherche<pilote_sortie_t>(h, "stdsad");
        slot.fdetail = cherche<pilote_texte_t>(h, "stddetail");
        slot.ftitre = cherche<pilote_texte_t>(h, "stdtitre");
        break;
    case Genre::binaire:
        slot.fnom = cherche<pilote_nom_t>(h, "stdnsb");
        slot.fsortiebin = cherche<pilote_sortiebin_t>(h, "stdsb");
        slot.fdetail = cherche<pilote_texte_t>(h, "stddetail");
        slot.ftitre = cherche<pilote_texte_t>(h, "stdtitre");
        break;
    }
}

double lirex(const Tpilote& slot) {
    if (!slot.utilise) return 0;
    // A device in use whose library did not load measures nothing: a fault, never 0.
    if (!slot.hpilote) return NAN;
    // Tested after the handle: with numvoie -1, a device in use gives NaN when its library is not
    // loaded and 0 when it is.
    if (slot.numvoie < 0 || !slot.fvaleur) return 0;
    return slot.fvaleur(slot.numvoie);
}
double lirexP() {
    return lirex(P);
}
double lirexA() {
    return lirex(A);
}
double lirexS() {
    return lirex(S);
}

std::string nomvoie(const Tpilote& slot, int voie) {
    return slot.fnom ? copie(slot.fnom(voie)) : std::string();
}

std::vector<std::string> listevoies(const Tpilote& slot) {
    std::vector<std::string> noms;
    for (int voie = 0; voie < voiesmax; ++voie) {
        std::string nom = nomvoie(slot, voie);
        // An empty or one-byte name ends the list: "pH", "mV", "" give two entries, and the
        // channels after the gap are not asked for.
        if (nom.size() < 2) break;
        noms.push_back(std::move(nom));
    }
    return noms;
}

std::string detailde(const Tpilote& slot) {
    return slot.fdetail ? copie(slot.fdetail()) : std::string();
}
std::string titrede(const Tpilote& slot) {
    return slot.ftitre ? copie(slot.ftitre()) : std::string();
}

void ecritsortie(const Tpilote& slot, int voie, double valeur) {
    if (slot.fsortie) slot.fsortie(voie, valeur);
}

void ecritsortiebin(const Tpilote& slot, int voie, int etat) {
    if (slot.fsortiebin) slot.fsortiebin(voie, etat);
}

std::string calibre(const Tpilote& slot, const char* argument) {
    return slot.fcalibration ? copie(slot.fcalibration(argument)) : std::string();
}
