// A temporary folder for a test, removed afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <stdlib.h>

class Dossier {
public:
    Dossier() {
        std::string modele = (std::filesystem::temp_directory_path() / "tavrilog-XXXXXX").string();
        chemin_ = mkdtemp(modele.data());
    }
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
