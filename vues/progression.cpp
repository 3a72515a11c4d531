/*
 * Counts a run's ticks and writes its state as one line. demarre resets the counters, tick adds to
 * them, and texte only reads them, so demarre must come before each run or the previous figures
 * carry on. Numbers are formatted into Tampon buffers on the stack and reach ajoutemodele as
 * views.
 */
#include "progression.h"

#include "modele.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>

namespace {

using Tampon = std::array<char, 48>;

std::string_view vue(const Tampon& t, const char* fin) {
    return {t.data(), static_cast<std::size_t>(fin - t.data())};
}

std::string_view entier(Tampon& t, std::size_t n) {
    return vue(t, std::to_chars(t.data(), t.data() + t.size(), n).ptr);
}

// `valeur` in fixed notation, with `decimales` decimals or (below 0) as few as read back the
// same, and `decimale` as decimal mark.
std::string_view decimal(Tampon& t, double valeur, int decimales, char decimale) {
    const auto r = decimales < 0 ? std::to_chars(t.data(), t.data() + t.size(), valeur,
                                                 std::chars_format::fixed)
                                 : std::to_chars(t.data(), t.data() + t.size(), valeur,
                                                 std::chars_format::fixed, decimales);
    // Fixed notation of a huge value (1e60 has 61 digits) does not fit the 48 characters; the
    // literal stands in for the unfinished buffer.
    if (r.ec != std::errc{}) return "?";
    for (char* c = t.data(); c != r.ptr; ++c)
        if (*c == '.') *c = decimale;
    return vue(t, r.ptr);
}

// The elapsed time: "0:07", "12:30", "1:02:03".
std::string_view duree(Tampon& t, double secondes) {
    // NaN, infinities and negative times count as 0, and the cap keeps the cast within long long.
    const long long s = std::isfinite(secondes) && secondes > 0
                            ? static_cast<long long>(std::min(std::floor(secondes), 9e15))
                            : 0;
    // 3723 s gives 1, 2 and 3, written "1:02:03"; 750 s gives 0, 12 and 30, written "12:30".
    const long long heures = s / 3600, minutes = s / 60 % 60, reste = s % 60;
    char* c = std::to_chars(t.data(), t.data() + 24, heures > 0 ? heures : minutes).ptr;
    if (heures > 0) {
        *c++ = ':';
        *c++ = static_cast<char>('0' + minutes / 10);
        *c++ = static_cast<char>('0' + minutes % 10);
    }
    *c++ = ':';
    *c++ = static_cast<char>('0' + reste / 10);
    *c++ = static_cast<char>('0' + reste % 10);
    return vue(t, c);
}

constexpr std::string_view point = " \xC2\xB7 "; // " · "

} // namespace

void Progression::demarre(Horloge::time_point d, double i, std::size_t n) {
    // `dernier` starts at the start time, so the first tick's gap is measured from there.
    debut = dernier = d;
    intervalle = i;
    nbmax = n;
    nticks = nretards = 0;
    nsautees = 0;
}

void Progression::tick(Horloge::time_point maintenant, std::uint64_t sautees) {
    nsautees += sautees;
    const std::chrono::duration<double> ecart = maintenant - dernier;
    // With an interval of 2 s, a gap of 3.5 s is late and one of exactly 3 s is not. The gap runs
    // from the previous tick, so one delay does not make the ticks after it late.
    if (ecart.count() > 1.5 * intervalle) ++nretards;
    dernier = maintenant;
    ++nticks;
}

double Progression::ecoule() const {
    return std::chrono::duration<double>(dernier - debut).count();
}

double Progression::moyen() const {
    // Ticks at 1, 2 and 6 s after the start give 6 / 3 = 2 s.
    return nticks == 0 ? 0 : ecoule() / static_cast<double>(nticks);
}

void ajouteduree(std::string& sortie, double secondes) {
    Tampon t;
    sortie += duree(t, secondes);
}

void Progression::texte(std::string& sortie, const Modelesprogression& m, std::size_t points,
                        std::string_view faute, char decimale) const {
    sortie.clear();
    // One buffer per value: the views all point into them until ajoutemodele has run, so sharing
    // one would overwrite an earlier value.
    Tampon tpoints, tnbmax, tduree, tintervalle, tmoyen, tretards, tsautees;
    ajoutemodele(sortie, m.ligne,
                 {entier(tpoints, points),
                  nbmax == sansborne ? std::string_view("\xE2\x88\x9E") : entier(tnbmax, nbmax),
                  duree(tduree, ecoule()), decimal(tintervalle, intervalle, -1, decimale),
                  nticks == 0 ? std::string_view("-") : decimal(tmoyen, moyen(), 3, decimale)});
    if (nretards > 0) {
        sortie += point;
        ajoutemodele(sortie, m.retard, {entier(tretards, nretards)});
    }
    if (nsautees > 0 && !m.saut.empty()) {
        sortie += point;
        ajoutemodele(sortie, m.saut, {entier(tsautees, static_cast<std::size_t>(nsautees))});
    }
    if (!faute.empty()) {
        sortie += point;
        ajoutemodele(sortie, m.faute, {faute});
    }
}
