#include "udialsav.h"

TFSAV* FSAV = nullptr;

TFSAV::TFSAV(QWidget* parent) : QDialog(parent) {}

void TFSAV::ouvre() { exec(); }
