// The recorded table of a measurement window: three series of points (time, value) in the order
// they were added, and the text exports built from it. No window needed.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct Point {
    double x;
    double y;
};

// The bounds of a series' points as they are added, and whether x never went back.
struct Bornes {
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    double xdernier = 0; // the x of the last point
    bool croissant = true;
    // Takes a point in; `premier` for the first point of the series.
    void ajoute(double x, double y, bool premier) {
        if (premier) {
            xmin = xmax = x;
            ymin = ymax = y;
        } else {
            if (x < xdernier) croissant = false;
            if (x < xmin) xmin = x;
            if (x > xmax) xmax = x;
            if (y < ymin) ymin = y;
            if (y > ymax) ymax = y;
        }
        xdernier = x;
    }
};

// Points held outside a table (by a chart's own containers, say), read through this window on
// them so that the table and its exports need no second copy.
class Sourcepoints {
public:
    virtual ~Sourcepoints() = default;
    virtual std::size_t taille() const = 0;
    virtual Point point(std::size_t i) const = 0;
};

// Which row of its table each point of a series belongs to. A run gives every series in use one
// point per tick, so a point's row is its index, until a device has no value in some tick: then
// the points of A and S are given the row of P's point of the same tick, or none (`aucun`). An
// imported file's row may miss any of its values: the series of those columns then hold fewer
// points than the file has rows, and a point's row is the rank of its file row among those read.
// Holds nothing while every point's row is its index, so runs and files without gaps pay nothing.
class Rangs {
public:
    // The row of a point that belongs to no row of the table: a run's point of a tick in which P,
    // along whose points the rows run, had no value. Such a point is drawn, never exported.
    static constexpr std::size_t aucun = static_cast<std::size_t>(-1);

    // The series' point `point` (the next one added) comes from row `rang` (or `aucun`).
    void ajoute(std::size_t point, std::size_t rang) {
        if (liste.empty()) {
            if (point == rang) return;
            liste.reserve(point + 1);
            for (std::size_t i = 0; i < point; ++i)
                liste.push_back(i);
        }
        liste.push_back(rang);
    }
    // The row of point `point`.
    std::size_t operator()(std::size_t point) const {
        return point < liste.size() ? liste[point] : point;
    }
    void efface() { std::vector<std::size_t>().swap(liste); }

private:
    std::vector<std::size_t> liste;
};

// A series of points in insertion order. Stored in fixed-size blocks: appending never moves or
// copies earlier points, and memory stays at 16 bytes per point plus one partly filled block.
// Keeps the bounds of its points up to date as they are added.
//
// A series can instead show points held elsewhere (`montre`): an imported file's points go
// straight into the chart, and the table reads them there.
//
// Each series starts on a cache line of its own (two lines in all): a run or an import adds a
// point to the three series of a table in turn, and a series' count, bounds and blocks then share
// no line with its neighbour's.
class alignas(64) Serie {
public:
    static constexpr std::size_t bitsbloc = 12;
    static constexpr std::size_t taillebloc = std::size_t{1} << bitsbloc;

    void ajoute(double x, double y);
    // The same for a point of table row `rang` (an imported file's row).
    void ajoute(double x, double y, std::size_t rang) {
        rangs.ajoute(taille(), rang);
        ajoute(x, y);
    }
    // The table row of point `i`.
    std::size_t rang(std::size_t i) const { return rangs(i); }
    std::size_t taille() const { return source ? source->taille() : n; }
    bool vide() const { return taille() == 0; }
    // Point `i`, by value: a series shown from elsewhere makes it from its source.
    Point operator[](std::size_t i) const {
        if (source) return source->point(i);
        return blocs[i >> bitsbloc][i & (taillebloc - 1)];
    }
    // Bounds of the points added so far (meaningless while empty).
    double xmin() const { return bornes.xmin; }
    double xmax() const { return bornes.xmax; }
    double ymin() const { return bornes.ymin; }
    double ymax() const { return bornes.ymax; }
    // Whether the x of every point is at least the x of the point before it.
    bool xcroissant() const { return bornes.croissant; }
    void efface();
    // Drops the series' own points and shows those of `s` instead, whose bounds are `b` and whose
    // table rows are `r`. Adding a point afterwards first copies the shown points in.
    void montre(std::unique_ptr<const Sourcepoints> s, const Bornes& b, Rangs r = {});

private:
    std::vector<std::unique_ptr<Point[]>> blocs;
    std::size_t n = 0;
    Bornes bornes;
    Rangs rangs;
    std::unique_ptr<const Sourcepoints> source;
};

