/* SPDX-License-Identifier: MIT
 * Copyright (c) 2026 L'équipe de développement de Tavrilog <contact@tavrilog.org>
 * Under the MIT licence, unlike the rest of Tavrilog (GPL-3.0-or-later), so that any driver may
 * build on it; the licence's text heads drivers/pilote.h. */
#include "calculs.h"

#include <math.h>
#include <string.h>

uint8_t pcprobe_octet(double valeur) {
    const float simple = (float)valeur; /* an infinity when too large for a float */
    if (!isfinite(simple)) return 255;
    const float arrondi = roundf(simple); /* halves away from zero */
    /* A float this large has no bits below 2^8: its low 8 bits are 0. */
    if (fabsf(arrondi) >= 2147483648.0f) return 0;
    return (uint8_t)(int32_t)arrondi;
}

int32_t pcprobe_entier16(int64_t valeur) {
    return (int16_t)(uint16_t)(valeur & 0xFFFF);
}

/* Days from 1970-01-01 to the given date of the proleptic Gregorian calendar. The year is
 * counted from March so that the leap day comes last; 719468 is the day number of 1970-01-01
 * in that count. */
static int64_t jours(int64_t an, int mois, int jour) {
    if (mois <= 2) an -= 1;
    const int64_t ere = (an >= 0 ? an : an - 399) / 400;
    const int64_t anere = an - ere * 400;                       /* 0 to 399 */
    const int64_t moismars = mois > 2 ? mois - 3 : mois + 9;    /* March = 0 */
    const int64_t jouran = (153 * moismars + 2) / 5 + jour - 1; /* 0 to 365 */
    const int64_t jourere = anere * 365 + anere / 4 - anere / 100 + jouran;
    return ere * 146097 + jourere - 719468;
}

int64_t pcprobe_secondes(int an, int mois, int jour, int heure, int minute, int seconde) {
    return jours(an, mois, jour) * 86400 + (int64_t)heure * 3600 + (int64_t)minute * 60 + seconde;
}

enum { lecteursmax = 32, nommax = 32 };

static int estnomvalide(const char* debut, size_t longueur) {
    if (longueur == 0 || longueur >= nommax) return 0;
    for (size_t i = 0; i < longueur; ++i) {
        const char c = debut[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return 0;
    }
    return 1;
}

/* Shorter names first, then alphabetical: sr0, sr1, ..., sr9, sr10. */
static int avant(const char* a, const char* b) {
    const size_t la = strlen(a), lb = strlen(b);
    if (la != lb) return la < lb;
    return strcmp(a, b) < 0;
}

int pcprobe_choixlecteur(const char* info, char* nom, size_t taille) {
    static const char cle[] = "drive name:";
    if (!info) return 0;

    /* The line that begins with the key. */
    const char* ligne = info;
    while (strncmp(ligne, cle, sizeof cle - 1) != 0) {
        ligne = strchr(ligne, '\n');
        if (!ligne) return 0;
        ++ligne;
    }

    char lecteurs[lecteursmax][nommax];
    int nombre = 0;
    const char* p = ligne + sizeof cle - 1;
    while (*p && *p != '\n' && nombre < lecteursmax) {
        while (*p == ' ' || *p == '\t' || *p == '\r')
            ++p;
        const char* debut = p;
        while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n')
            ++p;
        const size_t longueur = (size_t)(p - debut);
        if (!estnomvalide(debut, longueur)) continue;
        /* Insertion in order. */
        int i = nombre++;
        char nouveau[nommax];
        memcpy(nouveau, debut, longueur);
        nouveau[longueur] = 0;
        while (i > 0 && avant(nouveau, lecteurs[i - 1])) {
            strcpy(lecteurs[i], lecteurs[i - 1]);
            --i;
        }
        strcpy(lecteurs[i], nouveau);
    }

    if (nombre == 0) return 0;
    const char* choisi = nombre >= 2 ? lecteurs[1] : lecteurs[0];
    if (strlen(choisi) >= taille) return 0;
    memcpy(nom, choisi, strlen(choisi) + 1);
    return 1;
}
