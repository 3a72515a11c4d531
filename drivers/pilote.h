/*
 * SPDX-License-Identifier: MIT
 *
 * Copyright (c) 2026 L'équipe de développement de Tavrilog <contact@tavrilog.org>
 *
 * This header is under the MIT licence, unlike the rest of Tavrilog (GPL-3.0-or-later), so that
 * a driver under any licence may include it:
 *
 * Permission is hereby granted, free of charge, to any person obtaining a copy of this software
 * and associated documentation files (the "Software"), to deal in the Software without
 * restriction, including without limitation the rights to use, copy, modify, merge, publish,
 * distribute, sublicense, and/or sell copies of the Software, and to permit persons to whom the
 * Software is furnished to do so, subject to the following conditions:
 *
 * The above copyright notice and this permission notice shall be included in all copies or
 * substantial portions of the Software.
 *
 * THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED, INCLUDING
 * BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND
 * NONINFRINGEMENT. IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM,
 * DAMAGES OR OTHER LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM,
 * OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE.
 */

/*
 * pilote.h: the interface between Tavrilog and a driver library.
 *
 * A driver is a shared library ("*.so" here, "*.dll" on Windows) that the user picks as a file.
 * Tavrilog loads it by file name and finds its entry points by exported name; it never links
 * against it, and never unloads it before the program ends. Include this header from C or C++
 * to write a driver; an installed Tavrilog gives its folder to the compiler through pkg-config:
 *
 *     cc -shared -fPIC -fvisibility=hidden $(pkg-config --cflags tavrilog) \
 *        -o mydriver.so mydriver.c
 *
 * and `pkg-config --variable=driverdir tavrilog` names the folder of the installed drivers.
 *
 * Channels. Four kinds, each numbered from 0 without gaps: analog inputs, binary inputs,
 * analog outputs, binary outputs. A name function answers a name of at least two characters
 * for a channel that exists and a shorter text (the empty text is best) for the first number
 * past the last channel: that is how a channel list ends. Tavrilog lists at most 256 channels
 * of a kind (0 to 255): a driver that names every number, as the sample driver does (it reads
 * only the low 8 bits of a channel number), still gives a list of 256. Channels past 255 are
 * never listed, so never chosen.
 *
 * Texts. Every text is a NUL-terminated string of bytes, shown as UTF-8. A returned text
 * belongs to the library: the program never frees it and copies it at once; it only has to stay
 * valid until the next call into the same library, so one reused buffer is enough. Tavrilog
 * keeps at most the first 4096 bytes of a text.
 *
 * NULL. Any text function may answer NULL: Tavrilog reads it as the empty text (a NULL name
 * ends a channel list, a NULL description shows nothing). It never passes NULL to a driver: the
 * one text argument, of stdcalibration, is always "qlsj".
 *
 * Errors. No entry point reports an error other than through its result: a name shorter than
 * two characters (the channel does not exist), a reading that is not a number (NaN or an
 * infinity: the reading failed, and the program reports a fault for that device rather than a
 * made-up value), or a description that says what is wrong
 * (stddetail is the place to tell the user why an instrument does not answer). Any finite
 * reading, -777 included, is taken as measured. Under C++ no exception may leave an entry point
 * (they are noexcept to the program: an exception there ends it): catch everything inside.
 *
 * Threads and calls. The program calls a library from one thread only, the thread that draws
 * its windows, and one call at a time: no two calls into a library ever overlap, and a text
 * from one call is copied before the next. A driver may run threads of its own (to poll an
 * instrument, to write to a port), but it answers every call on the caller's thread, and the
 * window stays frozen for as long as a call lasts. Hence the blocking rules:
 *   - value and output calls (stdead, stdsad, stdsb) and the fixed texts (stdtitre,
 *     stddetail) return at once: a reading answers the latest value the driver has (NaN until
 *     the first arrives); an output is handed to the driver's own thread if writing it takes
 *     time, the last value set for each output winning;
 *   - name calls (stdnead, stdnsad, stdnsb) return at once, with one exception: the first
 *     channel list after the library is loaded may wait for the driver's first scan of its
 *     instruments, at most 4 s, since it answers the user's pick of a driver file (the device
 *     dialog shows a busy cursor meanwhile);
 *   - stdcalibration may block: it runs from the user's own command, may rescan the
 *     instruments or wait for the user (a message box of its own), and the program waits for
 *     it.
 *
 * Names. Each of the 28 base entry points below exists in three variants: the plain name, the
 * name prefixed with "c" (cdecl) and with "std" (stdcall), for example "ead", "cead", "stdead".
 * The plain "sb" is not part of the family (only "csb" and "stdsb" are), which makes 83 names.
 * On 32-bit Windows the plain and "std" variants are stdcall and the "c" ones cdecl; elsewhere
 * there is one C calling convention and the three coincide. A 32-bit Windows compiler decorates
 * stdcall names ("_stdead@4"), so export them undecorated there with a .def file (or the
 * linker's --kill-at): Tavrilog looks them up undecorated. Tavrilog itself only ever looks up
 * the "std" names:
 *
 *   measuring device (principal, auxiliary, supplementary):
 *       stdnead, stdead, stddetail, stdtitre, and optionally stdcalibration (called with "qlsj")
 *   analog outputs (fixed and variable):  stdnsad, stdsad, stddetail
 *   binary outputs:                       stdnsb, stdsb, stddetail
 *
 * An entry point that a library does not export is never called: a device without stdead reads
 * 0, a device without stdcalibration has its calibration button disabled, and an output driver
 * without stddetail is not retained. What each one answers is told beside its type at the end
 * of this header.
 */
