/*
 * Rewrites the decimal mark before QDoubleSpinBox validates, reads or repairs a text, so one rule
 * covers typing, pasting and conversion.
 */
#include "boitenombre.h"

namespace ui {

void Boitenombre::regionalise(QString& texte) const {
    const QString regionale = locale().decimalPoint();
    const QString autre =
        regionale == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(",");
    // One character replaces one, so the cursor position given to `validate` still holds: where
    // the region uses a comma, "2.5" becomes "2,5".
    texte.replace(autre, regionale);
}

QValidator::State Boitenombre::validate(QString& texte, int& position) const {
    regionalise(texte);
    return QDoubleSpinBox::validate(texte, position);
}

double Boitenombre::valueFromText(const QString& texte) const {
    QString t = texte;
    regionalise(t);
    return QDoubleSpinBox::valueFromText(t);
}

void Boitenombre::fixup(QString& texte) const {
    regionalise(texte);
    QDoubleSpinBox::fixup(texte);
}

} // namespace ui
