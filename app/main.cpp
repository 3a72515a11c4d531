#include "demarrage.h"
#include "traductions.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    // Run by the application object as it starts: Qt's own texts in the system's language.
    qAddPreRoutine(ui::installetraductionssysteme);
    return demarre(argc, argv);
}
