// The command-line walk. The first byte chooses which default files the working folder holds
// (a file, a folder of that name, or nothing); the rest, split at NUL bytes, is the argument
// list. The walk answers the ".lng" and ".cfg" arguments in order, then the default files.
#include "dossier.h"
#include "uconfig.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string dossier;

// Puts `nom` in the folder as nothing (0), a file (1) or a folder (2).
void prepare(const char* nom, int forme) {
    const std::string chemin = dossier + "/" + nom;
    ::unlink(chemin.c_str());
    ::rmdir(chemin.c_str());
    if (forme == 1) {
        std::FILE* f = std::fopen(chemin.c_str(), "wb");
        if (!f) std::abort();
        std::fclose(f);
    } else if (forme == 2) {
        if (::mkdir(chemin.c_str(), 0700) != 0) std::abort();
    }
}

void nettoie() {
    prepare("tavrilog.cfg", 0);
    prepare("tavrilog.lng", 0);
    ::rmdir(dossier.c_str());
}

// Extension in upper case after the last '.', empty when a separator follows that '.'.
std::string extension(std::string_view chemin) {
    const std::size_t point = chemin.rfind('.');
    if (point == std::string_view::npos) return {};
    std::string e(chemin.substr(point));
    for (char& c : e) {
        if (c == '/' || c == '\\' || c == ':') return {};
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return e;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    dossier = essai::creedossier("tavri-fuzz").string();
    std::atexit(nettoie);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* octets, std::size_t taille) {
    const int formes = taille ? octets[0] : 0;
    prepare("tavrilog.cfg", formes % 3);
    prepare("tavrilog.lng", formes / 3 % 3);

    std::vector<std::string> arguments;
    if (taille > 1) {
        const std::string_view reste(reinterpret_cast<const char*>(octets) + 1, taille - 1);
        std::size_t debut = 0;
        while (true) {
            const std::size_t fin = reste.find('\0', debut);
            arguments.emplace_back(reste.substr(debut, fin - debut));
            if (fin == std::string_view::npos) break;
            debut = fin + 1;
        }
    }

    std::vector<Fichierdemarrage> attendus;
    for (const std::string& a : arguments) {
        if (extension(a) == ".LNG") attendus.push_back({a, Genrefichier::langue});
        if (extension(a) == ".CFG") attendus.push_back({a, Genrefichier::config});
    }
    if (formes % 3 == 1) attendus.push_back({dossier + "/tavrilog.cfg", Genrefichier::config});
    if (formes / 3 % 3 == 1) attendus.push_back({dossier + "/tavrilog.lng", Genrefichier::langue});

    if (fichiersdemarrage(arguments, dossier) != attendus) std::abort();
    return 0;
}
