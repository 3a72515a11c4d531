#include "tracefichier.h"

#include <qcustomplot.h>

QCPCurve* traceserie(QCPGraph* graphe, const Serie& s) {
    const auto n = static_cast<qsizetype>(s.taille());
    if (s.xcroissant()) {
        QVector<QCPGraphData> v;
        v.reserve(n);
        for (std::size_t j = 0; j < s.taille(); ++j)
            v.append(QCPGraphData(s[j].x, s[j].y));
        graphe->data()->set(v, true); // shares the vector: no copy once v is gone
        return nullptr;
    }
    QVector<QCPCurveData> v;
    v.reserve(n);
    for (std::size_t j = 0; j < s.taille(); ++j)
        v.append(QCPCurveData(static_cast<double>(j), s[j].x, s[j].y));
    graphe->data()->clear();
    auto* courbe = new QCPCurve(graphe->keyAxis(), graphe->valueAxis());
    courbe->setName(graphe->name());
    courbe->setPen(graphe->pen());
    courbe->setScatterStyle(graphe->scatterStyle());
    courbe->data()->set(v, true); // t is the rank in the file: already in order
    // A curve is drawn point by point, without the graph's sampling: past a few thousand points
    // smoothing the lines costs far more than it shows.
    courbe->setAntialiased(n <= 10'000);
    courbe->removeFromLegend();
    return courbe;
}

int pointsvisibles(const QCPAbstractPlottable* p, const QCPRange& r, int limite) {
    if (const auto* g = qobject_cast<const QCPGraph*>(p)) {
        const auto d = g->data();
        return static_cast<int>(d->findEnd(r.upper) - d->findBegin(r.lower));
    }
    const auto* c = qobject_cast<const QCPCurve*>(p);
    if (!c) return 0;
    int n = 0;
    for (auto it = c->data()->constBegin(); it != c->data()->constEnd() && n <= limite; ++it)
        if (r.contains(it->key)) ++n;
    return n;
}

void montremarques(QCPAbstractPlottable* p, bool lisibles, const QCPScatterStyle& marque) {
    auto* g = qobject_cast<QCPGraph*>(p);
    auto* c = qobject_cast<QCPCurve*>(p);
    const QCPScatterStyle actuel = g ? g->scatterStyle() : c ? c->scatterStyle() : marque;
    if (lisibles == (actuel.shape() != QCPScatterStyle::ssNone)) return;
    const QCPScatterStyle nouveau = lisibles ? marque : QCPScatterStyle(QCPScatterStyle::ssNone);
    if (g) g->setScatterStyle(nouveau);
    if (c) c->setScatterStyle(nouveau);
}
