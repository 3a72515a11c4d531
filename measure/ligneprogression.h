// The progress line of a run, below the chart of its measurement window (progression.h writes
// it). Hidden in a window that runs no series. A line longer than the window is wide is drawn
// elided in its middle, so that both the counts and the end of a fault's cause show, and the
// whole line is its tooltip; text() is always the whole line.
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
    // Said at the end of the line after " · " when not empty (the messages a publishing run
    // dropped, publicationrepere.h).
    std::string suite;
    // The line as drawn at the current width: text(), or text() elided in its middle.
    QString montree() const;

protected:
    void paintEvent(QPaintEvent* evenement) override;
    void resizeEvent(QResizeEvent* evenement) override;

private:
    // The tooltip: the whole line when it is elided, none otherwise.
    void infobulle();

    Progression suivi;
    std::string ligne, faute; // kept from tick to tick: their storage is reused
};
