// The context menu of a measurement window's chart (right click): fit the axes again, A on an
// axis of its own, the chart saved as a picture file, the legend's place. None of it changes
// the menu bar; with A on the left axis the chart is the one the window draws by itself.
#pragma once

#include <QColor>
#include <QObject>
#include <QPen>

#include <array>

class QAction;
class QMenu;
class QSize;
class TFrepere;

class Menurepere : public QObject {
    Q_OBJECT
public:
    // Where the legend goes: in a corner inside the plot, or in a row of its own above it.
    enum Place { hautgauche, hautdroite, basgauche, basdroite, dessus };

    // Builds the menu of `fenetre`'s chart and puts the legend above the plot. The menu and this
    // object belong to the window.
    explicit Menurepere(TFrepere* fenetre);

    QMenu* menu = nullptr;
    QAction *ajuster = nullptr, *axea = nullptr, *image = nullptr;
    QMenu* legende = nullptr;
    std::array<QAction*, 5> places{}; // indexed by Place

    // A's series on the right-hand axis with its own range, ticks and colour (`oui`), or back
    // on the left axis, the right-hand one then mirroring the left one without tick labels.
    void axepropre(bool oui);
    bool axeapropre() const { return propre; }

    void placelegende(Place place);
    Place placelegende() const { return place; }

    // Draws the chart at `largeur` × `hauteur` pixels into the file `chemin`, in the format its
    // extension names (formatimage.h; ".png" added when the name has no extension). Answers the
    // path written. Throws std::runtime_error with the refusal (refusimage) before drawing, or
    // with the system's message when the file cannot be written.
    QString sauveimage(const QString& chemin, int largeur, int hauteur);

    // Called once the window has fitted its axes to the data: while A has its own axis, the
    // left axis is fitted to P and S only and the right one to A.
    void suitdonnees();

private:
    void enregistreimage(); // the menu item: chooser, size, file
    void ajustedroit();     // the right-hand axis fitted to A's points

    TFrepere* f;
    bool propre = false;
    Place place = hautdroite;               // where the window put the legend
    bool droitvisible = false;              // the right-hand axis' visibility before A took it
    QPen trait, graduation, sousgraduation; // the right-hand axis' own pens
    QPen bord;                              // the legend's frame inside the plot
    QColor couleurgraduations;
};

// Asks the size of a picture through its box (or the test's seam); answers false to cancel.
bool demandetaille(QWidget* parent, QSize& taille);
