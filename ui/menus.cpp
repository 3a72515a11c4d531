/*
 * Builds menus and items with empty captions, findable by object name, and routes an item's
 * trigger through `protege`.
 */
#include "menus.h"

#include "seams.h"

#include <QMenu>
#include <QMenuBar>

namespace ui {

QMenu* sousmenu(QMenuBar* barre, const char* nom) {
    QMenu* menu = barre->addMenu(QString());
    menu->setObjectName(QString::fromLatin1(nom));
    menu->menuAction()->setObjectName(QString::fromLatin1(nom));
    return menu;
}

QAction* action(QMenu* menu, const char* nom, std::function<void()> handler) {
    QAction* a = menu->addAction(QString());
    a->setObjectName(QString::fromLatin1(nom));
    // An empty handler is not connected, since calling it would throw; `menu` as context ends the
    // connection with the menu.
    if (handler)
        QObject::connect(a, &QAction::triggered, menu,
                         [handler = std::move(handler)] { protege(handler); });
    return a;
}

} // namespace ui
