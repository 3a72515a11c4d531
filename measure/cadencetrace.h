// The redraws of a run's chart: points are added at every tick, but the chart is drawn again at
// most 30 times a second (fewer when a redraw is slow), and not at all while its window is hidden
// or minimised (once shown again, it is drawn at once). At a tick of 1 or 10 ms a full redraw at
// each tick would cost far more than the tick itself.
#pragma once

#include "mesure.h"

#include <QObject>

#include <functional>

class QTimer;
class QWidget;

class Cadencetrace : public QObject {
public:
    // The shortest time between two redraws.
    static constexpr std::chrono::nanoseconds ecart{1'000'000'000 / 30 + 1};
    // The clock the redraws are spaced by; tests put their own.
    static std::function<Horloge::time_point()>& horloge();

    // `trace` draws `fenetre`'s chart again (and what goes with it).
    Cadencetrace(QWidget* fenetre, std::function<void()> trace);

    // New points: drawn now when the last redraw is old enough, else once it is.
    void demande();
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
    void trace(Horloge::time_point maintenant);
    void plustard();

    QWidget* fenetre;
    std::function<void()> dessine;
    QTimer* differe;
    bool enattente = false;
    bool dejatrace = false;
    Horloge::time_point dernier{};
    std::chrono::nanoseconds espace = ecart;
    long ntraces = 0;
};
