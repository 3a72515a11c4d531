// The main window: the menu bar that opens every other window, and the live display of the
// devices' transformed values in its title and its body.
#pragma once

#include "bandeau.h"
#include "rapportfaute.h"
#include "seams.h"

#include <QMainWindow>

class Lecturegeante;
class QAction;
class QMenu;
class QTimer;

class TFmglz : public QMainWindow {
    Q_OBJECT
public:
    explicit TFmglz(QWidget* parent = nullptr);

    // Title "Tavrilog" and the nineteen menu captions from the language texts.
    void assignechaines();
    // The nineteen menu captions again from the current language texts (after a language file).
    void MI_changelangue();
    // One tick of the live display.
    void IdleTimer1Timer();
    // Makes the five dialogs (hidden children of this window) when they are not there yet. The
    // start-up makes them right after the first paint; a menu that opens one makes them first.
    void faitdialogues();

    // Handlers, one per menu item.
    void mi_ouvrirClick();
    void mi_quitterClick();
    void mi_ReglagesClick() {}
    void MI_temporelClick();
    void MI_CadragesClick();
    void mi_principalClick();
    void mi_auxiliaireClick();
    void mi_supplementClick();
    void mi_savClick();
    void mi_SAFClick();
    void mi_sbinClick();
    void MI_FaitmesuresClick();
    void MI_interroClick() {}
    void MI_aideClick();
    void MI_choixlangueClick();
    void MI_aproposClick();
    void MI_sauveconfigClick();
    void MI_chargeconfigClick();

    QTimer* IdleTimer1;
    Lecturegeante* lecture; // the body: the live display in large type
    QAction* mi_fichier;
    QAction* mi_ouvrir;
    QAction* mi_quitter;
    QAction* mi_Reglages;
    QAction* MI_temporel;
    QAction* MI_Cadrages;
    QAction* mi_principal;
    QAction* mi_auxiliaire;
    QAction* mi_supplement;
    QAction* mi_sav;
    QAction* mi_SAF;
    QAction* mi_sbin;
    QAction* mi_fmemo; // check item; a click inverts its mark, nothing else reads it
    QAction* mi_mesures;
    QAction* MI_Faitmesures;
    QAction* MI_interro;
    QAction* MI_aide;
    QAction* MI_choixlangue;
    QAction* MI_apropos;
    QAction* MI_sauveconfig;
    QAction* MI_chargeconfig;

    // The file choosers; each remembers its last pick.
    ui::Choix ODchangelangue;
    ui::Choix SDsauveconfig;
    ui::Choix ODchargeconfig;
    ui::Choix ODlitfichier;

signals:
    // The window was closed: the program ends.
    void ferme();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QMenu* sousmenu(const char* nom);
    QAction* element(QMenu* menu, const char* nom, void (TFmglz::*handler)());
    void captions();
    // Runs a chooser; answers the path in the system's encoding, empty when cancelled.
    std::string choisit(ui::Choix& choix);

    ui::Rapportfaute rapporttick{etatappareils}; // a tick's error report, once per fault
};

extern TFmglz* Fmglz;

// The About message: three lines separated by a carriage return alone.
QString texteapropos();
