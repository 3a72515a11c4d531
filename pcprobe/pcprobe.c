/* SPDX-License-Identifier: MIT
 * Copyright (c) 2026 L'équipe de développement de Tavrilog <contact@tavrilog.org>
 * Under the MIT licence, unlike the rest of Tavrilog (GPL-3.0-or-later), so that any driver may
 * build on it; the licence's text heads drivers/pilote.h. */
/*
 * pcprobe: the sample driver. It serves values from the computer itself (the clock, the
 * millisecond counter, the values given to its own outputs) so that Tavrilog can be tried
 * without hardware, and its one real output is the CD drive's door. It exports the whole
 * family of pilote.h, 83 names: the plain "sb" exists below as the routine behind "csb" and
 * "stdsb" but, like every helper, stays out of the exported set (see pcprobe.map).
 *
 * Channel numbers count by their low 8 bits only: channel 256 is channel 0, -1 is channel 255
 * (unknown). A channel given as a double is first narrowed and rounded (pcprobe_octet).
 * Integer results are 16-bit signed values. Texts are UTF-8.
 */
#include "pilote.h"

#include "calculs.h"
#include "plateforme.h"

#include <string.h>

enum { inconnu = -777 }; /* the reading of an unknown channel */

/* ---- State, shared by every slot the program binds to this file ------------------------- */

static int16_t sortieentiere; /* last value given to sa, 0 to 255 */
static double sortiedouble;   /* last value given to analog output 1 through sad */
static int16_t sortiesbin[9]; /* states read back by rsb: nothing writes them, the door's state
                                 is not kept */

/* Every text answer is copied here; it stays valid until the next call. */
static char tampon[128];

static const char* repond(const char* texte) {
    strncpy(tampon, texte, sizeof tampon - 1);
    tampon[sizeof tampon - 1] = 0;
    return tampon;
}

/* ---- Analog inputs ----------------------------------------------------------------------- */

/* Channel 0 of the double and integer readings: local seconds since 1970. */
static int64_t secondeslocales(void) {
    const Pcprobe_instant t = pcprobe_maintenant();
    return pcprobe_secondes(t.an, t.mois, t.jour, t.heure, t.minute, t.seconde);
}

double PILOTE_STD ead(int32_t voie) {
    switch ((uint8_t)voie) {
    case 0:
        return (double)secondeslocales() / 31557600.0; /* years of 365.25 days */
    case 1:
        return pcprobe_millisecondes();
    case 2:
        return pcprobe_maintenant().seconde;
    case 3:
        return sortiedouble;
    default:
        return inconnu;
    }
}
PILOTE_VARIANTES1(ead, double, int32_t)

int32_t PILOTE_STD ea(int32_t voie) {
    switch ((uint8_t)voie) {
    case 0:
        return pcprobe_entier16(secondeslocales());
    case 1:
        return pcprobe_entier16(pcprobe_millisecondes());
    case 2:
        return pcprobe_maintenant().seconde;
    case 3:
        return sortieentiere;
    default:
        return inconnu;
    }
}
PILOTE_VARIANTES1(ea, int32_t, int32_t)

double PILOTE_STD eadouble(double voie) {
    return ead(pcprobe_octet(voie));
}
PILOTE_VARIANTES1(eadouble, double, double)

const char* PILOTE_STD nead(int32_t voie) {
    switch ((uint8_t)voie) {
    case 0:
        return repond("date.heure");
    case 1:
        return repond("millisecondes");
    case 2:
        return repond("secondes dans min");
    case 3:
        return repond("valeur de la SA");
    default:
        return repond("");
    }
}
PILOTE_VARIANTES1(nead, const char*, int32_t)

const char* PILOTE_STD nea(int32_t voie) {
    switch ((uint8_t)voie) {
    case 0:
        return repond("secondes(1970)");
    case 1:
        return repond("millisecondes(démarrage)");
    case 2:
        return repond("secondes dans min");
    case 3:
        return repond("valeur de SA");
    default:
        return repond("");
    }
}
PILOTE_VARIANTES1(nea, const char*, int32_t)

const char* PILOTE_STD neadouble(double voie) {
    return nead(pcprobe_octet(voie));
}
PILOTE_VARIANTES1(neadouble, const char*, double)

/* ---- Binary inputs ----------------------------------------------------------------------- */

int32_t PILOTE_STD eb(int32_t voie) {
    return (uint8_t)voie == 0 ? 1 : 0;
}
PILOTE_VARIANTES1(eb, int32_t, int32_t)

double PILOTE_STD ebdouble(double voie) {
    return eb(pcprobe_octet(voie));
}
PILOTE_VARIANTES1(ebdouble, double, double)

const char* PILOTE_STD neb(int32_t voie) {
    switch ((uint8_t)voie) {
    case 0:
        return repond("entrée bin. 0");
    case 1:
        return repond("entrée bin. 1");
    default:
        return repond("");
    }
}
PILOTE_VARIANTES1(neb, const char*, int32_t)

