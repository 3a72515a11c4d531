#include "udialmat.h"

Tf_dialmat* f_dialmat = nullptr;

Tf_dialmat::Tf_dialmat(QWidget* parent) : QDialog(parent) {}

void Tf_dialmat::ouvre(int) { exec(); }