#ifndef TAVRILOG_PILOTE_H
#define TAVRILOG_PILOTE_H

#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define PILOTE_STD __stdcall
#define PILOTE_C __cdecl
#else
#define PILOTE_STD
#define PILOTE_C
#endif

#if defined(_WIN32)
#define PILOTE_EXPORT __declspec(dllexport)
#else
#define PILOTE_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * The 28 base entry points: X(base, result type, parameter list).
 *   e = read an input, s = set an output, rs = read back an output, n... = name of a channel;
 *   a = analog, b = binary; no suffix = integer channel and value, "d" = integer channel and
 *   double value, "double" = channel and value both as doubles.
 */
#define PILOTE_FAMILLE(X)                                                                          \
    X(ea, int32_t, (int32_t voie))                                                                 \
    X(ead, double, (int32_t voie))                                                                 \
    X(eadouble, double, (double voie))                                                             \
    X(eb, int32_t, (int32_t voie))                                                                 \
    X(ebdouble, double, (double voie))                                                             \
    X(sa, int32_t, (int32_t voie, int32_t valeur))                                                 \
    X(sad, double, (int32_t voie, double valeur))                                                  \
    X(sadouble, double, (double voie, double valeur))                                              \
    X(sb, int32_t, (int32_t voie, int32_t etat))                                                   \
    X(sbdouble, double, (double voie, double etat))                                                \
    X(nea, const char*, (int32_t voie))                                                            \
    X(nead, const char*, (int32_t voie))                                                           \
    X(neadouble, const char*, (double voie))                                                       \
    X(neb, const char*, (int32_t voie))                                                            \
    X(nebdouble, const char*, (double voie))                                                       \
    X(nsa, const char*, (int32_t voie))                                                            \
    X(nsad, const char*, (int32_t voie))                                                           \
    X(nsadouble, const char*, (double voie))                                                       \
    X(nsb, const char*, (int32_t voie))                                                            \
    X(nsbdouble, const char*, (double voie))                                                       \
    X(rsa, int32_t, (int32_t voie))                                                                \
    X(rsad, double, (int32_t voie))                                                                \
    X(rsadouble, double, (double voie))                                                            \
    X(rsb, int32_t, (int32_t voie))                                                                \
    X(rsbdouble, double, (double voie))                                                            \
    X(titre, const char*, (void))                                                                  \
    X(detail, const char*, (void))                                                                 \
    X(calibration, const char*, (const char* argument))

/* Prototypes of the whole family, for driver writers. The plain "sb" is declared only so that
 * a library may keep the routine behind "csb" and "stdsb"; it is not one of the 83 names.
 * The program defines TAVRILOG_PROGRAMME: it never calls these by name, and short global names
 * such as "titre" or "ea" would clash with its own. */
#ifndef TAVRILOG_PROGRAMME
#define PILOTE_DECLARE(base, resultat, parametres)                                                 \
    PILOTE_EXPORT resultat PILOTE_STD base parametres;                                             \
    PILOTE_EXPORT resultat PILOTE_C c##base parametres;                                            \
    PILOTE_EXPORT resultat PILOTE_STD std##base parametres;
PILOTE_FAMILLE(PILOTE_DECLARE)
#undef PILOTE_DECLARE

/* For driver writers: the "c" and "std" variants of an entry point, forwarding to the plain one
 * (on 32-bit Windows they differ only in who cleans the stack, elsewhere all three are the same
 * convention). Write the plain entry point, then name it once:
 *     double PILOTE_STD ead(int32_t voie) { ... }
 *     PILOTE_VARIANTES1(ead, double, int32_t)
 */
