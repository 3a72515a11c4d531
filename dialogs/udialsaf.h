#pragma once

#include "seams.h"

#include <QDialog>

#include <array>

class QDoubleSpinBox;
class QLabel;
class QPushButton;

// The fixed analog outputs: the driver of the slot SAF and the values of its outputs 0 to 3,
// written to the driver once, on OK.
class TFSAF : public QDialog {
    Q_OBJECT
public:
    explicit TFSAF(QWidget* parent = nullptr);
    // Runs the opening steps and shows the dialog modally.
    void ouvre();
    // The opening steps alone, without showing the dialog.
    void prepare();

    void B_choixpiloteSAFClick();
    void BBokClick();
    void BBhelpClick();
    void BBabandonClick();

private:
    void construit();
    // Shows output `i` with the name the driver gives it, or hides it with its placeholder text.
    void montresortie(int i);

    QLabel* L_detailSAF;
    std::array<QLabel*, 4> L_nomSAD;
    std::array<QDoubleSpinBox*, 4> FSE_SAD;
    QPushButton* B_choixpiloteSAF;
    QPushButton* BBok;
    QPushButton* BBhelp;
    QPushButton* BBabandon;
    // Keeps the last file chosen in it during the run.
    ui::Choix OD_choixpilsaf;
    // Whether a library was bound to the slot during this opening: only then does OK name it as
    // the slot's driver file.
    bool pilotechoisi = false;
};

extern TFSAF* FSAF;
