// Files dropped on a window: the window accepts drops of local files and hands their paths over
// to be opened.
#pragma once

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace ui {

// Makes `fenetre` accept local files dropped on it. The paths (system encoding), in the order of
// the drop, go to `ouvre` from the event loop once the drop is over: opening a file may show
// dialogs, which must not run inside the drag's own event.
void acceptedepots(QWidget* fenetre, std::function<void(const std::vector<std::string>&)> ouvre);

} // namespace ui
