#pragma once

#include "seams.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;

// The binary outputs: the driver of the slot SBIN and the states of its outputs 0 to 7, written
// to the driver on OK. The driver line and the outputs' names are asked of the driver again at
// every painting.
class Tfdialsbin : public QDialog {
    Q_OBJECT
public:
    explicit Tfdialsbin(QWidget* parent = nullptr);
    // Runs the opening steps and shows the dialog modally.
    void ouvre();
    // The opening steps alone, without showing the dialog.
    void prepare();

    // The refresh: driver line and outputs from the driver, when the slot is in use. Answers
    // whether a text or a shown output changed.
    bool FormPaint();
    void fbin_boutonpilotesbinClick();
    void fbin_bbokClick();
    void fbin_bbhelpClick();
    void fbin_bbabortClick();

protected:
    void paintEvent(QPaintEvent* evenement) override;

private:
    void construit();
    ui::Rapportunique rapportpeinture; // a refresh's error report

    QLabel* fbin_labeldetailpilotesbin;
    QLabel* fbin_labelchoixvoies;
    QPushButton* fbin_boutonpilotesbin;
    std::array<QCheckBox*, 8> fbin_cb_sbin;
    QPushButton* fbin_bbok;
    QPushButton* fbin_bbhelp;
    QPushButton* fbin_bbabort;
    // Keeps the last file chosen in it during the run.
    ui::Choix od_choixpilsbin;
    // Whether a library was bound to the slot during this opening: only then does OK name it as
    // the slot's driver file.
    bool pilotechoisi = false;
};

extern Tfdialsbin* fdialsbin;
