/*
 * Turns one line of text into fields, then brings a lasting list of channels up to date from them.
 * decoupeligne() refuses a line whole at the first bad field, so applique() is meant to receive
 * only complete lines. A field's index in `champs` carries its position from one to the other,
 * which is why empty fields are kept between others. Both work on the caller's vectors and take no
 * lock.
 */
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

} // namespace

bool decoupeligne(std::string_view ligne, std::vector<Champ>& champs) {
    champs.clear();
    // Decided on the whole line before any field is read, as a late ';' changes the commas before
    // it: "1,2 3;" gives 1.2 and 3, "1,2 3" gives 1, 2 and 3.
    const bool virgulesdecimales = ligne.find_first_of(";\t") != std::string_view::npos;
    const auto separe = [&](char c) {
        return virgulesdecimales ? c == ';' || c == '\t' : c == ',';
    };
    const auto echec = [&] {
        champs.clear();
        return false;
    };
    // It outlives the piece it was read in, so a number after a tab still gets the label: "temp:",
    // tab, "21.5" is one field.
    std::string etiquette; // a label standing alone, waiting for its number
    std::string nombre;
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
                // Refuses a second label while one still waits for its number ("a: b:3"), and an
                // empty label (":5").
                if (!etiquette.empty() || marque == 0) return echec();
                if (marque + 1 == champ.size()) {
                    etiquette = champ.substr(0, marque);
                    continue;
                }
                c.etiquette = champ.substr(0, marque);
                champ.remove_prefix(marque + 1);
            } else if (!etiquette.empty()) {
                c.etiquette = std::move(etiquette);
                // A moved-from string has no guaranteed content; the tests of `etiquette` need it
                // empty.
                etiquette.clear();
            }
            nombre.assign(champ);
            if (virgulesdecimales)
                for (char& x : nombre)
                    if (x == ',') x = '.';
            if (!lisnombre(nombre, c.valeur)) return echec();
            champs.push_back(std::move(c));
        }
        if (rien) {
            // A waiting label cannot take an empty field: "temp:,,5" is refused.
            if (!etiquette.empty()) return echec();
            Champ c;
            c.vide = true;
            champs.push_back(std::move(c));
        }
        // After a final separator, `debut` equals the line's size and one more turn adds an empty
        // field, which the trimming below removes.
        if (fin >= ligne.size()) break;
        debut = fin + 1;
    }
    if (!etiquette.empty()) return echec();
    while (!champs.empty() && champs.back().vide)
        champs.pop_back();
    return !champs.empty();
}

void applique(std::vector<Voie>& voies, const std::vector<Champ>& champs,
              std::chrono::steady_clock::time_point quand) {
    for (std::size_t i = 0; i < champs.size(); ++i) {
        const Champ& c = champs[i];
        // n equal to the list's size means that no channel was found, and is also the index a new
        // one gets.
        std::size_t n = voies.size();
        if (!c.etiquette.empty()) {
            for (std::size_t k = 0; k < voies.size(); ++k)
                if (voies[k].etiquette == c.etiquette) n = k;
        } else if (i < voies.size()) {
            // Position counts even for a channel that has a label: a bare "5" updates channel 0
            // whatever its label.
            n = i;
        }
        if (n == voies.size()) {
            Voie v;
            // NaN replaces the default 0, which would pass for a reading if an empty field made
            // the channel.
            v.valeur = NAN;
            v.etiquette = c.etiquette;
            v.nom = c.etiquette.empty() ? "valeur " + std::to_string(n + 1) : c.etiquette;
            // A name is at least two characters: a one-letter label gets a blank after it.
            if (v.nom.size() < 2) v.nom += ' ';
            voies.push_back(std::move(v));
        }
        // Leaves `quand` alone too, so the old value keeps its age; serialprobe publishes only the
        // channels stamped with the current line's time.
        if (c.vide) continue;
        voies[n].valeur = c.valeur;
        voies[n].quand = quand;
    }
}

} // namespace serie
