#pragma once

#include "seams.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

// The device dialog: one window for the measuring devices P, A and S (materielchoisi says which
// one it edits). Picks the driver library, the analog input channel and the transformation
// expression, and runs the calibration of P's driver.
class Tf_dialmat : public QDialog {
    Q_OBJECT
public:
    explicit Tf_dialmat(QWidget* parent = nullptr);
    // Runs the opening steps for the device `numero` (1 = P, 2 = A, 3 = S; sets
    // materielchoisi) and shows the dialog modally.
    void ouvre(int numero);
    // The opening steps alone, without showing the dialog.
    void prepare(int numero);

    void dm_boutonpiloteClick();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void dm_boutoncalibrationClick();
    // Shows under the expression box the value the live display would show for the expression
    // being typed, with the driver's current raw values and the channel selected, or the fault.
    void montreapercu();

private:
    void construit();
    void listevoiesdans(bool selectionne);

    QLabel* lcm_detailpilote;
    QLabel* dm_choixvoie;
    QListWidget* ListBox1;
    QPushButton* dm_boutonpilote;
    QPushButton* dm_boutoncalibration;
    QLabel* dm_fonctransf;
    QLineEdit* Editfonction;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    QLabel* apercu;        // the preview of the expression (montreapercu)
    QLabel* avertissement; // under it: what the evaluator will skip or answer -777 for
    QTimer* minuteapercu;  // single shot: the preview 200 ms after the last edit
    // Shared by the three devices: keeps the last file picked in it, whichever device it was for.
    ui::Choix od_choixpil;
    // Whether a library was bound to the device during this opening: only then does OK name it
    // as the device's driver file.
    bool pilotechoisi = false;
};

extern Tf_dialmat* f_dialmat;
