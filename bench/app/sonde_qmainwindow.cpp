// The yardstick: a minimal Qt Widgets program that shows an empty QMainWindow, ended at its
// first paint. With the argument "menu", the window has a one-item menu bar: the first text drawn
// makes Qt load its font database, which every window with a caption pays for.
#include "sonde.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

#include <cstring>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow fenetre;
    if (argc > 1 && std::strcmp(argv[1], "menu") == 0)
        fenetre.menuBar()->addMenu(QStringLiteral("Fichiers"))->addAction(QStringLiteral("Ouvrir"));
    Sonde sonde;
    fenetre.installEventFilter(&sonde);
    fenetre.show();
    return QApplication::exec();
}
