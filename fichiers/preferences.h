// The program's preferences file, tavrilog.conf in the user's configuration folder: one
// "key=value" per line, read once at start-up by whoever needs a key. Not a settings file (those
// describe a bench and travel with it): preferences belong to the user of this machine.
//
// The reader is general: every key is kept as text, typed accessors read it, and a key no part of
// the program asks for is ignored, so that a newer file read by an older program changes nothing.
#pragma once

#include "erreurmessage.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

// The user's configuration folder of the program: "$XDG_CONFIG_HOME/tavrilog" when that variable
// holds an absolute path, else "$HOME/.config/tavrilog" (a relative value is ignored, as the
// desktop's base-directory convention says). Empty when neither can be found.
std::string dossierconfiguration();
// The user's state folder of the program: "$XDG_STATE_HOME/tavrilog", else
// "$HOME/.local/state/tavrilog", by the same rule. Empty when neither can be found.
std::string dossieretat();

class Preferences {
public:
    // The preferences of `contenu`: lines end at LF, CR or CR LF; blanks around keys and values
    // are dropped; empty lines, lines starting with '#' and lines without '=' are skipped; of a key
    // given twice, the last value holds.
    static Preferences detexte(std::string_view contenu);
    // The file at `chemin`: no key when it does not exist. A file that cannot be read (not a
    // regular file, larger than 1 MiB, unreadable) gives no key and its error in `faute`.
    static Preferences defichier(const std::string& chemin);

    // The value of `cle` as written, or nothing when the file does not give it.
    std::optional<std::string> texte(std::string_view cle) const;
    // A yes-or-no key: "1", "oui", "yes", "on", "true" or "0", "non", "no", "off", "false" (any
    // letter case); `defaut` when absent or anything else.
    bool booleen(std::string_view cle, bool defaut) const;
    // A whole number within 64 bits, digits with an optional sign; `defaut` otherwise.
    long long entier(std::string_view cle, long long defaut) const;
    // A decimal number with '.' as its mark (the file is the same on every desktop); `defaut`
    // otherwise.
    double reel(std::string_view cle, double defaut) const;

    // The error of a file that exists but could not be read (its code words it); none otherwise.
    std::optional<Erreurmessage> faute;

private:
    std::map<std::string, std::string, std::less<>> valeurs;
};

// The preferences file of the user: dossierconfiguration() / "tavrilog.conf" (empty when there is
// no such folder).
std::string fichierpreferences();
// The user's preferences, read from fichierpreferences() at the first call and kept for the
// process.
const Preferences& preferences();

// Keys of the preferences file.
// journaux=non turns the run journals off: runs then write nothing beside memo.txt.
inline constexpr std::string_view clejournaux = "journaux";

// The classroom (publishing to an MQTT broker): the broker's address ("mqtt://host:port"), the
// bench's name (the host name when absent), an optional user name for the broker, and the file
// that holds its password. The password itself is never written in the preferences.
inline constexpr std::string_view clebroker = "broker";
inline constexpr std::string_view cleposte = "poste";
inline constexpr std::string_view cleutilisateur = "utilisateur";
inline constexpr std::string_view clemotdepasse = "fichier_mot_de_passe";
// For an mqtts:// broker: the CA file (PEM) that signs its certificate; the system's certificates
// when absent.
inline constexpr std::string_view cleac = "fichier_ac";

// The password in the file at `chemin`: its first line, without its end. The file must be a
// regular file of the user that nobody else may read or write (no permission for its group nor
// for others, "chmod 600"); otherwise, or when it cannot be read or is larger than 4 KiB, throws
// Erreurmessage "motdepasse_droits" or "fichier_lire" with the path, and nothing is read.
std::string lismotdepasse(const std::string& chemin);

// `contenu`, a preferences file's text, with `cle` set to `valeur`: the last line that gives the
// key is rewritten in place, the others that give it removed, every other line kept as it is; a
// key not found is added at the end. An empty `valeur` removes the key. A value is one line: a
// line end in it is an std::invalid_argument.
std::string avecpreference(std::string_view contenu, std::string_view cle, std::string_view valeur);
