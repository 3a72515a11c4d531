// The folders the file choosers open in. Each kind of file remembers its own folder, the last
// one a file of that kind was chosen in: exports and pictures, settings, drivers, language files.
// Exports and settings start in the folder the program was started in; drivers and language
// files in the installed folders the choosers name. A save chooser never opens in a folder the
// user cannot write to: it opens in the start folder instead, else the home folder.
#pragma once

#include <QString>

#include <functional>

namespace ui {

struct Choix;

enum class Famille { aucune, exports, reglages, pilotes, langues };

// The folder the program was started in: the start-up records the working folder (an empty
// text records the working folder of now); before that, the working folder.
void retiensdossierdepart(const QString& dossier = {});
QString dossierdepart();

// Whether the user can create a file in the folder `dossier`. Tests, run by a user who may write
// anywhere, put their own rule in `reglecriture` (empty: the system's answer).
bool inscriptible(const QString& dossier);
std::function<bool(const QString& dossier)>& reglecriture();

// Sets the folder `choix` opens in, and moves its first name into a folder the user can write
// to when it is a save chooser's, from what its kind of file remembers.
void preparedossier(Choix& choix);
// Remembers the folder of `chemin`, just chosen, for the kind of file of `choix`.
void retiensdossier(const Choix& choix, const QString& chemin);
// Forgets every folder remembered (each test starts from none).
void oubliedossiers();

} // namespace ui
