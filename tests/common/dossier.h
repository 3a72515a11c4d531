// A temporary folder for a test, a benchmark or a fuzz target, removed afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <stdlib.h>

namespace essai {

// Makes a new private folder "<prefixe>-XXXXXX" in $TMPDIR (else the system's temporary folder);
// aborts when it cannot, as nothing of a test would make sense without it.
inline std::filesystem::path creedossier(std::string_view prefixe = "tavrilog") {
    std::string modele =
        (std::filesystem::temp_directory_path() / (std::string(prefixe) + "-XXXXXX")).string();
    if (!::mkdtemp(modele.data())) ::abort();
    return modele;
}

class Dossier {
public:
    explicit Dossier(std::string_view prefixe = "tavrilog") : chemin_(creedossier(prefixe)) {}
    ~Dossier() {
        std::error_code e;
        std::filesystem::remove_all(chemin_, e);
    }
    Dossier(const Dossier&) = delete;
    Dossier& operator=(const Dossier&) = delete;

    std::string chemin(std::string_view nom) const { return (chemin_ / nom).string(); }
    std::string ecris(std::string_view nom, std::string_view contenu) const {
        std::ofstream(chemin(nom), std::ios::binary) << contenu;
        return chemin(nom);
    }
    std::string lis(std::string_view nom) const {
        std::ifstream f(chemin(nom), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    const std::filesystem::path& racine() const { return chemin_; }

private:
    std::filesystem::path chemin_;
};

} // namespace essai
