/*
 * Turns the text of a run's journal back into a header and a list of ticks, then into the table,
 * titles and options an export needs. Lines are taken in order: the signature, the header up to
 * "points", then ticks mixed with title records. The header has to come first because its columns
 * decide how many fields a tick line must have. Damage in the text is not thrown but returned in
 * `faute`, beside whatever was read before it. The later functions work only from that result.
 */
#include "lecturejournal.h"

#include "ufichiers.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>

namespace {

// NaN stands for "no point": ajoutemesure skips such a value instead of adding it to a series.
constexpr double rien = std::numeric_limits<double>::quiet_NaN();

// One pass from left to right, so an escaped backslash followed by the letter n gives a backslash
// and an n, not a line end. A backslash that ends the text is kept as it is.
std::string desechappe(std::string_view v) {
    std::string s;
    s.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] != '\\' || i + 1 == v.size()) {
            s += v[i];
            continue;
        }
        const char c = v[++i];
        s += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return s;
}

// The whole text must be the number: "12x", an empty text and a value out of the type's range all
// answer false. After a false answer `n` may still have changed, as "12x" stores 12.
template <class N> bool litnombre(std::string_view t, N& n) {
    const auto r = std::from_chars(t.data(), t.data() + t.size(), n);
    return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

// One text field of the header or of a title record; false for an unknown key.
bool fixetexte(Entetejournal& e, std::string_view cle, std::string valeur) {
    // Paired by index with `noms` below: a new field goes at the same position in both arrays,
    // otherwise a value lands in the wrong field.
    std::string* const champs[] = {&e.heure,    &e.fenetre,     &e.axex,        &e.gauche,
                                   &e.droit,    &e.titrepilote, &e.nomvoieP,    &e.nomvoieA,
                                   &e.nomvoieS, &e.chfonctionP, &e.chfonctionA, &e.chfonctionS,
                                   &e.piloteP,  &e.piloteA,     &e.piloteS};
    static constexpr std::string_view noms[] = {
        "heure",       "fenetre",     "axex",     "gauche",   "droit",
        "titrepilote", "nomvoieP",    "nomvoieA", "nomvoieS", "chfonctionP",
        "chfonctionA", "chfonctionS", "piloteP",  "piloteA",  "piloteS"};
    for (std::size_t i = 0; i < std::size(noms); ++i)
        if (cle == noms[i]) {
            *champs[i] = std::move(valeur);
            return true;
        }
    return false;
}

// One header line; false when it is damaged (a known key with a value that cannot be read).
bool ligneentete(Entetejournal& e, std::string_view ligne) {
    // The first '=' splits the line, so a value may itself contain one: "fenetre=a=b" gives the
    // title "a=b".
    const std::size_t egal = ligne.find('=');
    if (egal == std::string_view::npos) return false;
    const std::string_view cle = ligne.substr(0, egal);
    const std::string_view valeur = ligne.substr(egal + 1);
    if (cle == "numero") return litnombre(valeur, e.numero);
    if (cle == "debut") return litnombre(valeur, e.debut);
    if (cle == "intervalle") return litnombre(valeur, e.intervalle);
    if (cle == "nbmax") return litnombre(valeur, e.nbmax);
    if (cle == "numvoieP") return litnombre(valeur, e.numvoieP);
    if (cle == "numvoieA") return litnombre(valeur, e.numvoieA);
    if (cle == "numvoieS") return litnombre(valeur, e.numvoieS);
    // The order of the letters has no effect, since lignetick always reads P, then A, then S. An
    // empty value is accepted and leaves ticks with t alone.
    if (cle == "colonnes") {
        if (valeur.find_first_not_of("PAS") != std::string_view::npos) return false;
        e.avecP = valeur.find('P') != std::string_view::npos;
        e.avecA = valeur.find('A') != std::string_view::npos;
        e.avecS = valeur.find('S') != std::string_view::npos;
        return true;
    }
    fixetexte(e, cle, desechappe(valeur)); // a key of a newer version is passed over
    return true;
}

// A value field: empty is no point.
bool litvaleur(std::string_view t, double& v) {
    if (t.empty()) {
        v = rien;
        return true;
    }
    return litnombre(t, v);
}

// One tick line for the columns of `e`.
bool lignetick(const Entetejournal& e, std::string_view ligne, Tickjournal& tick) {
    tick = {rien, rien, rien, rien};
    std::size_t debut = 0;
    const auto suivant = [&](std::string_view& champ) {
        // `debut` reaches size + 1 only once the last field is taken, which tells an empty last
        // field from no field at all. With P and A in use, "1.5;2;" (size 6) gives "1.5", "2" and,
        // from position 6, an empty field; `debut` is then 7.
        if (debut > ligne.size()) return false;
        const std::size_t fin = std::min(ligne.find(';', debut), ligne.size());
        champ = ligne.substr(debut, fin - debut);
        debut = fin + 1;
        return true;
    };
    std::string_view champ;
    // Unlike a device's value, t may be neither empty nor infinite nor NaN.
    if (!suivant(champ) || champ.empty() || !litnombre(champ, tick.t) || !std::isfinite(tick.t))
        return false;
    for (const auto& [avec, valeur] :
         {std::pair{e.avecP, &tick.vP}, {e.avecA, &tick.vA}, {e.avecS, &tick.vS}}) {
        if (!avec) continue;
        if (!suivant(champ) || !litvaleur(champ, *valeur)) return false;
    }
    // With P alone in use, "1.5;2;3" stops at 6 where 8 is needed, so the extra field makes the
    // line damaged.
    return debut == ligne.size() + 1; // no field more
}

Erreurmessage coupe(const std::string& chemin, std::size_t ligne) {
    const std::string n = std::to_string(ligne);
    return Erreurmessage("journal_coupe", {chemin, n},
                         "The run's journal \"" + chemin + "\" is damaged from its line " + n +
                             ": its points up to there are read");
}

} // namespace

