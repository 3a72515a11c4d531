// The recorded table of a measurement window: three series of points (time, value) in the order
// they were added, and the text exports built from it. No window needed.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct Point {
    double x;
    double y;
};

// A series of points in insertion order. Stored in fixed-size blocks: appending never moves or
// copies earlier points, and memory stays at 16 bytes per point plus one partly filled block.
// Keeps the bounds of its points up to date as they are added.
class Serie {
public:
    static constexpr std::size_t bitsbloc = 12;
    static constexpr std::size_t taillebloc = std::size_t{1} << bitsbloc;

    void ajoute(double x, double y);
    std::size_t taille() const { return n; }
    bool vide() const { return n == 0; }
    const Point& operator[](std::size_t i) const {
        return blocs[i >> bitsbloc][i & (taillebloc - 1)];
    }
    // Bounds of the points added so far (meaningless while empty).
    double xmin() const { return bxmin; }
    double xmax() const { return bxmax; }
    double ymin() const { return bymin; }
    double ymax() const { return bymax; }
    // Whether the x of every point is at least the x of the point before it.
    bool xcroissant() const { return croissant; }
    void efface();

private:
    std::vector<std::unique_ptr<Point[]>> blocs;
    std::size_t n = 0;
    double bxmin = 0, bxmax = 0, bymin = 0, bymax = 0;
    bool croissant = true;
};

// The three series of a window: CLSP, CLSA, CLSS. The table's rows run along CLSP.
struct Tableau {
    Serie clsp, clsa, clss;
};

// Which title lines an export starts with.
enum class Formetitres {
    aucune,
    pressepapier, // two lines: the window title; "t(s) " and the channel names
    fichier, // one line: driver title, "||t(s) ", axis titles, S's name||expression, window title
};

// The texts the title lines are made of, as the window holds them (bytes, written unchanged).
struct Entetes {
    std::string fenetre;     // the window title
    std::string titrepilote; // title of P's driver at the start of the run
    std::string nomvoieP, nomvoieA, nomvoieS;
    std::string axegauche;   // title of the left axis (the P column in files)
    std::string axedroit;    // title of the right-hand axis (the A column in files)
    std::string chfonctionS; // S's expression at the moment of the export
};

struct Optionsexport {
    char separateur = '\t'; // '\t', ',' or ';'
    char decimale = '.';    // '.' or ','
    Formetitres titres = Formetitres::aucune;
    bool avecA = false; // A in use at the moment of the export
    bool avecS = false; // S in use at the moment of the export
};

// Appends the exported table to `sortie`: the title lines, then one row per point of CLSP with the
// time, P's value and, for A and S in use, their values at the same index, each as a value text,
// every '.' of a row turned into ',' when the decimal mark is ','. Rows end with CR LF. A series
// shorter than CLSP gives an empty field (trailing empty fields are left out). Appends nothing at
// all when CLSP is empty.
void construittableau(std::string& sortie, const Tableau& tableau, const Optionsexport& options,
                      const Entetes& entetes);
std::string texteexport(const Tableau& tableau, const Optionsexport& options,
                        const Entetes& entetes);
