// The one temporary file of a fuzzing process: each input is written to it and handed to a
// reader by path, as the program hands it a file the user chose.
#pragma once

#include "dossier.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

// The path, in a folder of its own created once per process, both removed at exit.
inline const std::string& chemintemp() {
    static const essai::Dossier dossier("tavri-fuzz");
    static const std::string chemin = dossier.chemin("entree");
    return chemin;
}

// Replaces the temporary file's content with `taille` bytes at `octets`; answers its path.
inline const std::string& ecristemp(const std::uint8_t* octets, std::size_t taille) {
    const std::string& chemin = chemintemp();
    std::FILE* f = std::fopen(chemin.c_str(), "wb");
    if (!f || std::fwrite(octets, 1, taille, f) != taille || std::fclose(f) != 0) {
        std::perror(chemin.c_str());
        std::abort();
    }
    return chemin;
}

} // namespace fuzz