Journallu lisjournal(std::string_view contenu, const std::string& chemin) {
    Journallu j;
    std::size_t numero = 0;
    bool dansentete = true;
    bool premiere = true;
    std::size_t debut = 0;
    while (debut < contenu.size()) {
        const std::size_t fin = contenu.find('\n', debut);
        ++numero;
        // A line without its end (a cut in the middle of a write) is not taken.
        if (fin == std::string_view::npos) {
            j.faute = coupe(chemin, numero);
            break;
        }
        const std::string_view ligne = contenu.substr(debut, fin - debut);
        debut = fin + 1;
        if (premiere) {
            premiere = false;
            int version = 0;
            // 17 is the length of the prefix with its space; what follows must be a whole number
            // of at least 1.
            if (!ligne.starts_with("tavrilog-journal ") || !litnombre(ligne.substr(17), version) ||
                version < 1) {
                j.faute = Erreurmessage("journal_entete", {chemin},
                                        "\"" + chemin + "\" is not a run's journal");
                return j;
            }
            // Reading goes on after this fault, and a later damaged line replaces it with its own.
            if (version > 1)
                j.faute = Erreurmessage(
                    "journal_version", {chemin, std::to_string(version)},
                    "The run's journal \"" + chemin + "\" was written by a newer version (" +
                        std::to_string(version) + "): what this version knows of it is read");
            continue;
        }
        if (dansentete) {
            if (ligne == "points") {
                dansentete = false;
                continue;
            }
            if (!ligneentete(j.entete, ligne)) {
                j.faute = Erreurmessage("journal_entete", {chemin},
                                        "The header of the run's journal \"" + chemin +
                                            "\" is damaged: its points cannot be read");
                return j;
            }
            continue;
        }
        // The last record of a title wins. One without '=' or with an unknown key is passed over
        // without a fault.
        if (!ligne.empty() && ligne.front() == '#') {
            const std::string_view record = ligne.substr(1);
            const std::size_t egal = record.find('=');
            if (egal != std::string_view::npos)
                fixetexte(j.entete, record.substr(0, egal), desechappe(record.substr(egal + 1)));
            continue;
        }
        Tickjournal tick;
        // Stops at the first bad tick: the ones before it stay in `ticks`, and nothing after it is
        // read.
        if (!lignetick(j.entete, ligne, tick)) {
            j.faute = coupe(chemin, numero);
            break;
        }
        j.ticks.push_back(tick);
    }
    // The text ended before "points", as an empty one does. A fault already set, such as a cut
    // inside the header, is more precise and is kept.
    if (dansentete && !j.faute)
        j.faute = Erreurmessage("journal_entete", {chemin},
                                "The header of the run's journal \"" + chemin +
                                    "\" is damaged: its points cannot be read");
    return j;
}

Journallu lisjournalfichier(const std::string& chemin) {
    // The cast comes before the shift because 4 << 30 does not fit a 32-bit int.
    return lisjournal(lisfichier(chemin, std::size_t{4} << 30), chemin);
}

void remplistableau(const Journallu& j, Tableau& tableau) {
    // Each tick's points as the run's tick added them (ajoutemesure): the journal's columns are
    // the devices in use, and a device without a value in a tick has no point in it.
    for (const Tickjournal& t : j.ticks) {
        Mesure m;
        m.t = t.t;
        // The flag stays true even when the tick has no P value: ajoutemesure then gives the
        // points of A and S no row, instead of treating the run as one without P.
        m.avecP = j.entete.avecP;
        m.avecA = j.entete.avecA;
        m.avecS = j.entete.avecS;
        m.vP = t.vP;
        m.vA = t.vA;
        m.vS = t.vS;
        ajoutemesure(tableau, m);
    }
}

// The titles already include the changes made during the run, since lisjournal writes each title
// record into the header.
Entetes entetesjournal(const Journallu& j) {
    const Entetejournal& e = j.entete;
    Entetes s;
    s.fenetre = e.fenetre;
    s.titrepilote = e.titrepilote;
    s.nomvoieP = e.nomvoieP;
    s.nomvoieA = e.nomvoieA;
    s.nomvoieS = e.nomvoieS;
    s.axegauche = e.gauche;
    s.axedroit = e.droit;
    s.chfonctionS = e.chfonctionS;
    return s;
}

Optionsexport optionsjournal(const Journallu& j, char separateur, char decimale,
                             Formetitres titres) {
    return Optionsexport{separateur, decimale, titres, j.entete.avecA, j.entete.avecS};
}

std::string textedebut(const Entetejournal& e) {
    // `debut` is in milliseconds and time_t in seconds; the division drops the fraction, so 1999
    // gives 1.
    const std::time_t secondes = static_cast<std::time_t>(e.debut / 1000);
    std::tm heure{};
    ::localtime_r(&secondes, &heure);
    char tampon[32];
    // strftime answers the number of characters written, which becomes the string's length.
    return std::string(tampon, std::strftime(tampon, sizeof tampon, "%Y-%m-%d %H:%M:%S", &heure));
}
