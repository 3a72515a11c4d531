// The measurement window: a chart of the three series of a run or an imported file, the timed
// recording, the table exports and the presentation commands. The work itself is done by the
// Qt-free core (mesure.h, tableau.h, donnees.h); this window shows it.
#pragma once

#include "bandeau.h"
#include "echeancier.h"
#include "fermeture.h"
#include "mesure.h"
#include "rapportfaute.h"
#include "seams.h"
#include "tableau.h"

#include <QMainWindow>
#include <QTime>

#include <array>
#include <memory>
#include <string>
#include <vector>

class Cadencetrace;
class Journalcourse;
class Publicationrepere;
class Journalrepere;
struct Journallu;
class Curseur;
class Ligneprogression;
class Menurepere;
class Puitsgraphes;
class QAction;
class QCPAbstractPlottable;
class QCPCurve;
class QCPGraph;
class QCustomPlot;
class QMenu;
class QTimer;

class TFrepere : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrepere(QWidget* parent = nullptr);
    ~TFrepere() override;

    // Start of a run ("Fait mesures !"), after creation: axis titles, timer period, show, record.
    void demarremesures();
    // Import of a data file into this window (shows it; errors go to the general error report).
    void importe(const std::string& chemin);
    // A run read back from its journal, shown as an import shows a file: its titles and all its
    // points, not saved; the window keeps `journal` until they are saved or let go
    // (journalrepere.h).
    void rouvre(const Journallu& j, std::unique_ptr<Journalcourse> journal);
    // The journal of the window's run (none when journals are off or the run is saved).
    std::unique_ptr<Journalrepere> journalrepere;
    // Its run published to the classroom's broker, when the program publishes
    // (publicationrepere.h).
    std::unique_ptr<Publicationrepere> publicationrepere;

    // Components.
    QCustomPlot* Chart1 = nullptr;
    QCPGraph* CLSP = nullptr;
    QCPGraph* CLSA = nullptr;
    QCPGraph* CLSS = nullptr;
    // Imported series whose t goes back, drawn in file order in place of the graph of the same
    // rank (null where the graph draws the series).
    std::array<QCPCurve*, 3> courbes{};
    Ligneprogression* progression = nullptr; // the run's progress line, below the chart
    Curseur* curseur = nullptr;              // the readout under the mouse (curseur.h)
    QTimer* Timerrepere = nullptr;
    Menurepere* menurepere = nullptr; // the chart's context menu
    QMenu *mrep_fichiers, *mrep_enjoliver, *mrep_clipboard, *mrep_mesures, *mrep_engendrer;
    QAction *mrep_regcsv, *mrep_regpvv, *mrep_regtabpoint, *mrep_regtabvirg, *mrep_regcsvsanstitres;
    QAction *mrep_titregen, *mrep_titreaxex, *mrep_titreaxep, *mrep_titreaxea;
    QAction *mrep_copietabpoint, *mrep_copietabvirg, *mrep_copietitretabpoint,
        *mrep_copietitretabvirg, *mrep_copiegraphique;
    QAction *mrep_stop, *mrep_pfa, *mrep_afp, *mrep_aide;

    // The recorded data and the run.
    Tableau tableau;
    Course course;
    Echeancier horaire;              // the run's deadlines: Timerrepere is armed for the next one
    Cadencetrace* cadence = nullptr; // the chart's redraws during a run
    std::string titrepilote, nomvoieP, nomvoieA, nomvoieS;
    // Options of the export in progress.
    bool avectitres = false;
    char separateur = '\t';
    char decimale = '.';
    // What a close would lose (fermerepere.h asks before).
    Sauvegarde sauvegarde;
    // The local time the run started (invalid without a run): the close questions name the
    // window with it.
    QTime heuredebut;
    // Its rank among the measurement windows this process has opened (1 for the first): the
    // close questions name the window with it too.
    const std::size_t numero;
    // The title of the next save chooser (empty: none); the close questions name the window there.
    QString titrechoix;
    // The window shows an imported file: its exports write every column holding points, S's
    // titled with the third chosen column's title.
    bool importee = false;
    std::string titreS;

    // Shows the points (x[i], y[i]) as series P of a window with no run and no file (a derived
    // series, one channel against another; fenetrederivee.cpp), drawn in row order where x goes
    // back, with these window, bottom-axis and P titles. Its points are in no file: its close
    // asks first until an export has written them.
    void montreserie(const std::vector<double>& x, const std::vector<double>& y,
                     const std::string& fenetre, const std::string& axex,
                     const std::string& gauche);

    // Titles as the window holds them (bytes; exports write them unchanged).
    const std::string& titrefenetre() const { return titres.fenetre; }
    const std::string& titreaxex() const { return titres.axex; }
    const std::string& titreaxegauche() const { return titres.gauche; }
    const std::string& titreaxedroit() const { return titres.droit; }

    // Handlers (the menu runs each through the general error report).
    void TimerrepereTimer();
    void mrep_stopClick();
    void mrep_regcsvClick();
    void mrep_regpvvClick();
    void mrep_regtabpointClick();
    void mrep_regtabvirgClick();
    void mrep_regcsvsanstitresClick();
    void mrep_copietabpointClick();
    void mrep_copietabvirgClick();
    void mrep_copietitretabpointClick();
    void mrep_copietitretabvirgClick();
    void mrep_copiegraphiqueClick();
    void mrep_titregenClick();
    void mrep_titreaxexClick();
    void mrep_titreaxepClick();
    void mrep_titreaxeaClick();
    void mrep_aideClick();
    void mrep_pfaClick();
    void mrep_afpClick();
    void FormClick();
    void FormResize();

    // Fits the axes to every point again and lets them follow the data (a double click).
    void ajustetout();
    // Whether the axes follow the data (no zoom or pan since the last fit).
    bool suitlesdonnees() const { return suit; }

    // Whether the window's run is still recording (started, not stopped, below nbmax).
    bool enregistre() const { return course.enmesure && tableau.clsp.taille() < course.nbmax; }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;
    // Closing only hides the window: a run goes on recording, logging and driving the variable
    // output. A window that records nothing is freed once closed.
    void closeEvent(QCloseEvent* evenement) override;

