/*
 * Moves a run's schedule forward by rank, so lateness in one tick does not shift later deadlines.
 */
#include "echeancier.h"

#include <algorithm>
#include <climits>

Echeancier::Echeancier(Horloge::time_point d, std::chrono::milliseconds p)
    : debut(d), periode(std::max(p, std::chrono::milliseconds(1))) {}

// With a 100 ms period and rank 1, a tick at 350 ms is 250 late: 2 skipped, rank 4, next due at
// 400.
std::uint64_t Echeancier::tick(Horloge::time_point maintenant) {
    const Horloge::time_point due = prochaine();
    std::uint64_t sautes = 0;
    if (maintenant > due)
        sautes = static_cast<std::uint64_t>((maintenant - due) / periode); // whole periods late
    rang += sautes + 1;
    nsautees += sautes;
    return sautes;
}

int Echeancier::attente(Horloge::time_point maintenant) const {
    const Horloge::time_point due = prochaine();
    if (due <= maintenant) return 0;
    const auto ms = std::chrono::floor<std::chrono::milliseconds>(due - maintenant).count();
    return static_cast<int>(std::min<long long>(ms, INT_MAX));
}
