/* SPDX-License-Identifier: MIT
 * Copyright (c) 2026 L'équipe de développement de Tavrilog <contact@tavrilog.org>
 * Under the MIT licence, unlike the rest of Tavrilog (GPL-3.0-or-later), so that any driver may
 * build on it; the licence's text heads drivers/pilote.h. */
/* What the sample driver takes from the machine it runs on: the millisecond counter, the local
 * date and time, the CD drive's door and a message for the user. Internal to pcprobe. */
#ifndef PCPROBE_PLATEFORME_H
#define PCPROBE_PLATEFORME_H

#include <stdint.h>

/* Milliseconds since the system started, as a 32-bit counter taken as a signed number. */
int32_t pcprobe_millisecondes(void);

/* The local date and time, month 1 to 12, second 0 to 59. */
typedef struct {
    int an, mois, jour, heure, minute, seconde;
} Pcprobe_instant;
Pcprobe_instant pcprobe_maintenant(void);

/* Opens (`ouvrir` non-zero) or closes the door of the chosen CD drive. With no drive, or on any
 * error, nothing moves and nothing is reported. */
void pcprobe_porte(int ouvrir);

/* Shows `titre` and `texte` (UTF-8) to the user and returns once the user has closed the
 * message: in a window of the desktop's message tool when a display is set and the tool is
 * installed, otherwise on standard error. */
void pcprobe_message(const char* titre, const char* texte);

#endif
