#pragma once

#include <QDialog>

// Placeholder until this dialog is built: created at start-up, opened from the main window.
class Tf_dialmat : public QDialog {
    Q_OBJECT
public:
    explicit Tf_dialmat(QWidget* parent = nullptr);
    // Runs the opening steps for the device `materiel` (1 = P, 2 = A, 3 = S; sets
    // materielchoisi) and shows the dialog modally.
    void ouvre(int materiel);
};

extern Tf_dialmat* f_dialmat;
