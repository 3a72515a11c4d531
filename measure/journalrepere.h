// The journal of a measurement window's run (journalcourse.h), as the window keeps it: opened
// at the start of the run, one line per tick, a record per title changed, removed once every
// point is saved or the user let the run go, kept otherwise (a crash then loses nothing).
#pragma once

#include <memory>
#include <string>

class Journalcourse;
struct Mesure;
class TFrepere;

class Journalrepere {
public:
    // The journal of the run `f` has just started; none when journals are off (preferences.h).
    // A journal that cannot be made is reported (the run goes on without it).
    static std::unique_ptr<Journalrepere> demarre(const TFrepere& f);
    // Takes over the locked journal of a reopened run.
    explicit Journalrepere(std::unique_ptr<Journalcourse> journal);
    ~Journalrepere(); // keeps the file

    // The tick's line; the first fault is reported once, and the journal writes no more.
    void ajoute(const Mesure& m);
    // A title changed through "Enjoliver" (`cle`: the menu item's name).
    void titre(const char* cle, const std::string& valeur);
    // After an export or at the end of the run: removes the journal once the run is over and an
    // export has written every point.
    void verifie(const TFrepere& f);
    // The user let the run go: removes the journal.
    void jette();

    const Journalcourse* journal() const { return journal_.get(); }

private:
    void signale();
    std::unique_ptr<Journalcourse> journal_;
    bool signale_ = false;
};
