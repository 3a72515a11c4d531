// Menu wiring shared by the windows: items named as the tests and the language texts know them,
// each running its handler through the general error report.
#pragma once

#include <functional>

class QAction;
class QMenu;
class QMenuBar;

namespace ui {

// A menu of `barre` named `nom` (the menu and its action), its caption set later.
QMenu* sousmenu(QMenuBar* barre, const char* nom);

// An item of `menu` named `nom`, its caption set later; each trigger runs `handler` through the
// general error report (none: the item does nothing by itself).
QAction* action(QMenu* menu, const char* nom, std::function<void()> handler);

} // namespace ui
