// The redraws of a run's chart: points are added at every tick, but the chart is drawn again at
// most 30 times a second (fewer when a redraw is slow), and not at all while its window is hidden
// or minimised (once shown again, it is drawn at once). At a tick of 1 or 10 ms a full redraw at
// each tick would cost far more than the tick itself.
//
// A redraw runs between two ticks, and one that would make the next deadline late waits for a
// gap that holds it, as long as `attentemax` at most: at a 1 ms period a redraw rarely fits
// (the chart is then drawn about once a second, each such redraw skipping the deadlines it
// covers); at 10 ms nearly all do.
#pragma once

#include "mesure.h"

#include <QObject>

#include <functional>

class QTimer;
class QWidget;

// A run's timer fired at most 2 ms before `echeance`: waits for it (the timer counts whole
// milliseconds and is armed to fire up to one early, echeancier.h; the tick's t stays on the
// grid of deadlines) and answers true, as it does at once when the deadline is there. Answers
// false, without waiting, when it is further off.
bool rejointecheance(Horloge::time_point echeance);

class Cadencetrace : public QObject {
public:
    // The shortest time between two redraws.
    static constexpr std::chrono::nanoseconds ecart{1'000'000'000 / 30 + 1};
    // The longest a redraw waits for a gap between ticks.
    static constexpr std::chrono::nanoseconds attentemax{1'000'000'000};
    // The clock the redraws are spaced by; tests put their own.
    static std::function<Horloge::time_point()>& horloge();

    // `trace` draws `fenetre`'s chart again (and what goes with it).
    Cadencetrace(QWidget* fenetre, std::function<void()> trace);

    // New points: drawn now when the last redraw is old enough and the redraw fits in the
    // `libre` time before the next tick's deadline, else once it is and does (or once it waited
    // `attentemax`).
    void demande(std::chrono::nanoseconds libre = std::chrono::nanoseconds::max());
    // The run is over: its last state is drawn now, or at the next show.
    void termine();
    // A redraw took `duree`: the next ones are spaced so that drawing takes at most a
    // fortieth of the time (at least `ecart`, at most a second apart). On a slow or busy
    // machine a run's ticks keep the processor.
    void duree(std::chrono::nanoseconds duree);
    // Redraws done.
    long traces() const { return ntraces; }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    bool montree() const;
    bool tient(Horloge::time_point maintenant) const;
    void trace(Horloge::time_point maintenant);
    void plustard();

    QWidget* fenetre;
    std::function<void()> dessine;
    QTimer* differe;
    bool enattente = false;
    bool dejatrace = false;
    Horloge::time_point dernier{};
    std::chrono::nanoseconds espace = ecart;
    std::chrono::nanoseconds cout{0};                          // of the last redraw, all included
    Horloge::time_point echeance = Horloge::time_point::max(); // the next tick's, by horloge()
    long ntraces = 0;
};
