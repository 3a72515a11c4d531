// The yardstick: a minimal Qt Widgets program that shows an empty QMainWindow, ended at its
// first paint.
#include "sonde.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow fenetre;
    Sonde sonde;
    fenetre.installEventFilter(&sonde);
    fenetre.show();
    return QApplication::exec();
}
