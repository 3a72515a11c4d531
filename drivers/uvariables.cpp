/*
 * Holds the driver slots and settings shared by the program, with their starting values, and picks
 * the measuring slot being edited.
 */
#include "uvariables.h"

Tpilote P(Genre::mesure, "xP");
Tpilote A(Genre::mesure, "xA");
Tpilote S(Genre::mesure, "xS");
Tpilote SAF(Genre::analogique);
Tpilote SAV(Genre::analogique, "0");
Tpilote SBIN(Genre::binaire);

int materielchoisi = 0;
int nbmaxmesures = 100;
double intervalle = 1.0;
int delaibandeau = 1;

Tpilote& materiel() {
    switch (materielchoisi) {
    case 2:
        return A;
    case 3:
        return S;
    default:
        return P;
    }
}

// Repeats the initial values above, so both places must change together. Whole slots are
// overwritten, bindings included, while references from materiel() stay valid.
void reinitialisevariables() {
    P = Tpilote(Genre::mesure, "xP");
    A = Tpilote(Genre::mesure, "xA");
    S = Tpilote(Genre::mesure, "xS");
    SAF = Tpilote(Genre::analogique);
    SAV = Tpilote(Genre::analogique, "0");
    SBIN = Tpilote(Genre::binaire);
    materielchoisi = 0;
    nbmaxmesures = 100;
    intervalle = 1.0;
    delaibandeau = 1;
}

std::string nomsysteme() {
#if defined(_WIN32)
    return "Windows ";
#else
    return "Linux   ";
#endif
}

std::string filtrepilotes() {
    return nomsysteme().front() == 'W' ? "pilote= *.dll |*.dll" : "pilote= *.so |*.so";
}
