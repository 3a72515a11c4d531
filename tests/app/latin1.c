/* A driver that names itself and its channel 0 in Latin-1 ("voie été"), as an older driver may. */
#include "pilote.h"

PILOTE_EXPORT const char* stddetail(void) {
    return "pilote \xe9t\xe9";
}
PILOTE_EXPORT const char* stdnead(int32_t voie) {
    return voie == 0 ? "voie \xe9t\xe9" : "";
}
PILOTE_EXPORT double stdead(int32_t voie) {
    return voie == 0 ? 1.0 : -777.0;
}
