// Binding driver libraries to slots, and every call into a bound library. Each helper here
// checks that the entry point is present and copies the returned text at once.
#pragma once

#include "uvariables.h"

#include <cstddef>
#include <string>
#include <vector>

// Channel lists stop here even when a driver names every number (the sample driver reads only
// the low 8 bits of a channel number, so it would repeat itself past 255).
constexpr int voiesmax = 256;
// Every text a driver answers (channel names, description, title, calibration answer) is cut at
// this many bytes.
constexpr std::size_t textemax = 4096;

// The system loader, replaceable for tests and fuzzing. `charge` answers a handle or null,
// `cherche` an address or null.
struct Chargeur {
    void* (*charge)(const char* fichier);
    void* (*cherche)(void* handle, const char* nom);
};
void fixechargeur(const Chargeur& chargeur);
void chargeurparnormal();
// The loader's message for the last failed load (empty when there is none).
std::string dernierreurchargement();
// Looks up an exported name in a loaded library with the current loader (null when absent).
void* cherchesymbole(void* handle, const char* nom);

// Binds the library `fichier` to `slot`: looks up the slot's entry points by their "std" names.
// Changes only hpilote, the entry points and calibrable. An empty path is a failed load.
// Libraries are never unloaded.
void chargepilote(Tpilote& slot, const std::string& fichier);

// Raw value of a measuring device: 0 when not in use, without channel or without stdead; NaN
// (a fault) when in use while its library is not loaded.
double lirex(const Tpilote& slot);
double lirexP();
double lirexA();
double lirexS();

// Name of channel `voie` (empty when fnom is absent or answers null).
std::string nomvoie(const Tpilote& slot, int voie);
// The channels of the slot's kind, channel 0 first, until a name shorter than two characters,
// at most voiesmax.
std::vector<std::string> listevoies(const Tpilote& slot);
// Description and title of the bound driver (empty when absent).
std::string detailde(const Tpilote& slot);
std::string titrede(const Tpilote& slot);
// Sets an analog output (SAF, SAV) or a binary output (SBIN); nothing when the entry is absent.
void ecritsortie(const Tpilote& slot, int voie, double valeur);
void ecritsortiebin(const Tpilote& slot, int voie, int etat);
// Runs the driver's calibration with `argument`; answers its text (empty when absent).
std::string calibre(const Tpilote& slot, const char* argument);
