// The one temporary file of a fuzzing process: each input is written to it and handed to a
// reader by path, as the program hands it a file the user chose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace fuzz {

// The path, created once per process in $TMPDIR (or /tmp) and removed at exit.
inline const std::string& chemintemp() {
    static const std::string chemin = [] {
        const char* dossier = std::getenv("TMPDIR");
        std::string modele =
            std::string(dossier && *dossier ? dossier : "/tmp") + "/tavri-fuzz-XXXXXX";
        const int fd = ::mkstemp(modele.data());
        if (fd < 0) {
            std::perror("mkstemp");
            std::abort();
        }
        ::close(fd);
        return modele;
    }();
    static const bool nettoyage = [] {
        std::atexit([] { ::unlink(chemintemp().c_str()); });
        return true;
    }();
    (void)nettoyage;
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
