#pragma once

#include "seams.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

// The variable analog output: the driver of the slot SAV, its output channel, the expression
// f(xP,xA,xS,xT) and the switch that lets a measurement run write it. The dialog writes nothing
// to the output itself.
class TFSAV : public QDialog {
    Q_OBJECT
public:
    explicit TFSAV(QWidget* parent = nullptr);
    // Runs the opening steps and shows the dialog modally.
    void ouvre();
    // The opening steps alone, without showing the dialog.
    void prepare();

    void Bsav_choixpilotesavClick();
    void bbsav_okClick();
    void bbsav_helpClick();
    void bbsav_abortClick();
    // Shows under the switch what the expression being typed gives for the time 0 with the
    // devices' current raw values, or what the evaluator will skip or answer -777 for.
    void montreapercu();

private:
    void construit();
    void listevoiesdans();

    QLabel* lsav_detailpilotesav;
    QLabel* Lsav_listesad;
    QListWidget* ListBox1;
    QPushButton* Bsav_choixpilotesav;
    QLabel* lsav_fonctransav;
    QLineEdit* Esav_fonctransav;
    QPushButton* bbsav_ok;
    QPushButton* bbsav_help;
    QCheckBox* cbsav_priseencompte;
    QPushButton* bbsav_abort;
    QLabel* apercu;       // the preview of the expression (montreapercu)
    QTimer* minuteapercu; // single shot: the preview 200 ms after the last edit
    // Keeps the last file chosen in it during the run.
    ui::Choix od_choixpilsav;
    // Whether a library was bound to the slot during this opening: only then does OK name it as
    // the slot's driver file.
    bool pilotechoisi = false;
};

extern TFSAV* FSAV;
