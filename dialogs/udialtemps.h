// The timing dialog: the interval between measurements, the number of measurements of a series
// and the period of the live display.
#pragma once

#include <QDialog>

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;

class Tfdialtemps : public QDialog {
    Q_OBJECT
public:
    explicit Tfdialtemps(QWidget* parent = nullptr);

    // Opening: the three boxes from the shared settings, the texts from the language texts (and
    // a notice beside each box whose setting lies outside its range), then the dialog shown
    // modally.
    void ouvre();
    // The opening steps without showing the dialog.
    void prepare();
    // OK: the three boxes into the shared settings, then the dialog closes.
    void BitBtn1Click();
    // Annuler: the dialog closes, nothing is stored.
    void BitBtn3Click();

    QLabel* dt_intervallemesures;
    QDoubleSpinBox* FSE_intervallemesures;
    QLabel* dt_nbmesures;
    QSpinBox* SEnbmesures;
    QLabel* dt_intervallebandeau;
    QSpinBox* SE_intervallebandeau;
    // Beside each box, shown while the setting lies outside the box's range: what the settings
    // hold and what the box sets in its place (OK stores the box's value; Annuler keeps the
    // settings as they are).
    QLabel* dt_horsbornesintervalle;
    QLabel* dt_horsbornesnombre;
    QLabel* dt_horsbornesbandeau;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
};

extern Tfdialtemps* fdialtemps;
