// How an imported series goes on the chart. A graph sorts its points by x, which keeps it fast
// (it samples what it draws and finds the visible range by bisection); a series whose t goes back
// (a sweep up and down, a hysteresis loop) would then draw as a staircase. Such a series is drawn
// as a curve in file order instead.
#pragma once

#include "donnees.h"
#include "tableau.h"

#include <qcustomplot.h>

#include <array>

// The window's sink for the reader: each point goes straight into the container the chart will
// draw it from, written once. A series is gathered as a graph's data while its t never goes
// back; the first time it does, what it holds moves once into a curve's data (t the rank in the
// file) and the rest follows there. Large stores are reserved ahead from the reader's estimate
// and backed by huge pages where the system allows.
class Puitsgraphes final : public Puitsdonnees {
public:
    void prevois(std::size_t rangs) override;
    void rang(double x, const double* y, const bool* avec, std::size_t nb) override;

    // Hands each series to its graph, or to a new curve on the graph's axes (with the graph's
    // name, pen and point marks; the graph is left empty), and makes the table's series show
    // the chart's points. `courbes` gets the new curves (null for a graph); the old ones are
    // the caller's to remove first.
    void termine(const std::array<QCPGraph*, 3>& graphes, std::array<QCPCurve*, 3>& courbes,
                 Tableau& tableau);

private:
    struct Voie {
        QVector<QCPGraphData> graphe;
        QVector<QCPCurveData> courbe;
        bool encourbe = false;
        Bornes bornes;
        Rangs rangs; // the file row of each point, for the table's exports
        std::size_t n = 0;
    };
    void versecourbe(Voie& v);
    void ajoute(Voie& v, double x, double y);
    std::array<Voie, 3> voies;
    std::size_t prevus = 0;
    std::size_t lignes = 0; // rows read so far
};

// How many points of `p` have their x within `r`, counted no further than `limite` + 1.
int pointsvisibles(const QCPAbstractPlottable* p, const QCPRange& r, int limite);

// Gives the graph or curve `p` the point marks `marque` when `lisibles`, else none.
void montremarques(QCPAbstractPlottable* p, bool lisibles, const QCPScatterStyle& marque);
