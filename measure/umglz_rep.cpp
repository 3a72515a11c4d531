#include "umglz_rep.h"

TFrepere* Frepere = nullptr;

TFrepere::TFrepere(QWidget* parent) : QMainWindow(parent) { setWindowTitle("Frepere"); }
void TFrepere::demarremesures() { show(); }
void TFrepere::importe(const std::string&) { show(); }

TFrepere* creerepere() {
    Frepere = new TFrepere();
    return Frepere;
}
