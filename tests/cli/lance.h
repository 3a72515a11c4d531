// Runs a program with arguments and standard input, and collects what it printed.
#pragma once

#include <string>
#include <vector>

struct Resultat {
    int statut = -1; // exit status, or 128 + signal
    std::string sortie;
    std::string erreurs;
};

// Runs `programme` in the folder `dossier` (the current one when empty). When `signal` is not 0,
// it is sent to the program once its standard output holds `attente`.
Resultat lance(const std::string& programme, const std::vector<std::string>& arguments,
               const std::string& entree = {}, const std::string& dossier = {}, int signal = 0,
               const std::string& attente = {});
