#include "tracefichier.h"

#include "tracedecime.h"

#include <QPointer>

#include <algorithm>
#include <memory>

namespace {

// Past this many points a reserve waits for the store to fill up: an estimate from a few lines
// of a huge file is not worth that much memory at once.
constexpr std::size_t reservemax = std::size_t{1} << 26;

// Makes room for `n` elements; the new room is backed by huge pages where possible.
template <class T> void reserve(QVector<T>& v, std::size_t n) {
    n = std::min(n, reservemax);
    if (static_cast<std::size_t>(v.capacity()) >= n) return;
    v.reserve(static_cast<qsizetype>(n));
    grandespages(v.data(), static_cast<std::size_t>(v.capacity()) * sizeof(T));
}

// Appends, and keeps huge pages advised when the store had to grow by itself.
template <class T> void ajoutedans(QVector<T>& v, const T& e) {
    if (v.size() == v.capacity()) {
        v.append(e);
        grandespages(v.data(), static_cast<std::size_t>(v.capacity()) * sizeof(T));
    } else {
        v.append(e);
    }
}

// The chart's points of one series, for the table and its exports: a graph's or a curve's data.
template <class Trace> class Pointstrace final : public Sourcepoints {
public:
    explicit Pointstrace(Trace* t) : trace(t) {}
    std::size_t taille() const override {
        return trace ? static_cast<std::size_t>(trace->data()->size()) : 0;
    }
    Point point(std::size_t i) const override {
        const auto it = trace->data()->constBegin() + static_cast<qsizetype>(i);
        return Point{it->key, it->value};
    }

private:
    QPointer<Trace> trace;
};

} // namespace

void Puitsgraphes::prevois(std::size_t rangs) {
    prevus = rangs;
    for (Voie& v : voies)
        if (v.encourbe)
            reserve(v.courbe, rangs);
        else
            reserve(v.graphe, rangs);
}

void Puitsgraphes::versecourbe(Voie& v) {
    v.encourbe = true;
    reserve(v.courbe, std::max(prevus, v.n + 1));
    for (qsizetype j = 0; j < v.graphe.size(); ++j)
        v.courbe.append(QCPCurveData(static_cast<double>(j), v.graphe[j].key, v.graphe[j].value));
    v.graphe = QVector<QCPGraphData>();
}

inline void Puitsgraphes::ajoute(Voie& v, double x, double y) {
    const bool premier = v.n == 0;
    if (!premier && x < v.bornes.xdernier && !v.encourbe) versecourbe(v);
    v.bornes.ajoute(x, y, premier);
    if (v.encourbe)
        ajoutedans(v.courbe, QCPCurveData(static_cast<double>(v.n), x, y));
    else
        ajoutedans(v.graphe, QCPGraphData(x, y));
    ++v.n;
}

void Puitsgraphes::rang(double x, const double* y, const bool* avec, std::size_t nb) {
    for (std::size_t k = 0; k < nb; ++k)
        if (avec[k]) {
            voies[k].rangs.ajoute(voies[k].n, lignes);
            ajoute(voies[k], x, y[k]);
        }
    ++lignes;
}

void Puitsgraphes::termine(const std::array<QCPGraph*, 3>& graphes,
                           std::array<QCPCurve*, 3>& courbes, Tableau& tableau) {
    Serie* series[] = {&tableau.clsp, &tableau.clsa, &tableau.clss};
    for (std::size_t i = 0; i < 3; ++i) {
        Voie& v = voies[i];
        QCPGraph* graphe = graphes[i];
        courbes[i] = nullptr;
        if (!v.encourbe) {
            if (v.n == 0) v.graphe = QVector<QCPGraphData>(); // nothing kept of the reserve
            graphe->data()->set(v.graphe, true); // shares the store: no copy once v is gone
            v.graphe = QVector<QCPGraphData>();
            series[i]->montre(std::make_unique<Pointstrace<QCPGraph>>(graphe), v.bornes,
                              std::move(v.rangs));
            continue;
        }
        graphe->data()->clear();
        QCPCurve* courbe = new Courbedecimee(graphe->keyAxis(), graphe->valueAxis());
        courbe->setName(graphe->name());
        courbe->setPen(graphe->pen());
        courbe->setScatterStyle(graphe->scatterStyle());
        courbe->data()->set(v.courbe, true); // t is the rank in the file: already in order
        v.courbe = QVector<QCPCurveData>();
        // A curve is drawn point by point, without the graph's sampling: past a few thousand
        // points smoothing the lines costs far more than it shows.
        courbe->setAntialiased(v.n <= 10'000);
        courbe->removeFromLegend();
        courbes[i] = courbe;
        series[i]->montre(std::make_unique<Pointstrace<QCPCurve>>(courbe), v.bornes,
                          std::move(v.rangs));
    }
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
