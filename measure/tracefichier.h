// How an imported series goes on the chart. A graph sorts its points by x, which keeps it fast
// (it samples what it draws and finds the visible range by bisection); a series whose t goes back
// (a sweep up and down, a hysteresis loop) would then draw as a staircase. Such a series is drawn
// as a curve in file order instead.
#pragma once

#include "tableau.h"

class QCPAbstractPlottable;
class QCPCurve;
class QCPGraph;
class QCPScatterStyle;
struct QCPRange;

// Fills `graphe` with the points of `s` when its x never decreases and answers null; else leaves
// the graph empty and answers a new curve on the same axes, in file order, with the graph's
// name, pen and point marks.
QCPCurve* traceserie(QCPGraph* graphe, const Serie& s);

// How many points of `p` have their x within `r`, counted no further than `limite` + 1.
int pointsvisibles(const QCPAbstractPlottable* p, const QCPRange& r, int limite);

// Gives the graph or curve `p` the point marks `marque` when `lisibles`, else none.
void montremarques(QCPAbstractPlottable* p, bool lisibles, const QCPScatterStyle& marque);
