/* SPDX-License-Identifier: MIT
 * Copyright (c) 2026 L'équipe de développement de Tavrilog <contact@tavrilog.org>
 * Under the MIT licence, unlike the rest of Tavrilog (GPL-3.0-or-later), so that any driver may
 * build on it; the licence's text heads drivers/pilote.h. */
#define _GNU_SOURCE /* CLOCK_BOOTTIME, environ */

#include "plateforme.h"

#include "calculs.h"

#include <errno.h>
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#if defined(__linux__)
#include <linux/cdrom.h>
#endif

int32_t pcprobe_millisecondes(void) {
    struct timespec t = {0, 0};
#if defined(CLOCK_BOOTTIME)
    clock_gettime(CLOCK_BOOTTIME, &t); /* counts the time spent suspended too */
#else
    clock_gettime(CLOCK_MONOTONIC, &t);
#endif
    const uint64_t ms = (uint64_t)t.tv_sec * 1000u + (uint64_t)t.tv_nsec / 1000000u;
    return (int32_t)(uint32_t)ms; /* the counter wraps at 2^32 like a 32-bit tick count */
}

Pcprobe_instant pcprobe_maintenant(void) {
    Pcprobe_instant instant = {1970, 1, 1, 0, 0, 0};
    const time_t maintenant = time(NULL);
    struct tm local;
    if (localtime_r(&maintenant, &local) == NULL) return instant;
    instant.an = local.tm_year + 1900;
    instant.mois = local.tm_mon + 1;
    instant.jour = local.tm_mday;
    instant.heure = local.tm_hour;
    instant.minute = local.tm_min;
    /* A leap second reads as the last second of its minute. */
    instant.seconde = local.tm_sec > 59 ? 59 : local.tm_sec;
    return instant;
}

/* ---- CD door ---------------------------------------------------------------------------- */

#if defined(__linux__)
/* The kernel's list of CD drives, as text (empty when the file cannot be read). */
static void litinfocdrom(char* texte, size_t taille) {
    size_t lu = 0;
    const int fd = open("/proc/sys/dev/cdrom/info", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        while (lu + 1 < taille) {
            const ssize_t n = read(fd, texte + lu, taille - 1 - lu);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            lu += (size_t)n;
        }
        close(fd);
    }
    texte[lu] = 0;
}
#endif

void pcprobe_porte(int ouvrir) {
#if defined(__linux__)
    char info[4096];
    litinfocdrom(info, sizeof info);
    char nom[32];
    if (!pcprobe_choixlecteur(info, nom, sizeof nom)) return;
    char chemin[48];
    memcpy(chemin, "/dev/", 6);
    strcat(chemin, nom);
    /* O_NONBLOCK opens the device even with no disc in it. */
    const int fd = open(chemin, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    (void)ioctl(fd, ouvrir ? CDROMEJECT : CDROMCLOSETRAY, 0);
    close(fd);
#else
    (void)ouvrir; /* no door to drive on this system */
#endif
}

/* ---- Message to the user ---------------------------------------------------------------- */

extern char** environ;

/* Runs a program found in the PATH, without a shell, and waits for it to end. Answers 1 when it
 * ran and ended with status 0. */
static int lance(char* const arguments[]) {
    pid_t pid;
    if (posix_spawnp(&pid, arguments[0], NULL, NULL, arguments, environ) != 0) return 0;
    int etat = 0;
    while (waitpid(pid, &etat, 0) < 0) {
        if (errno != EINTR) return 0;
    }
    return WIFEXITED(etat) && WEXITSTATUS(etat) == 0;
}

static int estdefinie(const char* variable) {
    const char* valeur = getenv(variable);
    return valeur != NULL && valeur[0] != 0;
}

/* Under a locale without its own character set (C, POSIX: ASCII) xmessage draws bytes with a
 * Latin-1 font: a UTF-8 letter up to U+00FF becomes its one byte, any other character a
 * question mark. */
static void enlatin1(const char* utf8, char* latin1, size_t taille) {
    const unsigned char* p = (const unsigned char*)utf8;
    size_t n = 0;
    while (*p && n + 1 < taille) {
        if (*p < 0x80) {
            latin1[n++] = (char)*p++;
        } else if ((*p == 0xC2 || *p == 0xC3) && (p[1] & 0xC0) == 0x80) {
            latin1[n++] = (char)(((*p & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
        } else {
            latin1[n++] = '?';
            ++p;
            while ((*p & 0xC0) == 0x80)
                ++p;
        }
    }
    latin1[n] = 0;
}

/* The text for xmessage in the character set of the locale it will run under: the one the
 * environment names (LC_ALL, LC_CTYPE, LANG), which it takes with setlocale. The program's own
 * locale is left alone: a driver must not change its host's state. */
static void pourxmessage(const char* utf8, char* sortie, size_t taille) {
    char jeu[64] = "ANSI_X3.4-1968";
    const locale_t regional = newlocale(LC_CTYPE_MASK, "", (locale_t)0);
    if (regional != (locale_t)0) {
        snprintf(jeu, sizeof jeu, "%s", nl_langinfo_l(CODESET, regional));
        freelocale(regional);
    }
    if (strcmp(jeu, "UTF-8") == 0) {
        snprintf(sortie, taille, "%s", utf8);
        return;
    }
    if (strcmp(jeu, "ANSI_X3.4-1968") != 0) {
        char cible[80];
        snprintf(cible, sizeof cible, "%s//TRANSLIT", jeu);
        const iconv_t conversion = iconv_open(cible, "UTF-8");
        if (conversion != (iconv_t)-1) {
            char* entree = (char*)utf8;
            size_t reste = strlen(utf8);
            char* sortant = sortie;
            size_t place = taille - 1;
            const size_t n = iconv(conversion, &entree, &reste, &sortant, &place);
            iconv_close(conversion);
            if (n != (size_t)-1) {
                *sortant = 0;
                return;
            }
        }
    }
    enlatin1(utf8, sortie, taille);
}

void pcprobe_message(const char* titre, const char* texte) {
    const int x11 = estdefinie("DISPLAY");
    if (x11 || estdefinie("WAYLAND_DISPLAY")) {
        char optiontitre[256], optiontexte[512];
        snprintf(optiontitre, sizeof optiontitre, "--title=%s", titre);
        snprintf(optiontexte, sizeof optiontexte, "--text=%s", texte);
        char* const zenity[] = {"zenity", "--info", "--no-markup", optiontitre, optiontexte, NULL};
        if (lance(zenity)) return;

        if (x11) {
            char titre1[256], texte1[512];
            pourxmessage(titre, titre1, sizeof titre1);
            pourxmessage(texte, texte1, sizeof texte1);
            char* const xmessage[] = {"xmessage", "-center", "-title", titre1, texte1, NULL};
            if (lance(xmessage)) return;
        }
    }
    /* No display, or no tool that could show the message. */
    fprintf(stderr, "%s\n%s\n", titre, texte);
}
