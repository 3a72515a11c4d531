// The readout under the chart's cursor: a crosshair, and beside it t and the value of each series
// at its nearest point (nearest recorded t for a series sorted by t, nearest on the screen for a
// series drawn in file order), in the user's decimal mark. Dragging with Shift from one point to
// another shows Δt and ΔY between the nearest points of the series nearest the press.
//
// Everything it draws lives on a layer of its own, buffered, so that a mouse move redraws that
// layer only and never the series.
#pragma once

#include "proche.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>

#include <cstddef>
#include <functional>
#include <vector>

class QCPAbstractPlottable;
class QCPItemLine;
class QCPItemStraightLine;
class QCPItemText;
class QCPItemTracer;
class QCPLayer;
class QCustomPlot;

class Curseur : public QObject {
    Q_OBJECT
public:
    // The series to read, in the order of the readout's lines; empty ones are left out.
    using Traces = std::function<std::vector<QCPAbstractPlottable*>()>;

    // Watches the mouse over `chart` (a child of it: freed with it).
    Curseur(QCustomPlot* chart, Traces traces);

    // What the mouse does, in the chart's pixels; the event filter calls them, tests too.
    void survole(QPointF pixel);    // a move with no Shift drag in progress
    void quitte();                  // the mouse left the chart
    void debutecart(QPointF pixel); // Shift and the left button pressed
    void suitecart(QPointF pixel);  // a move while that button is held
    void finecart(QPointF pixel);   // the button released: Δ stays shown until the next move

    // Told when a Shift drag starts (`debut`) and when it ends, with its series and the t of
    // its two ends (`fin`): the analysis marks that range (analysefenetre.h).
    std::function<void()> quanddebut;
    std::function<void(QCPAbstractPlottable*, double, double)> quandfin;

    // The readout's text, empty while hidden.
    QString texte() const;
    // The layer of the crosshair and its text.
    QCPLayer* calque() const { return couche; }

    // A value as the readout writes it: the value text with the user's decimal mark.
    static QString nombre(double v);

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    // A point of a series: its rank, t and value, and its distance in pixels from where it was
    // looked for.
    struct Trouve {
        QCPAbstractPlottable* trace = nullptr;
        std::size_t rang = proche::aucun;
        double t = 0, y = 0, distance = 0;
    };
    Trouve cherche(QCPAbstractPlottable* p, QPointF pixel);
    proche::Indexplan& index(QCPAbstractPlottable* p);
    std::vector<QCPAbstractPlottable*> series() const;
    void lit(QPointF pixel); // the hover readout at `pixel`, without redrawing
    void montreecart(const Trouve& a, const Trouve& b);
    void place(QPointF pixel, const QString& texte);
    void cache();
    void redessine();
    QCPItemTracer* marque(std::size_t i);

    enum class Etat { cache, survol, ecart, ecartfini };

    QCustomPlot* chart;
    Traces traces;
    QCPLayer* couche = nullptr;
    QCPItemStraightLine *verticale = nullptr, *horizontale = nullptr;
    // Freed with the chart's items, maybe before this: events then find it null.
    QPointer<QCPItemText> etiquette;
    QCPItemLine* trait = nullptr; // between the two points of a Δ
    std::vector<QCPItemTracer*> marques;
    struct Indexe {
        QPointer<QCPAbstractPlottable> trace;
        proche::Indexplan index;
    };
    std::vector<Indexe> indexes; // of the series drawn in file order
    Etat etat = Etat::cache;
    QPointF dernier;     // where the mouse was last
    bool dedans = false; // the mouse is over the chart
    Trouve depart;       // the point a Δ starts from
};
