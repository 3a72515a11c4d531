#include "curseur.h"

#include "nombres.h"

#include <QFontMetrics>
#include <QLocale>
#include <QMouseEvent>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace {

// Offset of the readout's corner from the cursor, in pixels.
constexpr double decalage = 14;

// Pixels per unit along `axe` (linear axes: the same everywhere on it).
double echelle(const QCPAxis* axe) {
    const double pixels =
        axe->orientation() == Qt::Horizontal ? axe->axisRect()->width() : axe->axisRect()->height();
    const double etendue = axe->range().size();
    return etendue > 0 ? pixels / etendue : 1;
}

QColor couleur(const QCPAbstractPlottable* p) {
    return p->pen().color();
}

} // namespace

Curseur::Curseur(QCustomPlot* c, Traces t) : QObject(c), chart(c), traces(std::move(t)) {
    chart->addLayer(QStringLiteral("curseur")); // above every other
    couche = chart->layer(QStringLiteral("curseur"));
    couche->setMode(QCPLayer::lmBuffered);

    const QPen trace(QColor(0, 0, 0, 120), 0, Qt::DashLine);
    for (QCPItemStraightLine** l : {&verticale, &horizontale}) {
        *l = new QCPItemStraightLine(chart);
        (*l)->setLayer(couche);
        (*l)->setPen(trace);
        (*l)->setSelectable(false);
        (*l)->point1->setType(QCPItemPosition::ptAbsolute);
        (*l)->point2->setType(QCPItemPosition::ptAbsolute);
    }
    trait = new QCPItemLine(chart);
    trait->setLayer(couche);
    trait->setPen(QPen(Qt::black, 1, Qt::DotLine));
    trait->setSelectable(false);
    etiquette = new QCPItemText(chart);
    etiquette->setLayer(couche);
    etiquette->setSelectable(false);
    etiquette->setClipToAxisRect(true); // it never reaches the axes' titles and numbers
    etiquette->position->setType(QCPItemPosition::ptAbsolute);
    etiquette->setTextAlignment(Qt::AlignLeft);
    etiquette->setPadding(QMargins(4, 2, 4, 2));
    etiquette->setPen(QPen(QColor(128, 128, 128)));
    etiquette->setBrush(QColor(255, 255, 255, 230));
    etiquette->setColor(Qt::black);
    marque(2); // one mark for each of the window's three series, before any replot
    cache();

    chart->setMouseTracking(true);
    chart->installEventFilter(this);
    // A replot (a tick's new points, a zoom) changes what lies under a cursor that stays still.
    connect(chart, &QCustomPlot::beforeReplot, this, [this] {
        if (dedans && (etat == Etat::survol || etat == Etat::cache) && etiquette) lit(dernier);
    });
}

