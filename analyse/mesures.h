// The points an analysis works on: a series as recorded, as two plain arrays of x and y, and the
// part of it between two x values. Points whose x or y is not a finite number (an imported row
// with an empty cell, a NaN) are left out and counted, never read as values.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace analyse {

// A series as recorded: x[i], y[i] for each point, in the order they were recorded (x may repeat
// or go back). The arrays stay the caller's; they must have the same length.
struct Mesures {
    std::span<const double> x, y;
};

// The part of a series an analysis takes: the points with `de` <= x <= `a` (either bound may be
// left open; the two may be given in either order).
struct Plage {
    std::optional<double> de, a;
};

// The points kept, in their recorded order, and how many were left out for not being numbers.
struct Points {
    std::vector<double> x, y;
    std::size_t ecartes = 0;
    std::size_t taille() const { return x.size(); }
};

// The finite points of `m` within `p`. Throws Erreurcodee<std::invalid_argument> when x and y
// differ in length.
Points retiens(const Mesures& m, const Plage& p = {});

// True when x rises strictly from each point to the next.
bool croissant(const Points& p);

} // namespace analyse
