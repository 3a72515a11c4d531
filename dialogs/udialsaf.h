#pragma once

#include <QDialog>

// Placeholder until this dialog is built: created at start-up, opened from the main window.
class TFSAF : public QDialog {
    Q_OBJECT
public:
    explicit TFSAF(QWidget* parent = nullptr);
    // Runs the opening steps and shows the dialog modally.
    void ouvre();
};

extern TFSAF* FSAF;