QString Curseur::nombre(double v) {
    QString s = QString::fromStdString(textevaleur(v));
    return s.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

QString Curseur::texte() const {
    return etiquette && etiquette->visible() ? etiquette->text() : QString();
}

std::vector<QCPAbstractPlottable*> Curseur::series() const {
    std::vector<QCPAbstractPlottable*> s;
    for (QCPAbstractPlottable* p : traces())
        if (p && p->visible() && p->interface1D() && p->interface1D()->dataCount() > 0)
            s.push_back(p);
    return s;
}

proche::Indexplan& Curseur::index(QCPAbstractPlottable* p) {
    // Drop the indexes of series that are gone (a new import replaces its curves).
    std::erase_if(indexes, [](const Indexe& i) { return i.trace.isNull(); });
    for (Indexe& i : indexes)
        if (i.trace == p) return i.index;
    indexes.push_back({p, {}});
    return indexes.back().index;
}

Curseur::Trouve Curseur::cherche(QCPAbstractPlottable* p, QPointF pixel) {
    Trouve r;
    r.trace = p;
    double k = 0, v = 0;
    p->pixelsToCoords(pixel, k, v);
    if (auto* g = qobject_cast<QCPGraph*>(p)) {
        // A graph keeps its points sorted by t.
        const auto debut = g->data()->constBegin();
        const auto n = static_cast<std::size_t>(g->data()->size());
        r.rang = proche::procheentri(
            n, [debut](std::size_t i) { return debut[i].key; }, k);
        if (r.rang == proche::aucun) return r;
        r.t = debut[r.rang].key;
        r.y = debut[r.rang].value;
    } else if (auto* c = qobject_cast<QCPCurve*>(p)) {
        // A curve keeps them in file order: the point nearest on the screen.
        const auto debut = c->data()->constBegin();
        const auto n = static_cast<std::size_t>(c->data()->size());
        struct Pt {
            double x, y;
        };
        proche::Indexplan& ix = index(p);
        ix.suit(n, [debut](std::size_t i) { return Pt{debut[i].key, debut[i].value}; });
        r.rang = ix.cherche(k, v, echelle(p->keyAxis()), echelle(p->valueAxis()));
        if (r.rang == proche::aucun) return r;
        r.t = debut[r.rang].key;
        r.y = debut[r.rang].value;
    } else {
        return r;
    }
    double px = 0, py = 0;
    p->coordsToPixels(r.t, r.y, px, py);
    r.distance = std::hypot(px - pixel.x(), py - pixel.y());
    return r;
}

QCPItemTracer* Curseur::marque(std::size_t i) {
    while (marques.size() <= i) {
        auto* m = new QCPItemTracer(chart);
        m->setLayer(couche);
        m->setSelectable(false);
        m->setStyle(QCPItemTracer::tsCircle);
        m->setSize(9);
        m->setBrush(Qt::NoBrush);
        marques.push_back(m);
    }
    return marques[i];
}

void Curseur::cache() {
    for (QCPAbstractItem* i :
         std::initializer_list<QCPAbstractItem*>{verticale, horizontale, trait, etiquette.data()})
        i->setVisible(false);
    for (QCPItemTracer* m : marques)
        m->setVisible(false);
    etat = Etat::cache;
}

void Curseur::redessine() {
    couche->replot();
}

// The crosshair at `pixel` and the readout beside it, on the side away from the axis rect's
// nearest edges so that it stays inside.
void Curseur::place(QPointF pixel, const QString& t) {
    verticale->point1->setCoords(pixel.x(), 0);
    verticale->point2->setCoords(pixel.x(), 1);
    horizontale->point1->setCoords(0, pixel.y());
    horizontale->point2->setCoords(1, pixel.y());
    verticale->setVisible(true);
    horizontale->setVisible(true);
    const QRect zone = chart->axisRect()->rect();
    const QPointF centre = zone.center();
    const bool agauche = pixel.x() > centre.x(), audessus = pixel.y() > centre.y();
    // The box as the item draws it: the text's lines, the padding and the frame. Kept inside the
    // axis rect, so that it never covers an axis title or the tick labels; a box larger than
    // the rect is cut at its edges.
    const QRect lignes = QFontMetrics(etiquette->font())
                             .boundingRect(0, 0, 0, 0, Qt::TextDontClip | Qt::AlignLeft, t);
    const QMargins m = etiquette->padding();
    const double largeur = lignes.width() + m.left() + m.right() + 1;
    const double hauteur = lignes.height() + m.top() + m.bottom() + 1;
    const auto borne = [](double v, double bas, double haut) {
        return std::max(bas, std::min(v, haut));
    };
    const double x = borne(agauche ? pixel.x() - decalage - largeur : pixel.x() + decalage,
                           zone.left(), zone.left() + zone.width() - largeur);
    const double y = borne(audessus ? pixel.y() - decalage - hauteur : pixel.y() + decalage,
                           zone.top(), zone.top() + zone.height() - hauteur);
    etiquette->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    etiquette->position->setCoords(std::round(x), std::round(y));
    etiquette->setText(t);
    etiquette->setVisible(true);
}

void Curseur::lit(QPointF pixel) {
    const auto liste = series();
    if (liste.empty() || !chart->axisRect()->rect().contains(pixel.toPoint())) {
        cache();
        return;
    }
    QStringList lignes;
    double t0 = 0;
    std::size_t n = 0;
    for (QCPAbstractPlottable* p : liste) {
        const Trouve r = cherche(p, pixel);
        if (r.rang == proche::aucun) continue;
        if (n == 0) {
            t0 = r.t;
            lignes << QStringLiteral("t = ") + nombre(r.t);
        }
        QString ligne = p->name() + QStringLiteral(" = ") + nombre(r.y);
        // A series whose nearest point is at another t (a curve, an uneven file) says which.
        if (r.t != t0) ligne += QStringLiteral(" (t = ") + nombre(r.t) + QLatin1Char(')');
        lignes << ligne;
        QCPItemTracer* m = marque(n++);
        m->position->setAxes(p->keyAxis(), p->valueAxis());
        m->position->setCoords(r.t, r.y);
        m->setPen(QPen(couleur(p), 2));
        m->setVisible(true);
    }
    for (std::size_t i = n; i < marques.size(); ++i)
        marques[i]->setVisible(false);
    trait->setVisible(false);
    if (n == 0) {
        cache();
        return;
    }
    etat = Etat::survol;
    place(pixel, lignes.join(QLatin1Char('\n')));
}

void Curseur::survole(QPointF pixel) {
    dernier = pixel;
    dedans = true;
    etat = Etat::survol;
    lit(pixel);
    redessine();
}

void Curseur::quitte() {
    dedans = false;
    cache();
    redessine();
}

void Curseur::montreecart(const Trouve& a, const Trouve& b) {
    QCPAbstractPlottable* p = a.trace;
    for (std::size_t i = 0; i < marques.size(); ++i)
        marques[i]->setVisible(false);
    const Trouve* bouts[] = {&a, &b};
    for (std::size_t i = 0; i < 2; ++i) {
        QCPItemTracer* m = marque(i);
        m->position->setAxes(p->keyAxis(), p->valueAxis());
        m->position->setCoords(bouts[i]->t, bouts[i]->y);
        m->setPen(QPen(couleur(p), 2));
        m->setVisible(true);
    }
    for (QCPItemPosition* bout : {trait->start, trait->end})
        bout->setAxes(p->keyAxis(), p->valueAxis());
    trait->start->setCoords(a.t, a.y);
    trait->end->setCoords(b.t, b.y);
    trait->setVisible(true);
    place(dernier, p->name() + QStringLiteral("\nΔt = ") + nombre(b.t - a.t) +
                       QStringLiteral("\nΔY = ") + nombre(b.y - a.y));
}

void Curseur::debutecart(QPointF pixel) {
    dernier = pixel;
    dedans = true;
    Trouve meilleur;
    if (chart->axisRect()->rect().contains(pixel.toPoint()))
        for (QCPAbstractPlottable* p : series()) {
            const Trouve r = cherche(p, pixel);
            if (r.rang != proche::aucun &&
                (meilleur.rang == proche::aucun || r.distance < meilleur.distance))
                meilleur = r;
        }
    if (meilleur.rang == proche::aucun) {
        cache();
    } else {
        depart = meilleur;
        etat = Etat::ecart;
        if (quanddebut) quanddebut();
        montreecart(depart, depart);
    }
    redessine();
}

void Curseur::suitecart(QPointF pixel) {
    if (etat != Etat::ecart) return;
    dernier = pixel;
    const auto liste = series();
    // The series may have gone meanwhile (a new import replaces its curves).
    if (std::find(liste.begin(), liste.end(), depart.trace) == liste.end()) {
        cache();
    } else {
        const Trouve b = cherche(depart.trace, pixel);
        if (b.rang != proche::aucun) montreecart(depart, b);
    }
    redessine();
}

void Curseur::finecart(QPointF pixel) {
    if (etat != Etat::ecart) return;
    suitecart(pixel);
    if (etat != Etat::ecart) return;
    etat = Etat::ecartfini;
    if (quandfin) {
        const Trouve b = cherche(depart.trace, pixel);
        if (b.rang != proche::aucun) quandfin(depart.trace, depart.t, b.t);
    }
}

bool Curseur::eventFilter(QObject* objet, QEvent* e) {
    if (objet != chart || !etiquette) return false;
    // A readout that cannot be shown (no memory for an index) is hidden: nothing leaves here.
    try {
        switch (e->type()) {
        case QEvent::MouseMove: {
            const auto* m = static_cast<QMouseEvent*>(e);
            if (etat == Etat::ecart) {
                suitecart(m->position());
                return true; // the chart does not pan while a Δ is measured
            }
            survole(m->position());
            return false;
        }
        case QEvent::MouseButtonPress: {
            const auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() != Qt::LeftButton || !(m->modifiers() & Qt::ShiftModifier))
                return false;
            debutecart(m->position());
            return etat == Etat::ecart;
        }
        case QEvent::MouseButtonRelease: {
            const auto* m = static_cast<QMouseEvent*>(e);
            if (etat != Etat::ecart || m->button() != Qt::LeftButton) return false;
            finecart(m->position());
            return true;
        }
        case QEvent::Leave:
        case QEvent::ContextMenu: // the menu's commands (a copy of the chart) show no crosshair
            if (etat != Etat::ecart) quitte();
            return false;
        default:
            return false;
        }
    } catch (const std::exception&) {
        cache();
        return false;
    }
}
