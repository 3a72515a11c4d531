/*
 * Reduces large series to what the screen can show before they reach the painter, and leaves the
 * stored data whole. For a graph, the base class's drawing calls getOptimizedLineData, which swaps
 * the points for a per-pixel envelope and sets a flag that drawLinePlot then reads. A curve does
 * it all in draw: points become pixels, are thinned along the path, then drawn stretch by stretch
 * between gaps. Each case that does not qualify falls back to the base class.
 */
#include "tracedecime.h"

#include <cmath>

namespace {

// Decimated only past this many points a pixel: below, drawing them all costs little.
constexpr int densite = 8;
// Pixels beyond this distance from the chart go to the painter as the base class sends them
// (it cuts the lines at the chart's edge; huge coordinates are not the painter's to clip).
constexpr double loin = 1e6;

// The envelope reads keys and values straight from the container through two pointers and a stride
// of 2 doubles, which holds only with this layout.
static_assert(sizeof(QCPGraphData) == 2 * sizeof(double), "key and value side by side");

// The polyline `points` as separate segments, gaps (not a number) left out, without
// antialiasing.
void segments(QCPPainter* peintre, const QPointF* points, qsizetype n) {
    // A gap point drops both segments that touch it: a, NaN, b, c leaves only b-c.
    QVector<QLineF> traits;
    traits.reserve(n);
    for (qsizetype i = 1; i < n; ++i) {
        const QPointF a = points[i - 1], b = points[i];
        if (std::isfinite(a.x()) && std::isfinite(a.y()) && std::isfinite(b.x()) &&
            std::isfinite(b.y()))
            traits.append(QLineF(a, b));
    }
    peintre->setAntialiasing(false);
    peintre->drawLines(traits);
}

bool selectionnable(const QCustomPlot* chart) {
    return chart && chart->interactions().testFlag(QCP::iSelectPlottables);
}

} // namespace

double Graphedecime::selectTest(const QPointF& position, bool selectionnables,
                                QVariant* details) const {
    // In QCustomPlot -1 means no hit. The setting is read at each call, so allowing selection
    // later brings the normal test back.
    if (!selectionnable(mParentPlot)) return -1;
    return QCPGraph::selectTest(position, selectionnables, details);
}

double Courbedecimee::selectTest(const QPointF& position, bool selectionnables,
                                 QVariant* details) const {
    if (!selectionnable(mParentPlot)) return -1;
    return QCPCurve::selectTest(position, selectionnables, details);
}

void Graphedecime::getOptimizedLineData(QVector<QCPGraphData>* lignes,
                                        const QCPGraphDataContainer::const_iterator& debut,
                                        const QCPGraphDataContainer::const_iterator& fin) const {
    // Cleared first, so that each early return below leaves drawLinePlot on the base class's path.
    // On a chart area 400 pixels wide, 3202 points still go to the base class and 3203 go on.
    decime = false;
    QCPAxis* cles = mKeyAxis.data();
    const auto n = fin - debut;
    if (!lignes || !cles || mLineStyle != lsLine || cles->scaleType() != QCPAxis::stLinear ||
        cles->range().size() <= 0 || n <= densite * cles->axisRect()->width() + 2 ||
        mDataContainer->isEmpty())
        return QCPGraph::getOptimizedLineData(lignes, debut, fin);
    const auto tout = mDataContainer->constBegin();
    if (!enveloppe.prepare(&tout->key, &tout->value, 2,
                           static_cast<std::size_t>(mDataContainer->size())))
        return QCPGraph::getOptimizedLineData(lignes, debut, fin);
    const int pixels = cles->orientation() == Qt::Horizontal ? cles->axisRect()->width()
                                                             : cles->axisRect()->height();
    tampon.clear();
    // Indexes count from the container's start, because prepare was given all of it. The scale is
    // in pixels per unit: a range of 10 over 400 pixels gives 40.
    enveloppe.colonnes(static_cast<std::size_t>(debut - tout), static_cast<std::size_t>(fin - tout),
                       cles->range().lower, pixels / cles->range().size(), tampon);
    decime = true;
    lignes->resize(static_cast<qsizetype>(tampon.size()));
    for (std::size_t i = 0; i < tampon.size(); ++i)
        (*lignes)[static_cast<qsizetype>(i)] = QCPGraphData(tampon[i].x, tampon[i].y);
}

