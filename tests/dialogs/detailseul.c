/* A library with a description and nothing else of the driver interface: no channel names, no
 * reading and no output. */
#include "pilote.h"

PILOTE_EXPORT const char* stddetail(void) {
    return "description seule";
}
