#include "place.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

namespace ui {

namespace {

// How far `a` covers `b`, in pixels of area.
long long recouvre(const QRect& a, const QRect& b) {
    const QRect i = a.intersected(b);
    return i.isEmpty() ? 0 : static_cast<long long>(i.width()) * i.height();
}

long long recouvre(const QRect& a, const QList<QRect>& b) {
    long long total = 0;
    for (const QRect& r : b)
        total += recouvre(a, r);
    return total;
}

// `debut` moved into [bas, haut - longueur], or `bas` when the length does not fit.
int dansintervalle(int debut, int longueur, int bas, int haut) {
    return std::clamp(debut, bas, std::max(bas, haut - longueur));
}

QSize borne(const QSize& taille, const QRect& zone, const QSize& minimum) {
    return {std::min(taille.width(), std::max(zone.width(), minimum.width())),
            std::min(taille.height(), std::max(zone.height(), minimum.height()))};
}

// The frame margins last seen on a shown window.
QMargins& connues() {
    static QMargins m;
    return m;
}

// The property of a window that shows: until when its frame may still come from the window
// manager, in milliseconds since the epoch.
constexpr const char* attente = "tavri_placejusque";

bool aplacer(const QWidget* w) {
    if (!w->isWindow()) return false;
    const Qt::WindowType sorte = w->windowType();
    return sorte == Qt::Window || sorte == Qt::Dialog;
}

class Placeur : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        const QEvent::Type sorte = evenement->type();
        if (sorte != QEvent::Show && sorte != QEvent::Move && sorte != QEvent::Resize) return false;
        if (!objet->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(objet);
        if (!aplacer(w)) return false;
        if (sorte == QEvent::Show) {
            if (evenement->spontaneous()) return false; // shown again by the window manager
            placedansecran(w);
            // The window manager frames the window some time after it is mapped, and only then
            // are the frame's margins known: placed again as they come (nothing moves when it
            // already lies within).
            w->setProperty(attente, QDateTime::currentMSecsSinceEpoch() + 1000);
            for (const int apres : {0, 100, 300, 1000})
                QTimer::singleShot(apres, w, [p = QPointer<QWidget>(w)] {
                    if (p && p->isVisible()) placedansecran(p);
                });
        } else if (const QVariant jusque = w->property(attente); jusque.isValid()) {
            if (QDateTime::currentMSecsSinceEpoch() > jusque.toLongLong())
                w->setProperty(attente, QVariant());
            else if (w->isVisible())
                QTimer::singleShot(0, w, [p = QPointer<QWidget>(w)] {
                    if (p && p->isVisible()) placedansecran(p);
                });
        }
        return false;
    }
};

} // namespace

QRect danszone(const QRect& cadre, const QRect& zone, const QSize& minimum) {
    const QSize t = borne(cadre.size(), zone, minimum);
    return {dansintervalle(cadre.x(), t.width(), zone.left(), zone.left() + zone.width()),
            dansintervalle(cadre.y(), t.height(), zone.top(), zone.top() + zone.height()),
            t.width(), t.height()};
}

QRect acote(const QSize& taille, const QRect& voisine, const QRect& zone, const QSize& minimum,
            const QRect& garde) {
    const QSize t = borne(taille, zone, minimum);
    const int zd = zone.left() + zone.width(), zb = zone.top() + zone.height();
    const int y = dansintervalle(voisine.top(), t.height(), zone.top(), zb);
    const int x = dansintervalle(voisine.left(), t.width(), zone.left(), zd);
    const QRect droite(voisine.left() + voisine.width(), y, t.width(), t.height());
    const QRect gauche(voisine.left() - t.width(), y, t.width(), t.height());
    const QRect dessous(x, voisine.top() + voisine.height(), t.width(), t.height());
    for (const QRect& r : {droite, gauche, dessous})
        if (zone.contains(r)) return r;

    // Narrowed to the free room on the right, else on the left, else shortened to the room below,
    // when that leaves the window its least size.
    const int libredroite = zd - (voisine.left() + voisine.width());
    const int librega = voisine.left() - zone.left();
    const int libredessous = zb - (voisine.top() + voisine.height());
    const int minl = std::max(1, minimum.width()), minh = std::max(1, minimum.height());
    if (libredroite >= minl) return {zd - libredroite, y, libredroite, t.height()};
    if (librega >= minl) return {zone.left(), y, librega, t.height()};
    if (libredessous >= minh) return {x, zb - libredessous, t.width(), libredessous};

    // No room beside it: the least size, against an edge of the zone, where it covers least of
    // the window.
    const QSize petit(std::min(t.width(), std::max(minimum.width(), 1)),
                      std::min(t.height(), std::max(minimum.height(), 1)));
    const int py = dansintervalle(voisine.top(), petit.height(), zone.top(), zb);
    const int px = dansintervalle(voisine.left(), petit.width(), zone.left(), zd);
    const QRect candidats[] = {{zd - petit.width(), py, petit.width(), petit.height()},
                               {zone.left(), py, petit.width(), petit.height()},
                               {px, zb - petit.height(), petit.width(), petit.height()}};
    QRect meilleure = candidats[0];
    std::pair<bool, long long> moins{true, LLONG_MAX};
    for (const QRect& r : candidats) {
        QRect d = danszone(r, zone, minimum);
        // Below the window's menus rather than over them, where the zone leaves room.
        if (recouvre(d, garde) != 0) {
            const QRect dessous =
                danszone(d.translated(0, garde.top() + garde.height() - d.top()), zone, minimum);
            if (recouvre(dessous, garde) == 0) d = dessous;
        }
        if (const std::pair<bool, long long> c{recouvre(d, garde) != 0, recouvre(d, voisine)};
            c < moins) {
            moins = c;
            meilleure = d;
        }
    }
    return meilleure;
}

