// The point of a series nearest a place, for the readout under the chart's cursor. A series
// sorted by t is searched by bisection on t; a series whose t goes back (drawn in file order) is
// searched for the point nearest a screen position through an index kept beside it. Both read
// the points through an accessor, whatever holds them. No window needed.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace proche {

// No point: an empty series, or a place that is not a number.
inline constexpr std::size_t aucun = static_cast<std::size_t>(-1);

// Index of the point whose t is nearest `t` among `n` points sorted by t, `cle(i)` giving the t
// of point i. Of points at the same distance the earliest wins (the first of equal t too).
template <class Cle> std::size_t procheentri(std::size_t n, const Cle& cle, double t) {
    if (n == 0 || std::isnan(t)) return aucun;
    // The first index in [lo, hi) whose t is not below v.
    const auto premier = [&cle](double v, std::size_t lo, std::size_t hi) {
        while (lo < hi) {
            const std::size_t m = lo + (hi - lo) / 2;
            if (cle(m) < v)
                lo = m + 1;
            else
                hi = m;
        }
        return lo;
    };
    const std::size_t i = premier(t, 0, n);
    if (i == n) return premier(cle(n - 1), 0, n);
    if (i == 0) return 0;
    const double avant = cle(i - 1);
    if (t - avant <= cle(i) - t) return premier(avant, 0, i - 1);
    return i;
}

// An index of points in the plane for the point nearest a place, distances measured with a scale
// per axis (pixels per unit, so that "nearest" is nearest on the screen whatever the zoom). Holds
// a copy of the points in a k-d tree; points added after the tree was built wait in a short list
// that every search reads whole, and go into the tree when the list is full. Points whose x or y
// is not finite are never answered.
class Indexplan {
public:
    // Makes the index hold the first `n` points of a series, `point(i)` giving point i (any
    // value with members x and y). Points already held are kept and the new ones added; fewer
    // points than held means the series was replaced, and the index starts again.
    template <class Acces> void suit(std::size_t n, const Acces& point) {
        if (n < total) vide();
        for (std::size_t i = total; i < n; ++i) {
            const auto p = point(i);
            ajoute(p.x, p.y, i);
        }
        total = n;
        if (attente.size() > attentemax) reconstruit();
    }

    // Index of the held point nearest (x, y), the distance being
    // hypot((px - x) * ex, (py - y) * ey); of points at the same distance the earliest wins.
    // `aucun` when no point is held.
    std::size_t cherche(double x, double y, double ex, double ey) const;

    // How many points of the series the index follows (those it answers and those it skips).
    std::size_t taille() const { return total; }
    void vide();

    // Points waiting outside the tree at most; past this they are put into it.
    static constexpr std::size_t attentemax = 256;

private:
    struct Noeud {
        double c[2]; // x, y
        std::size_t rang;
    };
    struct Recherche;

    void ajoute(double x, double y, std::size_t rang);
    void reconstruit();
    void construit(std::size_t lo, std::size_t hi, int axe, std::size_t k);
    void descend(Recherche& r, std::size_t lo, std::size_t hi, int axe, std::size_t k) const;

    std::vector<Noeud> arbre; // k-d tree in place: the middle of each range splits it
    // The split values again, breadth first (node k's halves are 2k + 1 and 2k + 2): the way
    // down reads this short array rather than points spread over the whole tree.
    std::vector<double> coupes;
    std::vector<Noeud> attente; // added since the tree was built
    std::size_t total = 0;
};

} // namespace proche
