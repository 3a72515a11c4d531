// One tick of a measurement run as a step over the shared state: read the three devices once,
// evaluate the expressions of the devices in use, add the points, append the log line, drive the
// variable analog output. No window needed: the measurement window and the command-line
// companion run the same step.
#pragma once

#include "tableau.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

using Horloge = std::chrono::steady_clock;

// The state of one run.
struct Course {
    bool enmesure = false; // recording; "Stop !" sets it to false for good
    std::size_t nbmax = 0; // CLSP's count after which nothing more is recorded
    Horloge::time_point tdebut{};
};

// The longest interval between two ticks of a run, in seconds: its period in milliseconds must
// still fit the 32-bit period of a timer.
inline constexpr double intervallemax = 2147483;

// The period of a run's ticks for an interval of `intervalle` seconds: 1000 × intervalle
// milliseconds rounded to the nearest (halves to even), and at least 1 ms, so that a run never
// spins. Both the measurement window and the command-line companion start their runs with it.
// Throws std::invalid_argument when the interval is 0 or below, not a number, or above
// intervallemax.
std::chrono::milliseconds periodecourse(double intervalle);

// The stop count of a run from the setting nbmaxmesures: the whole count, none when negative.
std::size_t nbmaxde(int nbmaxmesures);

// Starts a run at `maintenant` with the current nbmaxmesures.
Course demarrecourse(Horloge::time_point maintenant);

// What one tick measured.
struct Mesure {
    double t = 0;                                     // seconds since the start of the run
    double xp = 0, xa = 0, xs = 0;                    // raw values, read once
    bool avecP = false, avecA = false, avecS = false; // devices in use
    double vP = 0, vA = 0, vS = 0;                    // their transformed values
};

// The measuring part of a tick: nothing when the run is not recording or CLSP already holds
// nbmax points (`pointsP`); otherwise reads the three raw values, substitutes them into the
// expressions of the devices in use and evaluates them. An evaluation fault is thrown before
// anything is recorded.
std::optional<Mesure> mesure(const Course& course, std::size_t pointsP,
                             Horloge::time_point maintenant);

// Adds the measurement's points to the series of the devices in use.
void ajoutemesure(Tableau& tableau, const Mesure& m);

// The log line: t with 3 decimals, then each value in use (P, A, S) with 5 decimals, each
// right-aligned in 10 characters and followed by ';', then CR LF.
std::string lignememo(const Mesure& m);

// The variable analog output: when SAV is in use, switched on (pecsav) and has a channel, writes
// calcule(f(xp, xa, xs, xt)) to that channel. Evaluation faults are thrown.
void ecritsav(double xp, double xa, double xs, double t);

// The title texts at the start of a run: for P in use, its channel name, its driver's title and
// the left axis "name||expression"; for A in use, its channel name and the right-hand axis
// "name||expression"; for S in use, its channel name. Texts of devices not in use stay as they are.
void entetesdecourse(Entetes& entetes);

// The log file of every run, in the working folder.
inline const std::string fichiermemo = "memo.txt";

// One whole tick: `mesure`; when it recorded, adds the points to `tableau`, calls `ajoutee` (the
// window mirrors the points in its chart), appends the log line to `journal`, then `ecritsav`.
// Answers whether it recorded. An evaluation fault leaves no point; a log failure is thrown
// after the points were added and skips ecritsav.
bool tickmesure(const Course& course, Tableau& tableau, Horloge::time_point maintenant,
                const std::string& journal = fichiermemo,
                const std::function<void(const Mesure&)>& ajoutee = {});
