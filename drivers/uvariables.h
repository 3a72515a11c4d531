// The shared measurement state: six driver slots and the timing settings, one instance each,
// read and written directly by the windows, the dialogs and the settings file, and the name of
// the system family with the driver file filter that follows from it.
#pragma once

#include "pilote.h"

#include <array>
#include <string>
#include <string_view>

// What a slot is for decides which entry points its binding looks up.
enum class Genre {
    mesure,     // P, A, S: stdnead, stdead, stddetail, stdtitre, stdcalibration
    analogique, // SAF, SAV: stdnsad, stdsad, stddetail, stdtitre
    binaire,    // SBIN: stdnsb, stdsb, stddetail, stdtitre
};

// One driver slot. The entry points are null when absent; never call a null one (the helpers of
// upilotes.h do the checking).
struct Tpilote {
    explicit Tpilote(Genre g, std::string fonction = {})
        : genre(g), chfonction(std::move(fonction)) {}

    Genre genre;
    std::string pilote;      // library path as the user picked it or a settings file named it
    void* hpilote = nullptr; // loader handle, null when loading failed
    bool utilise = false;

    pilote_nom_t fnom = nullptr;             // stdnead / stdnsad / stdnsb
    pilote_lecture_t fvaleur = nullptr;      // P, A, S: stdead
    pilote_sortie_t fsortie = nullptr;       // SAF, SAV: stdsad
    pilote_sortiebin_t fsortiebin = nullptr; // SBIN: stdsb
    pilote_texte_t fdetail = nullptr;        // stddetail
    pilote_texte_t ftitre = nullptr;         // stdtitre

    // P, A, S (numvoie and chfonction also for SAV)
    int numvoie = -1;
    std::string chfonction;
    std::string detailpilote;
    pilote_calibration_t fcalibration = nullptr;
    bool calibrable = false;

    // SAF
    std::array<double, 4> valsaf{};
    // SAV
    bool pecsav = false;
    // SBIN
    std::array<bool, 8> valsbin{};
};

extern Tpilote P, A, S, SAF, SAV, SBIN;

extern int materielchoisi; // 1 = P, 2 = A, 3 = S: the device the device dialog edits
extern int nbmaxmesures;   // measurements per series
extern double intervalle;  // seconds between measurements
extern int delaibandeau;   // seconds between two refreshes of the live display

// The measuring slot designated by materielchoisi (P for any other value).
Tpilote& materiel();

// Puts every slot and setting back to its initial value (libraries already loaded stay loaded).
void reinitialisevariables();

// Name of the system family; its first letter chooses the driver file filter.
std::string nomsysteme();
// The driver file filter of the choosers, from nomsysteme: "pilote= *.so |*.so" here.
std::string filtrepilotes();
