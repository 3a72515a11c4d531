// A box for a number with decimals. Typed or pasted, "." and "," are both read as the decimal
// mark (a user types the one of the keyboard or of the text copied, whatever the region), and the
// box shows the regional one: "2.5" never becomes 25 for want of the other mark.
#pragma once

#include <QDoubleSpinBox>

namespace ui {

class Boitenombre : public QDoubleSpinBox {
public:
    using QDoubleSpinBox::QDoubleSpinBox;

    QValidator::State validate(QString& texte, int& position) const override;
    double valueFromText(const QString& texte) const override;
    void fixup(QString& texte) const override;

private:
    // Puts the regional decimal mark in place of the other one.
    void regionalise(QString& texte) const;
};

} // namespace ui
