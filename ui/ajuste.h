// Controls whose texts fit. The dialogs place their controls at fixed pixel sizes; with the
// system's fonts, or in another language, a text can be wider than its control and be cut. After
// the texts are set, `ajustetextes` widens every label and button whose text needs it, measured
// from the font metrics and the style at run time, and moves only what that would now cover.
#pragma once

class QWidget;

namespace ui {

// The width a label or a button needs to show its whole text in its font and style (the
// indicator, icon and margins included, without the style's minimum width for buttons); 0 for
// any other widget, a word-wrapped label or an empty text.
int largeurtexte(const QWidget* w);

// The width a window needs for the window manager to show its whole title in its title bar: the
// title in a bold face of the window's font, and the room of the bar's icon and buttons.
int largeurtitre(const QWidget* fenetre);
// Makes `fenetre` (a message box, an input box, a dialog laid out by Qt) at least as wide as its
// title needs, no wider than its screen. Call it once its title is set.
void tiensletitre(QWidget* fenetre);

// Lays out the direct children of `dialogue` from the places they were given (remembered at the
// first call): a label or a button too narrow for its text is widened to the right; a shown
// control that this widening would now cover, and that it did not cover before, moves right just
// past it (and so on along the row); the dialog widens to hold what now passes its right edge,
// no wider than its screen. Controls that fit keep their places. Call it after every change of
// the texts or of which controls are shown; it moves nothing when nothing changed.
void ajustetextes(QWidget* dialogue);

} // namespace ui