// Asks the system to back the whole 2 MiB pages within [debut, debut + octets) by huge pages
// when they are first written: fewer page faults for a large store filled at once. Does nothing
// where the system does not offer it.
void grandespages(void* debut, std::size_t octets);

// The three series of a window: CLSP, CLSA, CLSS. The table's rows are Serie::rang: a run's run
// along CLSP, an imported file's are its rows read.
struct Tableau {
    Serie clsp, clsa, clss;
};

// Calls `paire(i, j)` for each point `i` of `a` that belongs to a row, with `j` the point of `b`
// in the same row, or `Rangs::aucun` when `b` has none there. Both series' rows rise with their
// points (points of no row aside): one pass.
template <class F> void apparie(const Serie& a, const Serie& b, F&& paire) {
    std::size_t j = 0;
    for (std::size_t i = 0; i < a.taille(); ++i) {
        const std::size_t r = a.rang(i);
        if (r == Rangs::aucun) continue;
        while (j < b.taille() && (b.rang(j) < r || b.rang(j) == Rangs::aucun))
            ++j;
        paire(i, j < b.taille() && b.rang(j) == r ? j : Rangs::aucun);
    }
}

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
    std::string axegauche;     // title of the left axis (the P column in files)
    std::string axedroit;      // title of the right-hand axis (the A column in files)
    std::string chfonctionS;   // S's expression at the moment of the export
    bool avecfonctionS = true; // the file form writes S's name "||" its expression (a run's)
};

// The titles of a new measurement window, before a run or an import names its axes: its window
// title, the x axis and the left and right-hand axes.
namespace titresdepart {
inline constexpr std::string_view fenetre = "Frepere";
inline constexpr std::string_view axex = "axe x";
inline constexpr std::string_view gauche = "axe gauche";
inline constexpr std::string_view droit = "axe droit";
} // namespace titresdepart

// The title texts of a new window (titresdepart), the rest empty.
Entetes entetesdepart();

struct Optionsexport {
    char separateur = '\t'; // '\t', ',' or ';'
    char decimale = '.';    // '.' or ','
    Formetitres titres = Formetitres::aucune;
    bool avecA = false; // A in use at the moment of the export
    bool avecS = false; // S in use at the moment of the export
    // The rows are an imported file's, which may lack P's value (colonnesimport); else a run's,
    // which are P's points.
    bool rangsfichier = false;
};

// Whether the export of `tableau` with `options` has a row: P has a point that belongs to a row,
// or, for a file's rows, A or S in use has one.
bool arangs(const Tableau& tableau, const Optionsexport& options);

// Appends the exported table to `sortie`: the title lines, then one row per point of P (per table
// row that P, or A or S in use, has a point in, for a file's rows) with the time, P's value and,
// for A and S in use, their values of the same table row (Serie::rang), each as a value text,
// every '.' of a row turned into ',' when the decimal mark is ','. Rows end with CR LF. A series
// with no point in a row gives an empty field (trailing empty fields are left out). Appends
// nothing at all when there is no row (arangs).
void construittableau(std::string& sortie, const Tableau& tableau, const Optionsexport& options,
                      const Entetes& entetes);
std::string texteexport(const Tableau& tableau, const Optionsexport& options,
                        const Entetes& entetes);

// The same text handed to `morceau` in pieces of whole rows, in order, each as soon as it holds
// at least `taille` bytes (the last one less): the pieces joined are texteexport's text, and no
// more than one piece is held at a time. Hands out nothing when there is no row.
void exportparmorceaux(const Tableau& tableau, const Optionsexport& options, const Entetes& entetes,
                       const std::function<void(std::string_view)>& morceau,
                       std::size_t taille = std::size_t{1} << 20);

// Writes the exported table to the file `chemin` as the measurement window's save command does:
// texteexport, then one more CR LF, written in pieces through the safe writer (Ecrituresure: the
// file is replaced whole or left untouched). Writes nothing and answers false when the table has no
// row. Throws what ecrisfichier throws.
bool ecrisexport(const std::string& chemin, const Tableau& tableau, const Optionsexport& options,
                 const Entetes& entetes);

// The columns and titles of an imported file's window: it has no devices of its own, so its
// exports write each series that holds points, A titled with the right-hand axis title `titreA`
// and S with `titreS` (the third chosen column's title), in both title forms, and the file's rows.
void colonnesimport(const Tableau& tableau, const std::string& titreA, const std::string& titreS,
                    Optionsexport& options, Entetes& entetes);
