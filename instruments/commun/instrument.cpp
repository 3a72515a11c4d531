/*
 * Builds the texts the instrument libraries answer, reads their configuration files and converts
 * channel numbers and readings. Text answers end in one of two buffers: repond() cuts a text and
 * keeps it in the state's tampon, under the lock its caller holds, while textepanne() fills a
 * static buffer of its own and needs no state. The remaining functions keep nothing between calls.
 */
#include "instrument.h"

#include "languesysteme.h"
#include "nombres.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>

namespace instrument {

bool francais() {
    // The program's own rule for the desktop's language: the texts are French unless English is
    // asked for before French (C, POSIX or nothing set asks for French).
    const std::vector<std::string> langues =
        languesdemandees([](const char* nom) { return std::getenv(nom); });
    return std::find(langues.begin(), langues.end(), "en") == langues.end();
}

std::string coupe(std::string texte, std::size_t max) {
    if (texte.size() <= max) return texte;
    const std::string points = "…";
    // The "…" takes three bytes in UTF-8, so a max of 10 keeps at most 7 bytes of text. texte[n]
    // is the first byte dropped: while it is a continuation byte, the cut would split a character.
    std::size_t n = max >= points.size() ? max - points.size() : 0;
    // Back to the start of a character: UTF-8 continuation bytes are 10xxxxxx.
    while (n > 0 && (static_cast<unsigned char>(texte[n]) & 0xC0) == 0x80)
        --n;
    texte.resize(n);
    return texte + (max >= points.size() ? points : "");
}

std::string joint(const std::vector<std::string>& parties, std::size_t max) {
    static const std::string separateur = " ; ", suite = " ; …";
    std::string t;
    for (std::size_t i = 0; i < parties.size(); ++i) {
        if (i == 0) {
            // With more parts to come, room for " ; …" (6 bytes) is set aside: the default 4095
            // leaves 4089 for the first part.
            t = coupe(parties[0], parties.size() > 1 ? max - std::min(max, suite.size()) : max);
            if (t.size() < parties[0].size()) return t + (parties.size() > 1 ? suite : "");
            continue;
        }
        const bool derniere = i + 1 == parties.size();
        // Each part but the last must leave room for the suffix, so that it still fits if the next
        // part does not.
        const std::size_t reserve = derniere ? 0 : suite.size();
        if (t.size() + separateur.size() + parties[i].size() + reserve > max) return t + suite;
        t += separateur;
        t += parties[i];
    }
    return t;
}

const char* repond(Base& e, std::string texte) {
    e.tampon = coupe(std::move(texte), textemax);
    return e.tampon.c_str();
}

const char* textepanne(const char* raison) {
    // Without allocating: it answers for a call that may have failed for want of memory.
    static char texte[512];
    std::size_t n = 0;
    for (const char* morceau :
         {tr(francais(), "panne du pilote : ", "driver failure: "), raison ? raison : "?"})
        for (; *morceau && n + 1 < sizeof texte; ++morceau)
            texte[n++] = *morceau;
    texte[n] = '\0';
    return texte;
}

std::string nettoie(std::string_view s) {
    const std::size_t a = s.find_first_not_of(" \t\r\n");
    // Past this test some character is not blank, so find_last_not_of() below cannot answer npos.
    if (a == std::string_view::npos) return {};
    return std::string(s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1));
}

bool lignesconfiguration(const std::string& nom, std::vector<std::string>& lignes) {
    lignes.clear();
    std::string dossier;
    // A relative value of the variable is ignored, as the desktop's base-directory rule says.
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/')
        dossier = x;
    else if (const char* h = std::getenv("HOME"))
        dossier = std::string(h) + "/.config";
    // The first file that opens is used alone; the two are never merged. Blank lines stay as empty
    // strings, so index i is line i + 1 of the file.
    for (const std::string& f : {nom, dossier + "/tavrilog/" + nom}) {
        std::ifstream fichier(f);
        if (!fichier) continue;
        for (std::string ligne; std::getline(fichier, ligne);)
            lignes.push_back(nettoie(ligne));
        return true;
    }
    return false;
}

std::vector<std::string> decoupe(const std::string& s, char separateur) {
    std::vector<std::string> parties;
    std::size_t debut = 0;
    // Empty parts are kept: "a,,b" gives "a", "", "b", and "a," gives "a", "".
    for (std::size_t p; (p = s.find(separateur, debut)) != std::string::npos; debut = p + 1)
        parties.push_back(s.substr(debut, p - debut));
    parties.push_back(s.substr(debut));
    return parties;
}

std::string nombre(long long n) {
    char t[24];
    const auto r = std::to_chars(t, t + sizeof t, n);
    return std::string(t, r.ptr);
}

std::string textevaleur(double valeur) {
    // The leading :: calls the global function; without it this one would call itself forever.
    return ::textevaleur(valeur);
}

std::string secondes(bool fr, Valeurs::Horloge::duration d) {
    const double s = std::chrono::duration<double>(d).count();
    char t[32];
    const auto r = std::to_chars(t, t + sizeof t, s, std::chars_format::fixed, 1);
    std::string texte(t, r.ptr);
    if (fr)
        for (char& c : texte)
            if (c == '.') c = ',';
    return texte;
}

std::string causevoie(bool fr, const std::string& nom, const Valeurs& valeurs, int32_t voie,
                      Valeurs::Horloge::time_point maintenant, const std::string& faute) {
    const auto age = valeurs.age(voie, maintenant);
    const std::string avant = nom + (fr ? " : " : ": ");
    // The order matters: lit() also answers NaN for a missing or stale value, so both are ruled
    // out before the fault is blamed.
    if (age < Valeurs::Horloge::duration::zero())
        return avant + tr(fr, "pas encore de valeur", "no value yet");
    if (age > valeurs.borne(voie))
        return avant + (fr ? "pas de valeur depuis " : "no value for ") + secondes(fr, age) + " s";
    if (!faute.empty() && std::isnan(valeurs.lit(voie, maintenant)))
        return avant + (fr ? "le capteur a répondu « " + faute + " »"
                           : "the sensor answered \"" + faute + "\"");
    return {};
}

int32_t voiede(double voie) {
    // Tested before lround(), whose result is unspecified for NaN or a value out of range; 1e9
    // fits in an int32_t. Thus 2.5 gives 3.
    return std::isfinite(voie) && std::fabs(voie) < 1e9 ? static_cast<int32_t>(std::lround(voie))
                                                        : -1;
}

int32_t entier16(double valeur) {
    // NaN goes first because fmin() and fmax() ignore it: it would come out as 32767. Infinities
    // and 40000 are held to the limits.
    if (std::isnan(valeur)) return -777;
    return static_cast<int32_t>(std::lround(std::fmax(-32768.0, std::fmin(32767.0, valeur))));
}

} // namespace instrument
