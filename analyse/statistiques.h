// Statistics over a range, the slope at a point, and the series derived from a series
// (derivative, cumulative integral, smoothing). Points that are not numbers are left out and
// counted; the derived series keep the x of their points, and handle the ends of the series
// explicitly, never by dropping points or inventing values.
#pragma once

#include "mesures.h"

#include <cstddef>
#include <vector>

namespace analyse {

struct Statistiques {
    std::size_t n = 0;       // points in the range
    std::size_t ecartes = 0; // points left out for not being numbers
    double min = 0, max = 0, moyenne = 0;
    double ecarttype = 0;        // sample standard deviation (n - 1); NaN for one point
    double aire = 0;             // trapezoids between consecutive points as recorded, signed
    double dx = 0, dy = 0;       // last point minus first, as recorded
    double pente = 0;            // of the least-squares line; NaN when all x are equal
    double incertitudepente = 0; // its standard uncertainty; NaN for fewer than 3 points
};

// Throws Erreurcodee<std::runtime_error> when no point is in the range.
Statistiques statistiques(const Mesures& mesures, const Plage& plage = {});

struct Penteenpoint {
    double pente = 0, incertitude = 0;
    std::size_t k = 0; // points of the local fit
};

// The derivative at x0 from a least-squares fit of the k nearest points (k odd, at least 3): a
// parabola for k >= 5, a straight line for k = 3, in x - x0, the uncertainty from its
// covariance scaled by the residual variance (k - 3, or k - 2, degrees of freedom). Throws
// Erreurcodee<std::invalid_argument> for an even or too small k, Erreurcodee<std::runtime_error>
// for fewer than k points or k points whose x do not determine the fit.
Penteenpoint penteen(const Mesures& mesures, double x0, std::size_t k = 5);

struct Seriederivee {
    std::vector<double> x, y;
    std::size_t ecartes = 0; // points of the series left out for not being numbers
};

// Each throws Erreurcodee<std::runtime_error> when x does not increase strictly (the integral:
// when it goes back), or for fewer points than it needs, and Erreurcodee<std::invalid_argument>
// for a window k that is not odd and at least 3.

// Derivative by central differences on the actual spacing (three points, exact for a parabola),
// one-sided three-point differences at the two ends; two points give their slope to both.
Seriederivee derivee(const Mesures& mesures);
// Derivative from a parabola fitted over the k points around each point; at the ends the window
// keeps its k points and is moved inside the series.
Seriederivee deriveelocale(const Mesures& mesures, std::size_t k);
// Cumulative integral by trapezoids, 0 at the first point.
Seriederivee integrale(const Mesures& mesures);
// Mean of the k points around each point; near the ends the window shrinks symmetrically (to the
// point itself at the end points), so that the smoothing never shifts the curve.
Seriederivee moyenneglissante(const Mesures& mesures, std::size_t k);
// Savitzky-Golay of order 2: the value at each point of a parabola fitted over the k points
// around it, in x (uneven spacing is taken as it is); windows shrink at the ends as above.
Seriederivee savitzkygolay(const Mesures& mesures, std::size_t k);

} // namespace analyse
