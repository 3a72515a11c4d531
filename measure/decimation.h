// What the chart draws of a large series, without Qt: the data is never decimated (the readout,
// the exports and the analysis read every point); only the lines handed to the painter are.
//
// - A series whose x never goes back (a graph) is drawn as its min/max envelope: for each pixel
//   column, its first point, its lowest and highest values and its last point. Block summaries
//   (the lowest and highest value of every `bloc` points) make this cost a few hundred reads a
//   column, whatever the number of points, so that a chart of 10 million points zooms and pans
//   at once.
// - A series drawn in file order (a curve: x goes back) is decimated along its path, never by
//   pixel column, which would join points that are far apart in the file: a run of consecutive
//   points within one pixel column becomes its first, lowest, highest and last points, in the
//   order they come; then a run within one pixel row likewise (lowest and highest x). Each
//   dropped point lies between kept ones within its pixel column or row, so every turn of the
//   path that shows at a pixel is kept, and the points never change order.
#pragma once

#include <cstddef>
#include <vector>

struct Pointtrace {
    double x, y;
};

// The envelope's block summaries of a graph's values, kept up to date as points are appended
// (a run's ticks) and built again when the data changed otherwise: a change is told by the
// store, the count of points and the first and last points seen (the window only appends to a
// graph or sets its data whole).
class Enveloppe {
public:
    static constexpr std::size_t bloc = 64;

    // Takes in `n` points: x at cles[i * pas], y at valeurs[i * pas], x never going back.
    // Answers false when the envelope cannot stand for them (a value that is not a number: its
    // gap in the line would be lost), and the caller draws every point.
    bool prepare(const double* cles, const double* valeurs, std::size_t pas, std::size_t n);

    // The envelope of the points [debut, fin) of what `prepare` took, into `sortie` (in data
    // units, in order): pixel column c holds the x from x0 + c / parpixel up to (excluding)
    // x0 + (c + 1) / parpixel (`parpixel`: pixels per unit of x, > 0). The lowest and highest
    // points of a column take the x of its first point.
    void colonnes(std::size_t debut, std::size_t fin, double x0, double parpixel,
                  std::vector<Pointtrace>& sortie) const;

private:
    void construit(std::size_t depuis);

    const double* cles = nullptr;
    const double* valeurs = nullptr;
    std::size_t pas = 1;
    std::size_t n = 0;
    Pointtrace premier{}, dernier{}; // to tell an append from another change
    std::vector<double> bas, haut;   // per block
    std::vector<char> trous;         // per block: holds a value that is not a number
    std::size_t blocstrous = 0;
};

// Decimation along a path in pixels. Points go in in file order; a point whose x or y is not a
// number breaks the line and goes through as it is.
class Decimeurchemin {
public:
    explicit Decimeurchemin(std::vector<Pointtrace>& sortie) : sortie(sortie) {}
    void ajoute(Pointtrace p);
    // The last run goes out.
    void termine();

private:
    struct Course {
        bool ouverte = false;
        double bord0 = 0, bord1 = 0; // the pixel column (or row) of the run
        double autrebas = 0, autrehaut = 0;
        Pointtrace premier{}, dernier{}, bas{}, haut{};
        std::size_t ibas = 0, ihaut = 0, nombre = 0;
    };
    // axe 0: runs within a pixel column (y extremes), 1: within a pixel row (x extremes).
    template <int axe> void etape(Pointtrace p);
    template <int axe> void vide();
    template <int axe> void emet(Pointtrace p);

    std::vector<Pointtrace>& sortie;
    Course courses[2];
};

// The whole path at once: `points` in pixels, in file order.
std::vector<Pointtrace> decimechemin(const std::vector<Pointtrace>& points);
