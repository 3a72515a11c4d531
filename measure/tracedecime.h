// The chart's graphs and curves that draw a large series decimated (decimation.h): the same
// QCustomPlot classes, whose data keeps every point, with only what goes to the painter reduced.
// Below a few points a pixel, and with point marks, a fill or a selection, they draw as their
// base class does. While the chart does not let the user select series, they answer no hit to
// the chart's search for what lies under the mouse (the base classes measure the distance to
// every point near it and to every line, at each wheel step and click: seconds at 10M points).
#pragma once

#include "decimation.h"

#include <qcustomplot.h>

#include <vector>

// A graph (x never goes back) drawn as its min/max envelope per pixel column. The envelope of a
// dense series is a block of ink: it is drawn without antialiasing and as separate segments
// (one long zigzag polyline of a pen wider than a pixel costs the painter far more to stroke).
class Graphedecime : public QCPGraph {
public:
    Graphedecime(QCPAxis* cles, QCPAxis* valeurs) : QCPGraph(cles, valeurs) {}
    double selectTest(const QPointF& position, bool selectionnables,
                      QVariant* details = nullptr) const override;

protected:
    void getOptimizedLineData(QVector<QCPGraphData>* lignes,
                              const QCPGraphDataContainer::const_iterator& debut,
                              const QCPGraphDataContainer::const_iterator& fin) const override;
    void drawLinePlot(QCPPainter* peintre, const QVector<QPointF>& lignes) const override;

private:
    mutable Enveloppe enveloppe;
    mutable bool decime = false; // the lines being drawn are the envelope
    mutable std::vector<Pointtrace> tampon;
};

// A curve (file order) decimated along its path in pixels.
class Courbedecimee : public QCPCurve {
public:
    Courbedecimee(QCPAxis* cles, QCPAxis* valeurs) : QCPCurve(cles, valeurs) {}
    double selectTest(const QPointF& position, bool selectionnables,
                      QVariant* details = nullptr) const override;

protected:
    void draw(QCPPainter* peintre) override;

private:
    std::vector<Pointtrace> tampon;
};
