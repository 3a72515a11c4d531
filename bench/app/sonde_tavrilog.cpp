// Tavrilog's own start-up, ended at the main window's first paint.
#include "demarrage.h"
#include "sonde.h"

int main(int argc, char** argv) {
    Sonde sonde;
    return demarre(argc, argv, &sonde);
}
