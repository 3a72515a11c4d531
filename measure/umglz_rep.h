#pragma once

#include <QMainWindow>

#include <string>

// Placeholder until the measurement window is built.
class TFrepere : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrepere(QWidget* parent = nullptr);
    // Start of a run ("Fait mesures !"), after creation: axis titles, timer period, show, record.
    void demarremesures();
    // Import of a data file into this window (shows it; errors go to the general error report).
    void importe(const std::string& chemin);
};

// The newest measurement window.
extern TFrepere* Frepere;
// Creates a measurement window owned by the application and makes Frepere designate it.
TFrepere* creerepere();
