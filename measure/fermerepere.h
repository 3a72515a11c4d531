// The question before a measurement window, or the whole program, closes while a run's recorded
// points are in no file (fermeture.h says which windows ask; the box goes through ui::question).
#pragma once

class QWidget;
class TFrepere;

// Whether `f` may close now. When closing would lose points, asks: "save" runs the CSV export as
// its menu item does and closes once the table is written (a cancelled chooser or a failed write
// keeps the window open); "close anyway" closes; "cancel" keeps it. A window that closes never
// asks again (a run still recording goes on, hidden).
bool demandefermeture(TFrepere& f);

// Whether the program may end: one question, parented to `principale`, listing the title of
// every measurement window whose close would lose points. "save" saves each in turn, and a
// cancelled chooser or a failed write keeps the program running; "close anyway" lets them go;
// "cancel" keeps the program running. Once the answer lets the program end, the windows close
// without asking.
bool demandesortie(QWidget* principale);
