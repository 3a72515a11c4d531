// One tick of a measurement run as a step over the driver slots: read the three devices once,
// evaluate the expressions of the devices in use, add the points, append the log line, drive the
// variable analog output. No window needed: the measurement window and the command-line
// companion run the same step. Each step takes the slots it reads; an overload over the global
// slots (P, A, S, SAV) serves the windows and the companion.
//
// A device without a value. A driver answers NaN when it has no current value (its device is
// silent, closed, gone, or its driver was not loaded). In such a tick every device in use whose
// expression needs that raw value (its own "xp" or another device's) keeps its `avecX` and gets
// `vX` = NaN (an expression that needs no missing value is evaluated as in any tick);
// it gets no point (`ajoutemesure`), its field of the log line is left blank (its width of
// spaces and its ';', so the layout stays), and the variable output is not written when its
// expression needs the missing value. The other devices in use get their points as in any tick.
// The fault is then thrown once, after the tick's points and log line are in, with the driver's
// own description of its state (or "driver not loaded"), for the window and the companion to
// show.
#pragma once

#include "tableau.h"
#include "uvariables.h"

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

// Starts a run at `maintenant` with the stop count `nbmaxmesures`; the overload takes the
// current setting.
Course demarrecourse(Horloge::time_point maintenant, int nbmaxmesures);
Course demarrecourse(Horloge::time_point maintenant);

// The slots a tick reads: the three measuring devices and the variable analog output.
struct Postes {
    const Tpilote& p;
    const Tpilote& a;
    const Tpilote& s;
    const Tpilote& sav;
};
// The global slots P, A, S and SAV.
Postes postesglobaux();

// What one tick measured.
struct Mesure {
    double t = 0;                                     // seconds since the start of the run
    double xp = 0, xa = 0, xs = 0;                    // raw values, read once
    bool avecP = false, avecA = false, avecS = false; // devices in use
    double vP = 0, vA = 0, vS = 0;                    // their transformed values; NaN for
                                                      // one without a value (see above)
};

// The measuring part of a tick: nothing when the run is not recording or CLSP already holds
// nbmax points (`pointsP`); otherwise reads the three raw values, substitutes them into the
// expressions of the devices in use and evaluates them. A device whose expression needs a raw
// value that is not a number gets NaN; any other evaluation fault is thrown before anything is
// recorded.
std::optional<Mesure> mesure(const Postes& postes, const Course& course, std::size_t pointsP,
                             Horloge::time_point maintenant);
std::optional<Mesure> mesure(const Course& course, std::size_t pointsP,
                             Horloge::time_point maintenant);

// Adds the measurement's points to the series of the devices in use, except NaN values.
void ajoutemesure(Tableau& tableau, const Mesure& m);

// The log line: t with 3 decimals, then each value in use (P, A, S) with 5 decimals, each
// right-aligned in 10 characters and followed by ';', then CR LF. A NaN value is 10 blanks and
// its ';'.
std::string lignememo(const Mesure& m);

// The variable analog output: when SAV is in use, switched on (pecsav) and has a channel, writes
// calcule(f(xp, xa, xs, xt)) to that channel. Evaluation faults are thrown (a raw value its
// expression needs that is not a number among them).
void ecritsav(const Tpilote& sav, double xp, double xa, double xs, double t);
void ecritsav(double xp, double xa, double xs, double t);

// The title texts at the start of a run: for P in use, its channel name, its driver's title and
// the left axis "name||expression"; for A in use, its channel name and the right-hand axis
// "name||expression"; for S in use, its channel name. Texts of devices not in use stay as they are.
void entetesdecourse(const Postes& postes, Entetes& entetes);
void entetesdecourse(Entetes& entetes);

// Throws the fault of a tick whose device `slot` (in use) answered no number: its driver's
// description of its state (etatvoie), or that its driver is not loaded.
[[noreturn]] void fautesansvaleur(const Tpilote& slot);

// A driver's description `detail` (parts joined by " ; ") with the parts about the channel `nom`
// ("temp : no value for 2.1 s") first, so that the cause of that channel leads; `detail` as it is
// when no part names it.
std::string etatvoie(const std::string& detail, const std::string& nom);

// The log file of every run, in the working folder.
inline const std::string fichiermemo = "memo.txt";

// One whole tick: `mesure`; when it recorded, adds the points to `tableau`, calls `ajoutee` (the
// window mirrors the points in its chart), appends the log line to `journal`, then `ecritsav`.
// Answers whether it recorded. An evaluation fault leaves no point; a log failure is thrown
// after the points were added and skips ecritsav. A device without a value is thrown last
// (fautesansvaleur), once the rest of the tick is recorded.
bool tickmesure(const Postes& postes, const Course& course, Tableau& tableau,
                Horloge::time_point maintenant, const std::string& journal = fichiermemo,
                const std::function<void(const Mesure&)>& ajoutee = {});
bool tickmesure(const Course& course, Tableau& tableau, Horloge::time_point maintenant,
                const std::string& journal = fichiermemo,
                const std::function<void(const Mesure&)>& ajoutee = {});