const char* PILOTE_STD nebdouble(double voie) {
    return neb(pcprobe_octet(voie));
}
PILOTE_VARIANTES1(nebdouble, const char*, double)

/* ---- Binary outputs ---------------------------------------------------------------------- */

/* Output 0 is the CD door: a state whose low 8 bits are not all zero opens it, any other
 * closes it. The other outputs do nothing. */
int32_t PILOTE_STD sb(int32_t voie, int32_t etat) {
    if ((uint8_t)voie == 0) pcprobe_porte((uint8_t)etat != 0);
    return 0;
}
PILOTE_VARIANTES2(sb, int32_t, int32_t, int32_t)

double PILOTE_STD sbdouble(double voie, double etat) {
    return sb(pcprobe_octet(voie), pcprobe_octet(etat));
}
PILOTE_VARIANTES2(sbdouble, double, double, double)

int32_t PILOTE_STD rsb(int32_t voie) {
    const uint8_t v = (uint8_t)voie;
    return v < sizeof sortiesbin / sizeof sortiesbin[0] ? sortiesbin[v] : 0;
}
PILOTE_VARIANTES1(rsb, int32_t, int32_t)

double PILOTE_STD rsbdouble(double voie) {
    return rsb(pcprobe_octet(voie));
}
PILOTE_VARIANTES1(rsbdouble, double, double)

const char* PILOTE_STD nsb(int32_t voie) {
    return repond((uint8_t)voie == 0 ? "éjection CD" : "");
}
PILOTE_VARIANTES1(nsb, const char*, int32_t)

const char* PILOTE_STD nsbdouble(double voie) {
    return nsb(pcprobe_octet(voie));
}
PILOTE_VARIANTES1(nsbdouble, const char*, double)

/* ---- Analog outputs ---------------------------------------------------------------------- */

/* Any channel: keeps the value's low 8 bits. */
int32_t PILOTE_STD sa(int32_t voie, int32_t valeur) {
    (void)voie;
    sortieentiere = (uint8_t)valeur;
    return sortieentiere;
}
PILOTE_VARIANTES2(sa, int32_t, int32_t, int32_t)

/* Channel 0 drives the CD door with the rounded value (binary output 0); channel 1 keeps the
 * value, which input 3 reads back. */
double PILOTE_STD sad(int32_t voie, double valeur) {
    switch ((uint8_t)voie) {
    case 0:
        sb(0, pcprobe_octet(valeur));
        break;
    case 1:
        sortiedouble = valeur;
        break;
    default:
        break;
    }
    return valeur;
}
PILOTE_VARIANTES2(sad, double, int32_t, double)

double PILOTE_STD sadouble(double voie, double valeur) {
    return sad(pcprobe_octet(voie), valeur);
}
PILOTE_VARIANTES2(sadouble, double, double, double)

int32_t PILOTE_STD rsa(int32_t voie) {
    (void)voie;
    return sortieentiere;
}
PILOTE_VARIANTES1(rsa, int32_t, int32_t)

double PILOTE_STD rsad(int32_t voie) {
    (void)voie;
    return sortiedouble;
}
PILOTE_VARIANTES1(rsad, double, int32_t)

double PILOTE_STD rsadouble(double voie) {
    return rsad(pcprobe_octet(voie));
}
PILOTE_VARIANTES1(rsadouble, double, double)

const char* PILOTE_STD nsa(int32_t voie) {
    return repond((uint8_t)voie == 0 ? "sortie analogique fictive" : "");
}
PILOTE_VARIANTES1(nsa, const char*, int32_t)

const char* PILOTE_STD nsad(int32_t voie) {
    switch ((uint8_t)voie) {
    case 0:
        return repond("SB0 0..1");
    case 1:
        return repond("sortie analogique (fictive)");
    default:
        return repond("");
    }
}
PILOTE_VARIANTES1(nsad, const char*, int32_t)

const char* PILOTE_STD nsadouble(double voie) {
    return nsad(pcprobe_octet(voie));
}
PILOTE_VARIANTES1(nsadouble, const char*, double)

/* ---- Texts ------------------------------------------------------------------------------- */

/* "ctitre" and "cdetail" answer texts of their own; the other variants share one answer. */
const char* PILOTE_STD titre(void) {
    return repond("Système PC");
}
const char* PILOTE_STD stdtitre(void) {
    return titre();
}
const char* PILOTE_C ctitre(void) {
    return repond("titre dll");
}

const char* PILOTE_STD detail(void) {
    return repond("Pilote (DLL/so) du système PC, Halvenor, le 22 avril 2010");
}
const char* PILOTE_STD stddetail(void) {
    return detail();
}
const char* PILOTE_C cdetail(void) {
    return repond("détail de la dll fictive");
}

/* The sample has nothing to calibrate: it tells the user so and waits until the message is
 * closed. The argument is ignored. */
const char* PILOTE_STD calibration(const char* argument) {
    (void)argument;
    pcprobe_message("Message envoyé par calibration", "(cet exemple n'a aucune action réelle)");
    return repond("rien");
}
PILOTE_VARIANTES1(calibration, const char*, const char*)
