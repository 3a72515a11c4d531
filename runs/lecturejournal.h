// Reading a run's journal back (journalcourse.h gives its format) as far as it is good: a journal
// cut in the middle of a line (a power cut), with a damaged header or written by a newer version
// gives its points up to its last whole line and a message, never more and never a crash.
#pragma once

#include "erreurmessage.h"
#include "journalcourse.h"
#include "tableau.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One tick of a journal: t and the values of P, A and S (NaN: no point in that tick, or a device
// not in use).
struct Tickjournal {
    double t = 0, vP = 0, vA = 0, vS = 0;
};

struct Journallu {
    Entetejournal entete; // with the last titles of the title records
    std::vector<Tickjournal> ticks;
    // Why reading stopped before the end, or what was not understood: the codes "journal_entete"
    // (%1 the path), "journal_version" (%1 the path, %2 the version), "journal_coupe" (%1 the
    // path, %2 the line); nothing when the journal was read whole.
    std::optional<Erreurmessage> faute;
};

// Reads the bytes of a journal; `chemin` names it in the messages.
Journallu lisjournal(std::string_view contenu, const std::string& chemin = {});
// Reads the journal at `chemin` (a regular file: lisfichier's rule, up to 4 GiB). Throws
// std::runtime_error when it cannot be read at all.
Journallu lisjournalfichier(const std::string& chemin);

// The journal's points in the table: one row per tick, each series holding the ticks with a value.
void remplistableau(const Journallu& j, Tableau& tableau);
// The title texts of the journal's exports, as its window would write them.
Entetes entetesjournal(const Journallu& j);

// "2027-01-02 21:45:52": the run's start in local time, as the start-up question and
// `tavrilog-cli journals` name it.
std::string textedebut(const Entetejournal& e);
// Its export options for the columns of its run (separator, decimal mark and title form given).
Optionsexport optionsjournal(const Journallu& j, char separateur, char decimale,
                             Formetitres titres);
