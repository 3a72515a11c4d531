// The folders of an installed program. `cmake --install` puts the driver libraries, the help
// pages and the language files in folders of their own (lib/<arch>/tavrilog/drivers,
// share/tavrilog); the program and the companion find them from the folder of their own
// executable, so a moved installation still finds them. A program run from its build folder has
// none of them: each answer is then empty.
#pragma once

#include <string>
#include <string_view>

// From the programs' folder to the installed drivers and to the shared data (help pages,
// language files), as CMake sets them from GNUInstallDirs: "../lib/x86_64-linux-gnu/tavrilog/
// drivers" and "../share/tavrilog" on Debian.
extern const std::string_view binverspilotes;
extern const std::string_view binversdonnees;

// The folder `relatif` taken from the folder `programme` (".." and "." resolved, no final '/'),
// when it is a folder; empty otherwise, and for an empty `programme`. Both in the system's bytes.
std::string dossierinstalle(const std::string& programme, std::string_view relatif);

// The folder of the running executable (from /proc/self/exe); empty when the system does not say.
std::string dossierexecutable();
