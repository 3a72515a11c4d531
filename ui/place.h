// Where windows open: every window and dialog wholly within the available area of its screen
// (the screen less its panels), at any scale and screen size, at the place it was given whenever
// that fits; the help window beside the window that asked for it; fault boxes clear of the
// program's menus.
#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace ui {

// The place of a frame `cadre` within `zone`: `cadre` itself when it fits; else moved as little
// as it takes, and narrowed or shortened (to no less than `minimum`, a frame size) when it is
// larger than `zone`. A frame too large even then keeps its top-left corner in `zone`.
QRect danszone(const QRect& cadre, const QRect& zone, const QSize& minimum = {});

// The place of a frame of size `taille` beside the frame `voisine`, within `zone`: on its right,
// else on its left, else below it, level with it and moved into `zone` along that edge. Where
// none of those holds it whole, the frame is narrowed to the room on the right, else on the
// left, else shortened to the room below, when that room holds `minimum`; where none does, the
// frame of size `minimum` against an edge of `zone` that covers least of `voisine`, below
// `garde` (that window's menu bar) rather than over it where the zone leaves room.
QRect acote(const QSize& taille, const QRect& voisine, const QRect& zone, const QSize& minimum = {},
            const QRect& garde = {});

// The place of a frame `cadre` within `zone` covering none of `interdits` (the program's menu
// bars): `cadre` when it covers none, else the nearest place below or above them that covers
// none, else the place within `zone` that covers least of them.
QRect horsde(const QRect& cadre, const QList<QRect>& interdits, const QRect& zone);

// The frame a window has around its contents: its own when it is shown, else the last one seen
// on a shown window of the program (the window manager gives every window the same), else none.
QMargins marges(const QWidget* fenetre);

// The available area of the screen `fenetre` is on, or will open on.
QRect zonedisponible(const QWidget* fenetre);

// Moves `fenetre` (a window) so that its frame lies within its screen's available area, making
// it smaller when it is larger than that area; nothing when it already lies within.
void placedansecran(QWidget* fenetre);

// Moves the window `fenetre` so that its frame's top-left corner is at `cadre`, whether it is
// made yet or not, and whether its frame is known yet or not.
void deplacecadre(QWidget* fenetre, QPoint cadre);

// Moves the box `boite` (a window) so that it covers no menu bar of the program's windows
// (horsde), within its screen.
void placehorsmenus(QWidget* boite);

// From now on, every window and dialog of the program is placed within its screen as it shows
// (placedansecran), and again once the window manager has given it its frame. Needs the
// application object.
void placefenetres();

// The global rectangles of the menu bars of the program's shown windows.
QList<QRect> barresdemenus();

} // namespace ui