void Graphedecime::drawLinePlot(QCPPainter* peintre, const QVector<QPointF>& lignes) const {
    // Separate segments would restart a dash pattern at each one, and vector output keeps a
    // continuous line; both go to the base class, still with the reduced points.
    if (!decime || peintre->pen().style() != Qt::SolidLine ||
        peintre->modes().testFlag(QCPPainter::pmVectorized))
        return QCPGraph::drawLinePlot(peintre, lignes);
    if (peintre->pen().color().alpha() != 0) segments(peintre, lignes.constData(), lignes.size());
}

void Courbedecimee::draw(QCPPainter* peintre) {
    QCPAxis* cles = mKeyAxis.data();
    QCPAxis* valeurs = mValueAxis.data();
    if (!cles || !valeurs || mDataContainer->size() <= 10'000 || mLineStyle != lsLine ||
        mScatterStyle.shape() != QCPScatterStyle::ssNone || mBrush.style() != Qt::NoBrush ||
        selected() || mPen.style() == Qt::NoPen)
        return QCPCurve::draw(peintre);
    const QRect cadre = cles->axisRect()->rect();
    if (cadre.width() <= 0 || cadre.height() <= 0) return;
    // Linear axes, the usual case: a pixel is an affine function of each coordinate.
    const bool lineaire = cles->scaleType() == QCPAxis::stLinear &&
                          valeurs->scaleType() == QCPAxis::stLinear &&
                          cles->orientation() == Qt::Horizontal;
    // Two conversions per axis replace one per point. If 0 falls at pixel 60 and 1 at pixel 100,
    // kx is 40 and a key of 2.5 lands at 160. vy is negative on an upward axis, as pixels count
    // downwards.
    const double kx0 = cles->coordToPixel(0), kx = cles->coordToPixel(1) - kx0;
    const double vy0 = valeurs->coordToPixel(0), vy = valeurs->coordToPixel(1) - vy0;
    tampon.clear();
    Decimeurchemin d(tampon);
    for (auto it = mDataContainer->constBegin(); it != mDataContainer->constEnd(); ++it) {
        if (lineaire) {
            d.ajoute({kx0 + it->key * kx, vy0 + it->value * vy});
        } else {
            // Also covers a vertical key axis, where the key gives the pixel's y instead of its x.
            const QPointF p = coordsToPixels(it->key, it->value);
            d.ajoute({p.x(), p.y()});
        }
    }
    d.termine();
    // One finite point too far out sends the whole curve to the base class. This comes before the
    // painter is touched or anything is drawn, so nothing is drawn twice. Gap points are not
    // finite and do not count here.
    const double xmin = cadre.left() - loin, xmax = cadre.right() + loin;
    const double ymin = cadre.top() - loin, ymax = cadre.bottom() + loin;
    for (const Pointtrace& p : tampon)
        if (std::isfinite(p.x) && std::isfinite(p.y) &&
            (p.x < xmin || p.x > xmax || p.y < ymin || p.y > ymax))
            return QCPCurve::draw(peintre);
    peintre->setPen(mPen);
    peintre->setBrush(Qt::NoBrush);
    QVector<QPointF> lignes;
    lignes.reserve(static_cast<qsizetype>(tampon.size()));
    const bool vectoriel = peintre->modes().testFlag(QCPPainter::pmVectorized);
    // Draws the stretch gathered so far and empties it for the next. The three cases exclude one
    // another, and a lone point between two gaps draws nothing.
    const auto trace = [&] {
        if (lignes.size() > 1 && vectoriel) drawCurveLine(peintre, lignes);
        if (lignes.size() > 1 && !vectoriel && mPen.style() == Qt::SolidLine)
            segments(peintre, lignes.constData(), lignes.size());
        if (lignes.size() > 1 && !vectoriel && mPen.style() != Qt::SolidLine)
            drawCurveLine(peintre, lignes);
        lignes.clear();
    };
    for (const Pointtrace& p : tampon) {
        if (std::isfinite(p.x) && std::isfinite(p.y))
            lignes.append(QPointF(p.x, p.y));
        else
            trace(); // a gap in the line
    }
    // Only a gap draws a stretch inside the loop, so the last one is still waiting here.
    trace();
}
