/* A driver for the publishing tests: channel 0 counts its readings and answers a value with many
 * digits that changes at every tick, channel 1 a small one; the run's values then differ from
 * point to point, so that a point received out of place or with a wrong value shows. */
#include "pilote.h"

static long lectures;

PILOTE_EXPORT const char* stdnead(int32_t voie) {
    return voie == 0 ? "compte" : voie == 1 ? "petit \"guillemet\"" : "";
}
PILOTE_EXPORT double stdead(int32_t voie) {
    if (voie == 0) return ++lectures / 3.0 + 0.1;
    return lectures * 1.0e-7 / 7.0;
}
PILOTE_EXPORT const char* stddetail(void) {
    return "compteur";
}
PILOTE_EXPORT const char* stdtitre(void) {
    return "Compteur";
}
