/*
 * Moves a window's place one step, each axis restarting on its own.
 */
#include "cascade.h"

Place cascade(Place precedente, int largeur, int hauteur, const Zone& ecran) {
    Place p{precedente.x + pascascade, precedente.y + pascascade};
    // From x 328 with width 700 on a screen 1000 wide at 0, 358 + 700 passes 1000: x becomes 0.
    if (p.x + largeur > ecran.x + ecran.largeur || p.x < ecran.x) p.x = ecran.x;
    if (p.y + hauteur > ecran.y + ecran.hauteur || p.y < ecran.y) p.y = ecran.y;
    return p;
}