#define PILOTE_VARIANTES0(base, resultat)                                                          \
    resultat PILOTE_C c##base(void) {                                                              \
        return base();                                                                             \
    }                                                                                              \
    resultat PILOTE_STD std##base(void) {                                                          \
        return base();                                                                             \
    }
#define PILOTE_VARIANTES1(base, resultat, type)                                                    \
    resultat PILOTE_C c##base(type a) {                                                            \
        return base(a);                                                                            \
    }                                                                                              \
    resultat PILOTE_STD std##base(type a) {                                                        \
        return base(a);                                                                            \
    }
#define PILOTE_VARIANTES2(base, resultat, type1, type2)                                            \
    resultat PILOTE_C c##base(type1 a, type2 b) {                                                  \
        return base(a, b);                                                                         \
    }                                                                                              \
    resultat PILOTE_STD std##base(type1 a, type2 b) {                                              \
        return base(a, b);                                                                         \
    }
#endif

/* Under C++ the types of the entry points are noexcept: a C++ driver must not let an exception
 * out of an entry point (the program has no way to catch it across the library boundary). */
#ifdef __cplusplus
#define PILOTE_NOEXCEPT noexcept
#else
#define PILOTE_NOEXCEPT
#endif

/* The types of the entry points the program binds, in their "std" forms, with what each
 * answers and whether it may block (see "Threads and calls" above). All are called on the
 * program's one thread, which also draws every window. */

/* (The formatter would glue PILOTE_NOEXCEPT to the parameter lists.) */
/* clang-format off */
/* stdnead, stdnsad, stdnsb: the name of channel `voie` of the kind (analog input, analog
 * output, binary output). Answers a name of two characters or more when the channel exists; a
 * shorter text, the empty text or NULL when it does not, which ends a list. Called with 0, 1,
 * 2... up to 255 at most to list the channels (the dialogs), with the chosen channel to show
 * its name, with 0 to 3 for the four fixed analog outputs and 0 to 7 for the eight binary
 * outputs. Returns at once, except the first channel list after loading, which may wait for the
 * driver's first scan, at most 4 s. */
typedef const char*(PILOTE_STD* pilote_nom_t)(int32_t voie) PILOTE_NOEXCEPT;
/* stdead: the raw value of analog input `voie`: the channel picked from the list, or the one a
 * settings file names (any number of 0 or more; never negative: with no channel chosen the
 * program reads 0 without calling). A failed reading answers NaN, which the program shows as a
 * fault of that device; every other value, -777 included, counts as measured. Called at every
 * tick of every run and of the live display: returns at once with the latest reading. */
typedef double(PILOTE_STD* pilote_lecture_t)(int32_t voie) PILOTE_NOEXCEPT;
/* stdsad: sets analog output `voie` to `valeur` (the fixed outputs 0 to 3 when their dialog is
 * confirmed, the variable output's channel at every tick of a run). The answer is the driver's
 * choice (the sample echoes the value); the program ignores it, so a failed write can only be
 * told through stddetail. Returns at once. */
typedef double(PILOTE_STD* pilote_sortie_t)(int32_t voie, double valeur) PILOTE_NOEXCEPT;
/* stdsb: sets binary output `voie` (0 to 7) to `etat`: 0 off, any other value on. The answer is
 * ignored, as for stdsad. Returns at once. */
typedef int32_t(PILOTE_STD* pilote_sortiebin_t)(int32_t voie, int32_t etat) PILOTE_NOEXCEPT;
/* stdtitre: a short title of the driver (the principal device's, at the start of a run, heads
 * its chart and its exported tables). stddetail: a description of the driver, what it drives
 * and what it found, shown when the library is chosen in a dialog; the place to say why an
 * instrument does not answer. Either may answer NULL (nothing shown). Return at once. */
typedef const char*(PILOTE_STD* pilote_texte_t)(void) PILOTE_NOEXCEPT;
/* stdcalibration: the driver's own calibration procedure, run from the principal device's
 * "Calibration ?" button. `argument` is always the text "qlsj", a fixed token, the same at
 * every call, that a driver may check or ignore; the meaning of the call and of its answer are
 * the driver's (the program ignores the answer, NULL included). May block: it may rescan the
 * instruments, or wait for the user (a message box of its own), and the program waits for it. */
typedef const char*(PILOTE_STD* pilote_calibration_t)(const char* argument) PILOTE_NOEXCEPT;
/* clang-format on */

#ifdef __cplusplus
}
#endif

#endif
