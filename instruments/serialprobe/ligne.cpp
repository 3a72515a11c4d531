#include "ligne.h"

#include <charconv>
#include <cmath>

namespace serie {

namespace {

bool blanc(char c) {
    // A tab needs no test here: a line that holds one is separated on it.
    return c == ' ';
}

// A number of a field: an optional sign, digits with '.' (or the decimal comma, already made a
// '.') as the decimal mark, an optional exponent; finite.
bool lisnombre(std::string_view t, double& valeur) {
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty() || t.front() == '+') return false;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), valeur);
    // The whole text must be used, so "12V" is refused; from_chars() also accepts "inf" and "nan",
    // which isfinite() turns away.
    return r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(valeur);
}

// "nan", "inf" or "infinity" in any case, with a sign or not.
bool nonfini(std::string_view t) {
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) t.remove_prefix(1);
    std::string m;
    for (char c : t)
        m += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return m == "nan" || m == "inf" || m == "infinity";
}

// Whether `t` is text: UTF-8 without control bytes (a tab aside). Noise on a line is not.
bool texte(std::string_view t) {
    for (std::size_t i = 0; i < t.size();) {
        const auto c = static_cast<unsigned char>(t[i]);
        std::size_t suite = 0;
        if (c < 0x80) {
            if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
        } else if (c >= 0xC2 && c <= 0xDF) {
            suite = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            suite = 2;
        } else if (c >= 0xF0 && c <= 0xF4) {
            suite = 3;
        } else {
            return false;
        }
        if (i + suite >= t.size()) return false;
        for (std::size_t k = 1; k <= suite; ++k)
            if ((static_cast<unsigned char>(t[i + k]) & 0xC0) != 0x80) return false;
        i += suite + 1;
    }
    return true;
}

} // namespace

bool decoupeligne(std::string_view ligne, std::vector<Champ>& champs) {
    champs.clear();
    const bool virgulesdecimales = ligne.find_first_of(";\t") != std::string_view::npos;
    const auto separe = [&](char c) {
        return virgulesdecimales ? c == ';' || c == '\t' : c == ',';
    };
    const auto echec = [&] {
        champs.clear();
        return false;
    };
    if (!texte(ligne)) return echec(); // noise
    std::string etiquette;             // a label standing alone, waiting for its number
    std::string nombre;
    int nombres = 0, illisibles = 0; // fields that are numbers or "nan"/"inf", other text
    for (std::size_t debut = 0;;) {
        std::size_t fin = debut;
        while (fin < ligne.size() && !separe(ligne[fin]))
            ++fin;
        const std::string_view morceau = ligne.substr(debut, fin - debut);
        bool rien = true;
        for (std::size_t i = 0; i < morceau.size();) {
            if (blanc(morceau[i])) {
                ++i;
                continue;
            }
            std::size_t f = i;
            while (f < morceau.size() && !blanc(morceau[f]))
                ++f;
            std::string_view champ = morceau.substr(i, f - i);
            i = f;
            rien = false;
            Champ c;
            const std::size_t marque = champ.find_first_of(":=");
            if (marque != std::string_view::npos) {
                if (!etiquette.empty() || marque == 0) return echec();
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
            nombre.assign(champ);
            if (virgulesdecimales)
                for (char& x : nombre)
                    if (x == ',') x = '.';
            if (lisnombre(nombre, c.valeur)) {
                ++nombres;
            } else {
                if (nonfini(champ))
                    ++nombres;
                else
                    ++illisibles;
                c.valeur = NAN;
                std::string_view t = champ.substr(0, champfautemax);
                // Not cut within a character.
                while (t.size() < champ.size() && !t.empty() &&
                       (static_cast<unsigned char>(champ[t.size()]) & 0xC0) == 0x80)
                    t.remove_suffix(1);
                c.faute.assign(t);
            }
            champs.push_back(std::move(c));
        }
        if (rien) {
            if (!etiquette.empty()) return echec();
            Champ c;
            c.vide = true;
            champs.push_back(std::move(c));
        }
        if (fin >= ligne.size()) break;
        debut = fin + 1;
    }
    if (!etiquette.empty()) return echec();
    // No reading, or a line of words with a number among them: no line of readings.
    if (nombres == 0 || illisibles >= nombres) return echec();
    while (!champs.empty() && champs.back().vide)
        champs.pop_back();
    return !champs.empty();
}

bool applique(std::vector<Voie>& voies, const std::vector<Champ>& champs,
              std::chrono::steady_clock::time_point quand) {
    // An unlabelled field never writes into a labelled channel: the whole line is refused.
    for (std::size_t i = 0; i < champs.size() && i < voies.size(); ++i)
        if (champs[i].etiquette.empty() && !voies[i].etiquette.empty()) return false;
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
            v.valeur = NAN;
            v.etiquette = c.etiquette;
            v.nom = c.etiquette.empty() ? "valeur " + std::to_string(n + 1) : c.etiquette;
            // A name is at least two characters: a one-letter label gets a blank after it.
            if (v.nom.size() < 2) v.nom += ' ';
            voies.push_back(std::move(v));
        }
        if (c.vide) continue;
        voies[n].valeur = c.valeur;
        voies[n].faute = c.faute;
        voies[n].quand = quand;
    }
    return true;
}

} // namespace serie
