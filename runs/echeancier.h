// The schedule of a run: tick k is due at start + k × period (k from 1), whenever the ticks
// before it ran. A tick that comes late is recorded when it runs, with its true time; deadlines
// that went by before it ran are skipped, not caught up in a burst, and counted. The measurement
// window arms a single-shot timer for `prochaine()`; the command-line companion sleeps until it.
#pragma once

#include "mesure.h"

#include <chrono>
#include <cstdint>

class Echeancier {
public:
    Echeancier() = default;
    Echeancier(Horloge::time_point debut, std::chrono::milliseconds periode);

    // The deadline the next tick is due at.
    Horloge::time_point prochaine() const { return echeance(rang); }
    // A tick runs at `maintenant`: it stands for the latest deadline gone by then (the next one
    // when it comes early), and the deadlines between are skipped. Answers how many were skipped
    // by this tick.
    std::uint64_t tick(Horloge::time_point maintenant);

    // The deadline the last tick stood for (the start before the first tick).
    Horloge::time_point derniere() const { return echeance(rang - 1); }
    // Deadlines skipped since the start.
    std::uint64_t sautees() const { return nsautees; }
    // The rank of the next deadline (1 for the first).
    std::uint64_t prochainrang() const { return rang; }

    // Whole milliseconds from `maintenant` to the next deadline, rounded down; 0 when the
    // deadline went by. A timer armed with it fires up to a millisecond early, and the tick
    // waits out the rest. Rounded up, the wait made ticks late by half a millisecond on average
    // (at a 1 ms period, a skipped deadline in ten); rounded to the nearest, a tick could still
    // come a whole millisecond late: an event loop rounds each of its own waits up to a whole
    // millisecond, and every other wake-up (a repaint's, another timer's) rounds it again.
    int attente(Horloge::time_point maintenant) const;

private:
    Horloge::time_point echeance(std::uint64_t k) const {
        return debut + periode * static_cast<std::int64_t>(k);
    }

    Horloge::time_point debut{};
    std::chrono::milliseconds periode{1000};
    std::uint64_t rang = 1;
    std::uint64_t nsautees = 0;
};
