// The journal of a run: a file in the user's state folder that holds the run's header and one
// line per tick, written as each tick records, so that a run survives the death of its process.
// It is removed once its points are saved or the user lets them go; a journal no process holds
// is an orphan, which the next start offers back (lecturejournal.h reads it).
//
// Not memo.txt (mesure.h's `journal` parameter names that log): memo.txt is opened and closed
// at each tick and mixes every window's points; a run's journal stays open for the run and holds
// its points alone, each value in its shortest round-trip text.
//
// Format, one record per line ending with LF (bytes; text values escaped: "\\", "\n", "\r"):
//   tavrilog-journal 1
//   key=value ...                 the header (Entetejournal), up to
//   points
//   t;v;v                         one line per tick: t and the value of each device of
//                                 `colonnes`, an empty field for a device without a point
//   #key=value                    a title changed later (fenetre, axex, gauche, droit)
#pragma once

#include "mesure.h"
#include "tableau.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What a run's exports need, as its window held it at the start of the run.
struct Entetejournal {
    int numero = 0;         // the window's number in its process (0: the companion)
    std::int64_t debut = 0; // the start, milliseconds since 1970 (UTC)
    std::string heure;      // the start in local time, "HH:MM:SS"
    double intervalle = 0;  // seconds
    std::size_t nbmax = 0;  // the stop count
    bool avecP = false, avecA = false, avecS = false; // the devices in use: the tick columns
    std::string fenetre, axex, gauche, droit;         // titles (window, axes)
    std::string titrepilote, nomvoieP, nomvoieA, nomvoieS;
    std::string chfonctionP, chfonctionA, chfonctionS;
    std::string piloteP, piloteA, piloteS;
    int numvoieP = -1, numvoieA = -1, numvoieS = -1;
    bool operator==(const Entetejournal&) const = default;
};

// The header of a run that starts now (wall clock) with the devices in use and the titles `e`
// (tableau.h), `axex` the title of the time axis.
Entetejournal entetedecourse(const Entetes& e, const std::string& axex, double intervalle,
                             std::size_t nbmax, int numero);

// The header's text, from the first line to "points" included.
std::string texteentete(const Entetejournal& e);
// Appends the tick line of `m` for the columns of `e`.
void ajoutelignejournal(std::string& ligne, const Entetejournal& e, const Mesure& m);
// The record of a title changed to `valeur` (`cle`: fenetre, axex, gauche or droit).
std::string lignetitre(std::string_view cle, std::string_view valeur);

// The folder of the journals: dossieretat() / "runs" (preferences.h); empty without one.
std::string dossierjournaux();
// Whether runs keep journals: not when the preferences say "journaux=non", nor without a folder.
bool journauxactifs();

class Journalcourse {
public:
    // Creates a new journal in `dossier` (made with permissions 0700 when missing), readable by
    // the user alone (0600), named by the run's start and the window's number, locked for this
    // process, and writes its header. Throws Erreurmessage with the system's message.
    static std::unique_ptr<Journalcourse> cree(const std::string& dossier, const Entetejournal& e);
    // Takes over the journal at `chemin`, whose descriptor `fd` (open for writing, appending)
    // already holds its lock: a reopened run's later titles go on being appended to it.
    static std::unique_ptr<Journalcourse> reprend(const std::string& chemin, int fd,
                                                  const Entetejournal& e);
    ~Journalcourse(); // closes the journal and keeps the file
    Journalcourse(const Journalcourse&) = delete;
    Journalcourse& operator=(const Journalcourse&) = delete;

    // Appends the tick's line with a single write; durable within a second (a thread of its own
    // syncs it). Answers false when it could not, and then writes no more (faute() says why).
    bool ajoute(const Mesure& m);
    // Appends a title's change, in the same way.
    bool titre(std::string_view cle, std::string_view valeur);
    // Removes the file and closes the journal: its points are saved, or the user let them go.
    void supprime();

    const std::string& chemin() const { return chemin_; }
    struct Etat; // the descriptor as the sync thread shares it
    // The first fault's message (English; the code "journal_ecrire" words it), empty while fine.
    const std::string& faute() const { return faute_; }
    std::size_t lignes() const { return lignes_; }

private:
    Journalcourse(std::string chemin, int fd, const Entetejournal& e);
    bool ecris(std::string_view texte);

    std::string chemin_;
    std::shared_ptr<Etat> etat_;
    Entetejournal entete_;
    std::string ligne_; // reused by each tick
    std::string faute_;
    std::size_t lignes_ = 0;
    std::uintmax_t octets_ = 0; // the file's size: only this journal appends to it
};

// A journal found in the folder.
struct Journaltrouve {
    std::string chemin;
    std::uintmax_t taille = 0;
    std::int64_t modifie = 0; // last change, seconds since 1970
    bool orphelin = false;    // no process holds its lock
};
// The journals of `dossier` ("*.journal"), oldest first (by name: the start time); none when the
// folder does not exist.
std::vector<Journaltrouve> journaux(const std::string& dossier);

// Takes the lock of the journal at `chemin` without waiting: answers its descriptor (open for
// reading and appending, close-on-exec), or -1 when another process holds it or it cannot be
// opened. The lock lasts as long as the descriptor.
int prendverrou(const std::string& chemin);

// The journals beyond the bounds: older than `jours` days, or all the oldest ones beyond a total
// of `octets`. Only orphans count and are named.
std::vector<Journaltrouve> journauxenexces(const std::vector<Journaltrouve>& tous,
                                           std::int64_t maintenant, std::int64_t jours,
                                           std::uintmax_t octets);
inline constexpr std::int64_t joursmaxjournaux = 30;
inline constexpr std::uintmax_t octetsmaxjournaux = std::uintmax_t{1} << 30;

// Makes sure every journal line written so far is on disk (the thread's sync, at once): for
// tests and for a clean exit.
void synchronisejournaux();
