// A run's progress line: points recorded of nbmax, elapsed time, the set interval and the mean
// actual one, the ticks that came late, the deadlines skipped, and the last tick's fault. Fed with
// each tick's time; holds a few numbers only, whatever the length of the run.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

// The language texts of the line (see `Progression::texte`).
struct Modelesprogression {
    std::string_view ligne;  // %1 points, %2 nbmax, %3 elapsed, %4 set interval, %5 mean
    std::string_view retard; // %1 ticks late
    std::string_view faute;  // %1 the fault's text
    std::string_view saut{}; // %1 deadlines skipped (echeancier.h); not shown when empty
};

class Progression {
public:
    // The clock of a run's ticks (Horloge of runs/mesure.h).
    using Horloge = std::chrono::steady_clock;

    static constexpr std::size_t sansborne = std::numeric_limits<std::size_t>::max();

    // A run started at `debut`, one tick every `intervalle` seconds, ending at `nbmax` rows
    // (sansborne: no bound).
    void demarre(Horloge::time_point debut, double intervalle, std::size_t nbmax);
    // A tick at `maintenant`, whether it recorded or failed. It is late when it came more than
    // half an interval after the tick before it (or the start). `sautees`: the deadlines of the
    // run's schedule that went by before it ran (Echeancier::tick).
    void tick(Horloge::time_point maintenant, std::uint64_t sautees = 0);

    std::size_t ticks() const { return nticks; }
    std::size_t retards() const { return nretards; }
    std::uint64_t sautees() const { return nsautees; }
    // Seconds from the start to the last tick.
    double ecoule() const;
    // The mean time between ticks in seconds (0 before the first).
    double moyen() const;

    // Writes the line into `sortie` (emptied first; its storage is reused): `m.ligne` with the
    // recorded `points`, nbmax ("∞" without a bound), the elapsed time (m:ss, or h:mm:ss from an
    // hour), the set interval and the mean one with 3 decimals, both with `decimale` as decimal
    // mark ("-" for the mean before the first tick); then " · " and `m.retard` when ticks came
    // late, " · " and `m.saut` when deadlines were skipped, and " · " and `m.faute` when `faute`
    // is not empty.
    void texte(std::string& sortie, const Modelesprogression& m, std::size_t points,
               std::string_view faute, char decimale) const;

private:
    Horloge::time_point debut{}, dernier{};
    double intervalle = 1;
    std::size_t nbmax = sansborne;
    std::size_t nticks = 0, nretards = 0;
    std::uint64_t nsautees = 0;
};

// The elapsed time as the line writes it: "0:07", "12:30", "1:02:03". Appends to `sortie`.
void ajouteduree(std::string& sortie, double secondes);