QRect horsde(const QRect& cadre, const QList<QRect>& interdits, const QRect& zone) {
    const QRect c = danszone(cadre, zone);
    if (recouvre(c, interdits) == 0) return c;
    QRect meilleure = c;
    int ecart = INT_MAX;
    for (const QRect& r : interdits) {
        for (const int y : {r.top() + r.height(), r.top() - c.height()}) {
            const QRect d = danszone(QRect(c.x(), y, c.width(), c.height()), zone);
            if (recouvre(d, interdits) != 0) continue;
            if (const int e = std::abs(d.y() - c.y()); e < ecart) {
                ecart = e;
                meilleure = d;
            }
        }
    }
    if (ecart != INT_MAX) return meilleure;
    // Nowhere clear of them all: covering as little as can be, from the zone's bottom upwards.
    long long moins = recouvre(c, interdits);
    for (int y = zone.top() + zone.height() - c.height(); y >= zone.top(); y -= 8) {
        const QRect d(c.x(), y, c.width(), c.height());
        if (const long long r = recouvre(d, interdits); r < moins) {
            moins = r;
            meilleure = d;
        }
    }
    return meilleure;
}

QMargins marges(const QWidget* fenetre) {
    if (const QWindow* fen = fenetre->windowHandle(); fen && fenetre->isVisible()) {
        const QMargins m = fen->frameMargins();
        if (!m.isNull()) {
            connues() = m;
            return m;
        }
    }
    return connues();
}

QRect zonedisponible(const QWidget* fenetre) {
    const QScreen* ecran = QGuiApplication::screenAt(fenetre->geometry().center());
    if (!ecran) ecran = fenetre->screen();
    if (!ecran) ecran = QGuiApplication::primaryScreen();
    return ecran ? ecran->availableGeometry() : QRect();
}

void deplacecadre(QWidget* fenetre, QPoint cadre) {
    if (!fenetre->testAttribute(Qt::WA_WState_Created)) {
        fenetre->move(cadre); // the position of a window not made yet is its frame's
        return;
    }
    // Once made, Qt moves the frame by the margins it knows of, and the contents by those it
    // does not know yet; the window manager then puts its frame around them.
    const QMargins m = marges(fenetre);
    const QPoint connues = fenetre->geometry().topLeft() - fenetre->pos();
    const QPoint voulu = cadre + QPoint(m.left(), m.top()) - connues;
    if (voulu != fenetre->pos()) fenetre->move(voulu);
}

void placehorsmenus(QWidget* boite) {
    const QMargins m = marges(boite);
    const QRect cadre(boite->pos(), boite->size().grownBy(m));
    const QRect place = horsde(cadre, barresdemenus(), zonedisponible(boite));
    if (place.topLeft() != cadre.topLeft()) deplacecadre(boite, place.topLeft());
}

void placedansecran(QWidget* fenetre) {
    const QRect zone = zonedisponible(fenetre);
    if (zone.isEmpty()) return;
    const QMargins m = marges(fenetre);
    // A window's position is its frame's; its size is its contents'.
    const QRect cadre(fenetre->pos(), fenetre->size().grownBy(m));
    const QRect place = danszone(cadre, zone, fenetre->minimumSize().grownBy(m));
    if (place.size() != cadre.size()) fenetre->resize(place.size().shrunkBy(m));
    if (place.topLeft() != cadre.topLeft()) deplacecadre(fenetre, place.topLeft());
}

void placefenetres() {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return;
    constexpr const char* nom = "tavri_placeur";
    if (application->findChild<QObject*>(QLatin1String(nom), Qt::FindDirectChildrenOnly)) return;
    auto* placeur = new Placeur(application);
    placeur->setObjectName(QLatin1String(nom));
    application->installEventFilter(placeur);
}

QList<QRect> barresdemenus() {
    QList<QRect> barres;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible()) continue;
        for (QMenuBar* barre : w->findChildren<QMenuBar*>()) {
            if (!barre->isVisible() || barre->window() != w) continue;
            barres << QRect(barre->mapToGlobal(QPoint(0, 0)), barre->size());
        }
    }
    return barres;
}

} // namespace ui
