// The progress line of a run, below the chart of its measurement window (progression.h writes
// it). Hidden in a window that runs no series.
#pragma once

#include "mesure.h"
#include "progression.h"

#include <QLabel>

#include <string>

struct Tableau;

class Ligneprogression : public QLabel {
public:
    explicit Ligneprogression(QWidget* parent);

    // A run starts: the line shows from now on.
    void demarre(Horloge::time_point debut, double intervalle, std::size_t nbmax);
    // A tick at `maintenant`, before it measures, after `sautees` deadlines went by unserved.
    void tick(Horloge::time_point maintenant, std::uint64_t sautees = 0) {
        suivi.tick(maintenant, sautees);
    }
    // Shows the line for the rows recorded in `tableau` and the tick's fault (empty when it
    // succeeded).
    void montre(const Tableau& tableau, const QString& faute);

    const Progression& progression() const { return suivi; }

private:
    Progression suivi;
    std::string ligne, faute; // kept from tick to tick: their storage is reused
};
