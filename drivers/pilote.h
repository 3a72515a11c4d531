/*
 * pilote.h: the interface between Tavrilog and a driver library.
 *
 * A driver is a shared library ("*.so" here, "*.dll" on Windows) that the user picks as a file.
 * Tavrilog loads it by file name and finds its entry points by exported name; it never links
 * against it. Include this header from C or C++ to write a driver.
 *
 * Channels. Four kinds, each numbered from 0 without gaps: analog inputs, binary inputs,
 * analog outputs, binary outputs. A name function answers a name of at least two characters
 * for a channel that exists and a shorter text (the empty text is best) for the first number
 * past the last channel: that is how a channel list ends.
 *
 * Texts. Every text is a NUL-terminated string of bytes, shown as UTF-8. A returned text
 * belongs to the library: the program never frees it and copies it at once; it only has to stay
 * valid until the next call into the same library, so one reused buffer is enough.
 *
 * Calls. The program calls a library from one thread, one call at a time.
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
 * An entry point that a library does not export is never called.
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

/* The types of the entry points the program binds, in their "std" forms. All are called on the
 * program's one thread, which also draws every window: an entry point that blocks freezes the
 * program until it returns. Beside each, whether it may block. */

/* (The formatter would glue PILOTE_NOEXCEPT to the parameter lists.) */
/* clang-format off */
/* stdnead, stdnsad, stdnsb: the name of a channel. Must not block: the dialogs call it for
 * every channel while they fill their lists, and the live display at every refresh. */
typedef const char*(PILOTE_STD* pilote_nom_t)(int32_t voie) PILOTE_NOEXCEPT;
/* stdead: reads an input. May take as long as one measurement takes, no longer: it is called at
 * every tick of every run and of the live display, and a tick waits for it. */
typedef double(PILOTE_STD* pilote_lecture_t)(int32_t voie) PILOTE_NOEXCEPT;
/* stdsad: sets an analog output. As short as stdead: it is called at every tick of a run. */
typedef double(PILOTE_STD* pilote_sortie_t)(int32_t voie, double valeur) PILOTE_NOEXCEPT;
/* stdsb: sets a binary output. Short, like stdsad. */
typedef int32_t(PILOTE_STD* pilote_sortiebin_t)(int32_t voie, int32_t etat) PILOTE_NOEXCEPT;
/* stdtitre, stddetail: fixed texts. Must not block: dialogs and chart titles call them. */
typedef const char*(PILOTE_STD* pilote_texte_t)(void) PILOTE_NOEXCEPT;
/* stdcalibration: may block. It may wait for the user (a message box of its own), and the
 * program waits for it: it is called only from the user's "Calibration ?" command. */
typedef const char*(PILOTE_STD* pilote_calibration_t)(const char* argument) PILOTE_NOEXCEPT;
/* clang-format on */

#ifdef __cplusplus
}
#endif

#endif
