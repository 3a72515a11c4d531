/* SPDX-License-Identifier: MIT
 * Copyright (c) 2026 L'équipe de développement de Tavrilog <contact@tavrilog.org>
 * Under the MIT licence, unlike the rest of Tavrilog (GPL-3.0-or-later), so that any driver may
 * build on it; the licence's text heads drivers/pilote.h. */
/* The arithmetic of the sample driver, kept apart from the hardware so that tests can check it:
 * how a channel passed as a double becomes a channel number, how integer results are cut to
 * 16 bits, how the local date and time is counted in seconds, and which CD drive's door moves.
 * Internal to pcprobe: none of these names is exported by the library. */
#ifndef PCPROBE_CALCULS_H
#define PCPROBE_CALCULS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The low 8 bits of `valeur` narrowed to single precision and rounded to the nearest integer,
 * halves away from zero: 2.5 gives 3, -0.5 gives -1 and so 255, 256.4 gives 0. A value with no
 * integer (not a number, an infinity) gives 255, as -1 does: an unknown channel. */
uint8_t pcprobe_octet(double valeur);

/* The low 16 bits of `valeur` taken as a signed number: 65535 gives -1, 65536 gives 0. */
int32_t pcprobe_entier16(int64_t valeur);

/* Seconds from 1970-01-01 00:00:00 to the given date and time (month 1 to 12), both counted in
 * the same time zone, so that a local date and time gives local seconds. */
int64_t pcprobe_secondes(int an, int mois, int jour, int heure, int minute, int seconde);

/* The CD drive whose door the driver moves, chosen from the text of the kernel's CD-ROM
 * information file: the drives of its "drive name:" line, ordered by name (shorter names
 * first, so sr2 comes before sr10), the second of them when there are two or more, else the
 * only one. Writes the drive's device name ("sr1") into `nom` and answers 1; answers 0 when no
 * drive is listed or the name does not fit in `taille` bytes. Only names made of letters and
 * digits are taken, since the name becomes a path under /dev. */
int pcprobe_choixlecteur(const char* info, char* nom, size_t taille);

#ifdef __cplusplus
}
#endif

#endif
