// The data files of the import benchmarks, written once into a folder of the temporary
// directory: a million rows of a time and three values each.
#pragma once

#include <charconv>
#include <filesystem>
#include <fstream>
#include <string>

namespace bench {

inline const std::filesystem::path dossier =
    std::filesystem::temp_directory_path() / "tavri_bench_repere";

// A number as the data files write it: six decimals, "." (the C numeric locale may be French).
inline std::string nombre(double v) {
    char t[64];
    const auto r = std::to_chars(t, t + sizeof t, v, std::chars_format::fixed, 6);
    return std::string(t, r.ptr);
}

// The files of the benchmarks, a million rows of a time and three values each: ',' with decimal
// points; ';' with decimal commas; columns separated by blanks; a first column of ISO date-times
// (a row every millisecond) and ','; ',' with t going up to 500 s and back down, a sweep that is
// drawn in file order; ',' with lines ending in CR alone, and in LF alone. Every row ends with
// CR LF but in the last two. `lignes` rows (ten million for the memory figures).
enum class Forme { virgule, pointvirgule, blancs, dates, allerretour, cr, lf };

inline std::string fichier(Forme forme, int lignes = 1'000'000) {
    static const char* const noms[] = {"virgule",     "pointvirgule", "blancs", "dates",
                                       "allerretour", "cr",           "lf"};
    static const char* const suffixes[] = {".csv", ".csv", ".txt", ".csv", ".csv", ".csv", ".csv"};
    const int f = static_cast<int>(forme);
    // By appends: GCC 12 at -O3 warns of an overlap in operator+ on a temporary.
    std::string nom = noms[f];
    if (lignes != 1'000'000) {
        nom += '_';
        nom += std::to_string(lignes);
    }
    nom += suffixes[f];
    const auto chemin = dossier / nom;
    if (!std::filesystem::exists(chemin)) {
        std::filesystem::create_directories(dossier);
        // Written under a temporary name: a run stopped half-way leaves no short file behind.
        const auto temporaire = chemin.string() + ".partiel";
        std::ofstream sortie(temporaire, std::ios::binary);
        std::string s;
        s.reserve(50u << 20);
        const char sep = forme == Forme::pointvirgule ? ';' : forme == Forme::blancs ? ' ' : ',';
        const char* const fin = forme == Forme::cr ? "\r" : forme == Forme::lf ? "\n" : "\r\n";
        const int moitie = lignes / 2;
        for (int i = 0; i < lignes; ++i) {
            const int k = forme == Forme::allerretour && i >= moitie ? lignes - 1 - i : i;
            std::string temps = nombre(k * 0.001);
            if (forme == Forme::dates) {
                // Leading zeros: the digits of 100 + n or 1000 + n after the first.
                const auto chiffres = [](int n, int base) {
                    return std::to_string(base + n).substr(1);
                };
                const int sec = i / 1000;
                temps = "2026-12-16 " + chiffres(10 + sec / 3600, 100) + ":" +
                        chiffres(sec / 60 % 60, 100) + ":" + chiffres(sec % 60, 100) + "." +
                        chiffres(i % 1000, 1000);
            }
            std::string ligne = temps + sep + nombre(1.0 + i % 997 * 0.0137) + sep +
                                nombre(-2.5 + i % 331 * 0.021) + sep + nombre(i % 13 * 10.125) +
                                fin;
            if (forme == Forme::pointvirgule)
                for (char& c : ligne)
                    if (c == '.') c = ',';
            s += ligne;
            if (s.size() > (48u << 20)) {
                sortie << s;
                s.clear();
            }
        }
        sortie << s;
        sortie.close();
        std::filesystem::rename(temporaire, chemin);
    }
    return chemin.string();
}

} // namespace bench
