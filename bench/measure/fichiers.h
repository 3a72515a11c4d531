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
// drawn in file order.
enum class Forme { virgule, pointvirgule, blancs, dates, allerretour };

inline std::string fichier(Forme forme) {
    static const char* const noms[] = {"virgule.csv", "pointvirgule.csv", "blancs.txt", "dates.csv",
                                       "allerretour.csv"};
    const auto chemin = dossier / noms[static_cast<int>(forme)];
    if (!std::filesystem::exists(chemin)) {
        std::filesystem::create_directories(dossier);
        std::string s;
        s.reserve(50u << 20);
        const char sep = forme == Forme::pointvirgule ? ';' : forme == Forme::blancs ? ' ' : ',';
        for (int i = 0; i < 1'000'000; ++i) {
            const int k = forme == Forme::allerretour && i >= 500'000 ? 999'999 - i : i;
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
                                "\r\n";
            if (forme == Forme::pointvirgule)
                for (char& c : ligne)
                    if (c == '.') c = ',';
            s += ligne;
        }
        std::ofstream(chemin, std::ios::binary) << s;
    }
    return chemin.string();
}

} // namespace bench
