// The start-up sequence of the program, in parts that tests and the start-up benchmark call.
#pragma once

#include <string>
#include <vector>

class QObject;

// Creates the six long-lived windows in their order: Fmglz, f_dialmat, fdialtemps, FSAF,
// fdialsbin, FSAV. The dialogs are hidden children of the main window.
void creefenetres();
// The five dialogs of creefenetres, when they are not there yet. The program makes them right
// after the main window's first paint.
void creedialogues();
// Deletes them (the main window takes its dialogs along).
void detruisfenetres();

// Reads the language and settings files named in `arguments`, then the default files of
// `dossier`, in that order. Each file is read on its own: a file that cannot be read shows its
// message and the next one is read. The main menu takes the texts after each language file.
void litfichiersdemarrage(const std::vector<std::string>& arguments,
                          const std::string& dossier = ".");

// The whole program: the application and its regional separator, the main window, the files, the
// event loop until the main window is closed; the dialogs and the icon once the main window has
// painted. `sonde`, when given, is installed as an event filter on the main window before it is
// shown (the start-up benchmark watches its first paint).
int demarre(int argc, char** argv, QObject* sonde = nullptr);
// tavrilog-ouvre, the program of the desktop entry: the program started as `demarre` starts it
// with the language file that ships for the desktop's language (`languedubureau`) as its only
// parameter, then each parameter opened as a data file (`ouvrefichiers`, umglz_rep.h), before the
// event loop. `sonde` as for `demarre`.
int demarreouvre(int argc, char** argv, QObject* sonde = nullptr);

// The language file that ships for the desktop's language (languesysteme.h), looked for in the
// installed folder of language files, then in the HTML folder of the working folder (a build's
// run folder); empty for French, C and POSIX, or when none ships. Needs the application object.
std::string languedubureau();
