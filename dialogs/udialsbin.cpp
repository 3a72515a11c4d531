#include "udialsbin.h"

Tfdialsbin* fdialsbin = nullptr;

Tfdialsbin::Tfdialsbin(QWidget* parent) : QDialog(parent) {}

void Tfdialsbin::ouvre() { exec(); }
