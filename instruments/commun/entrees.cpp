// The entry points shared by the instrument libraries, forwarding to each library's own
// functions (entrees.h). Compiled into each library that links tavri_instruments.
#include "entrees.h"

#include "instrument.h"
#include "pilote.h"

extern "C" {

double PILOTE_STD ead(int32_t voie) {
    return instrument::valeur(voie);
}
PILOTE_VARIANTES1(ead, double, int32_t)

int32_t PILOTE_STD ea(int32_t voie) {
    return instrument::entier16(instrument::valeur(voie));
}
PILOTE_VARIANTES1(ea, int32_t, int32_t)

double PILOTE_STD eadouble(double voie) {
    return instrument::valeur(instrument::voiede(voie));
}
PILOTE_VARIANTES1(eadouble, double, double)

const char* PILOTE_STD nead(int32_t voie) {
    return instrument::nomvoie(voie);
}
PILOTE_VARIANTES1(nead, const char*, int32_t)

const char* PILOTE_STD nea(int32_t voie) {
    return instrument::nomvoie(voie);
}
PILOTE_VARIANTES1(nea, const char*, int32_t)

const char* PILOTE_STD neadouble(double voie) {
    return instrument::nomvoie(instrument::voiede(voie));
}
PILOTE_VARIANTES1(neadouble, const char*, double)

const char* PILOTE_STD titre(void) {
    return instrument::titre();
}
PILOTE_VARIANTES0(titre, const char*)

const char* PILOTE_STD detail(void) {
    return instrument::detail();
}
PILOTE_VARIANTES0(detail, const char*)

const char* PILOTE_STD calibration(const char* argument) {
    return instrument::calibration(argument);
}
PILOTE_VARIANTES1(calibration, const char*, const char*)

} // extern "C"
