#include "udialsaf.h"

TFSAF* FSAF = nullptr;

TFSAF::TFSAF(QWidget* parent) : QDialog(parent) {}

void TFSAF::ouvre() { exec(); }
