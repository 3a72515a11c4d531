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

std::string textenombre(double valeur) {
    if (std::isnan(valeur)) return "NAN";
    if (std::isinf(valeur)) return valeur < 0 ? "-INF" : "INF";
    if (valeur == 0) return "0";
    char tampon[40];
    const auto r =
        std::to_chars(tampon, tampon + sizeof tampon, valeur, std::chars_format::scientific, 14);
    std::string_view sci(tampon, static_cast<std::size_t>(r.ptr - tampon));
    std::string s;
    if (sci.front() == '-') {
        s += '-';
        sci.remove_prefix(1);
    }
    const std::size_t e = sci.find('e');
    int exposant = 0;
    std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(),
                    exposant);
    std::string chiffres;
    for (std::size_t i = 0; i < e; ++i)
        if (sci[i] != '.') chiffres += sci[i];
    while (chiffres.size() > 1 && chiffres.back() == '0')
        chiffres.pop_back();
    const int n = static_cast<int>(chiffres.size());
    if (exposant >= -5 && exposant < 15) {
        if (exposant < 0) {
            s += "0.";
            s.append(static_cast<std::size_t>(-exposant - 1), '0');
            s += chiffres;
        } else if (n <= exposant + 1) {
            s += chiffres + std::string(static_cast<std::size_t>(exposant + 1 - n), '0');
        } else {
            s += chiffres.substr(0, static_cast<std::size_t>(exposant + 1)) + "." +
                 chiffres.substr(static_cast<std::size_t>(exposant + 1));
        }
    } else {
        // Appended piece by piece: GCC 12 at -O3 warns falsely on "E" + std::string.
        s += chiffres.substr(0, 1);
        if (n > 1) {
            s += '.';
            s += chiffres.substr(1);
        }
        s += 'E';
        s += std::to_string(exposant);
    }
    return s;
}

} // namespace serie
