#include "instrument.h"

#include "nombres.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>

namespace instrument {

std::mutex& demarrage() {
    static std::mutex m;
    return m;
}

const char* repond(Base& e, std::string texte) {
    e.tampon = std::move(texte);
    return e.tampon.c_str();
}

std::string nettoie(std::string_view s) {
    const std::size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string_view::npos) return {};
    return std::string(s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1));
}

bool lignesconfiguration(const std::string& nom, std::vector<std::string>& lignes) {
    lignes.clear();
    std::string dossier;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        dossier = x;
    else if (const char* h = std::getenv("HOME"))
        dossier = std::string(h) + "/.config";
    for (const std::string& f : {nom, dossier + "/tavrilog/" + nom}) {
        std::ifstream fichier(f);
        if (!fichier) continue;
        for (std::string ligne; std::getline(fichier, ligne);)
            lignes.push_back(nettoie(ligne));
        return true;
    }
    return false;
}

std::string nombre(long long n) {
    char t[24];
    const auto r = std::to_chars(t, t + sizeof t, n);
    return std::string(t, r.ptr);
}

std::string textevaleur(double valeur) {
    return ::textevaleur(valeur);
}

int32_t voiede(double voie) {
    return std::isfinite(voie) && std::fabs(voie) < 1e9 ? static_cast<int32_t>(std::lround(voie))
                                                        : -1;
}

int32_t entier16(double valeur) {
    if (std::isnan(valeur)) return -777;
    return static_cast<int32_t>(std::lround(std::fmax(-32768.0, std::fmin(32767.0, valeur))));
}

} // namespace instrument
