/* A driver whose channel 0 has a name of one megabyte and the value 1. */
#include "pilote.h"

#include <string.h>

static char nom[1 << 20];

PILOTE_EXPORT const char* stdnead(int32_t voie) {
    if (voie != 0) return "";
    if (!nom[0]) memset(nom, 'n', sizeof nom - 1);
    return nom;
}
PILOTE_EXPORT double stdead(int32_t voie) {
    return voie == 0 ? 1.0 : -777.0;
}
