// The commands of tavrilog-cli. Each answers the process's exit status: 0 success, 1 failure,
// 2 usage error.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class Lecteurdonnees;
struct Tableau;

int commandeeval(const std::vector<std::string>& arguments);
int commandedriver(const std::vector<std::string>& arguments);
int commanderecord(const std::vector<std::string>& arguments);
int commandeimport(const std::vector<std::string>& arguments);
// Reads a data file as import does, its messages on standard error (cli/import.cpp): 0, or the
// exit status.
int lisdonnees(const std::string& nom, const std::vector<std::size_t>& colonnes, Tableau& tableau,
               std::optional<Lecteurdonnees>& lecteur);
// cli/analyse.cpp
int commandefit(const std::vector<std::string>& arguments);
int commandestats(const std::vector<std::string>& arguments);
int commandederive(const std::vector<std::string>& arguments);
// cli/journals.cpp
int commandejournals(const std::vector<std::string>& arguments);

// Writes text to standard output or standard error as it stands.
void sortie(const std::string& texte);
void erreur(const std::string& texte);

// True when `argument` asks for help.
bool demandeaide(const std::string& argument);

// The arguments of a command split at the first "--": what stands before it may be options,
// what stands after it is taken as it is (an expression or a file name that starts with '-').
struct Arguments {
    std::vector<std::string> avant, apres;
};
Arguments separeoptions(const std::vector<std::string>& arguments);