private:
    struct Titres {
        std::string fenetre{titresdepart::fenetre}, axex{titresdepart::axex},
            gauche{titresdepart::gauche}, droit{titresdepart::droit};
        bool droitvisible = false;
    } titres;

    void FormCreate();
    void montretitres();
    void montreaxedroit();
    void ajoutepoints(const Mesure& m);
    void retrace();
    void remplitgraphes(Puitsgraphes& puits);
    void finmesures();
    QCPAbstractPlottable* trace(int serie);
    void suitdonnees();
    void legende();
    void marques();
    void copie(char decimale, bool titres);
    void sauve(char separateur, char decimale, const char* filtre, const char* extension);
    Entetes entetes() const;
    // The export options of the window's separator and decimal mark with title form `forme`;
    // for an imported file's window, also its columns and their titles in `e`.
    Optionsexport optionsexport(Formetitres forme, Entetes& e) const;
    void changetitre(std::string& titre, const char* cle);

    QWidget* fond = nullptr;
    bool suit = true;                  // the axes follow the data until the user zooms or pans
    bool ferme = false;                // the user closed the window
    Horloge::time_point debutreplot{}; // when the chart's redraw in progress began
    ui::Rapportfaute rapporttick{etatappareils}; // a tick's error report, once per fault
    QString dernierfichier;                      // the save chooser's last pick
};

// The newest measurement window.
extern TFrepere* Frepere;
// Creates a measurement window and makes Frepere designate it. No parent owns it: a closed
// window frees itself once it is not recording, and detruisreperes frees the others.
TFrepere* creerepere();
// Opens each data file of `fichiers` as "Ouvrir" does, each in a measurement window of its own;
// a file that cannot be read shows its message and the next one is opened. Files dropped on the
// main window or on a measurement window open through it.
void ouvrefichiers(const std::vector<std::string>& fichiers);
// Frees every measurement window still there (at exit).
void detruisreperes();

// The timer period of a run in milliseconds: periodecourse (mesure.h), which throws
// std::invalid_argument for an interval of 0 or below or above intervallemax.
int perioderepere(double intervalle);
