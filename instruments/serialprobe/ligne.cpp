#include "ligne.h"

#include <charconv>
#include <cmath>

namespace serie {

namespace {

bool separateur(char c) {
    return c == ',' || c == ';' || c == '\t' || c == ' ';
}

bool lisnombre(std::string_view t, double& valeur) {
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty()) return false;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), valeur);
    return r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(valeur);
}

} // namespace

bool decoupeligne(std::string_view ligne, std::vector<Champ>& champs) {
    champs.clear();
    std::string etiquette; // a label standing alone, waiting for its number
    std::size_t i = 0;
    while (i < ligne.size()) {
        if (separateur(ligne[i])) {
            ++i;
            continue;
        }
        std::size_t fin = i;
        while (fin < ligne.size() && !separateur(ligne[fin]))
            ++fin;
        std::string_view champ = ligne.substr(i, fin - i);
        i = fin;
        Champ c;
        const std::size_t marque = champ.find_first_of(":=");
        if (marque != std::string_view::npos) {
            if (!etiquette.empty() || marque == 0) return champs.clear(), false;
            if (marque + 1 == champ.size()) {
                etiquette = champ.substr(0, marque);
                continue;
            }
            c.etiquette = champ.substr(0, marque);
            champ.remove_prefix(marque + 1);
        } else if (!etiquette.empty()) {
            c.etiquette = std::move(etiquette);
            etiquette.clear();
        }
        if (!lisnombre(champ, c.valeur)) return champs.clear(), false;
        champs.push_back(std::move(c));
    }
    if (!etiquette.empty()) champs.clear();
    return !champs.empty();
}

void applique(std::vector<Voie>& voies, const std::vector<Champ>& champs,
              std::chrono::steady_clock::time_point quand) {
    for (std::size_t i = 0; i < champs.size(); ++i) {
        const Champ& c = champs[i];
        std::size_t n = voies.size();
        if (!c.etiquette.empty()) {
            for (std::size_t k = 0; k < voies.size(); ++k)
                if (voies[k].etiquette == c.etiquette) n = k;
        } else if (i < voies.size()) {
            n = i;
        }
        if (n == voies.size()) {
            Voie v;
            v.etiquette = c.etiquette;
            v.nom = c.etiquette.empty() ? "valeur " + std::to_string(n + 1) : c.etiquette;
            // A name is at least two characters: a one-letter label gets a blank after it.
            if (v.nom.size() < 2) v.nom += ' ';
            voies.push_back(std::move(v));
        }
        voies[n].valeur = c.valeur;
        voies[n].quand = quand;
    }
}

} // namespace serie
