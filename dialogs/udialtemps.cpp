/*
 * Edits three shared settings: intervalle, nbmaxmesures and delaibandeau. prepare copies them into
 * number boxes, and OK copies the boxes back. The boxes' ranges are the only check made on the
 * values, so they decide what the dialog can store. prepare must run before the dialog is shown,
 * since the constructor puts in starting values only.
 */
#include "udialtemps.h"

#include "ajuste.h"
#include "boitenombre.h"
#include "ucontroles.h"
#include "ulangue.h"
#include "uvariables.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>

Tfdialtemps* fdialtemps = nullptr;

namespace {

// Creates a control as a child of `parent`, which deletes it, so nothing here does. W needs a
// constructor that takes the parent alone, and `nom` is read as Latin-1.
template <class W> W* place(QWidget* parent, const char* nom, int x, int y, int l, int h) {
    W* w = new W(parent);
    w->setObjectName(QString::fromLatin1(nom));
    w->setGeometry(x, y, l, h);
    return w;
}

} // namespace

Tfdialtemps::Tfdialtemps(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fdialtemps"));
    setFixedSize(292, 163);

    dt_intervallemesures = etiquette(this, QStringLiteral("dt_intervallemesures"), {0, 0, 192, 16});
    FSE_intervallemesures = place<ui::Boitenombre>(this, "FSE_intervallemesures", 0, 16, 166, 23);
    // Decimals come before the range, since QDoubleSpinBox rounds its bounds to them: with no
    // decimals the minimum 0.1 would become 0.
    FSE_intervallemesures->setDecimals(2);
    FSE_intervallemesures->setRange(0.1, 1000);
    FSE_intervallemesures->setSingleStep(0.5);
    FSE_intervallemesures->setValue(1);

    dt_nbmesures = etiquette(this, QStringLiteral("dt_nbmesures"), {0, 48, 196, 19});
    SEnbmesures = place<QSpinBox>(this, "SEnbmesures", 2, 64, 164, 23);
    SEnbmesures->setRange(1, 5000);
    SEnbmesures->setValue(1);

    dt_intervallebandeau =
        etiquette(this, QStringLiteral("dt_intervallebandeau"), {3, 88, 111, 16});
    SE_intervallebandeau = place<QSpinBox>(this, "SE_intervallebandeau", 3, 104, 157, 23);
    SE_intervallebandeau->setRange(1, 100);
    SE_intervallebandeau->setValue(1);

    // The labels' texts are longer than their design widths: let them take the dialog's width.
    for (QLabel* label : {dt_intervallemesures, dt_nbmesures, dt_intervallebandeau})
        label->resize(width() - label->x(), label->height());

    BitBtn1 = place<QPushButton>(this, "BitBtn1", 8, 127, 76, 36);
    BitBtn1->setText(QStringLiteral("&OK"));
    BitBtn1->setDefault(true);
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    BitBtn2 = place<QPushButton>(this, "BitBtn2", 96, 128, 74, 35);
    BitBtn2->setText(QStringLiteral("&Aide"));
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    BitBtn2->setAutoDefault(false);
    BitBtn3 = place<QPushButton>(this, "BitBtn3", 184, 127, 72, 36);
    BitBtn3->setText(QStringLiteral("Annuler"));
    BitBtn3->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would press the
    // one that has the focus. With this off, Enter goes to OK.
    BitBtn3->setAutoDefault(false);

    relie(BitBtn1, [this] { BitBtn1Click(); });
    relie(BitBtn3, [this] { BitBtn3Click(); });
    // Escape and the close box reject the dialog, as Annuler does.
}

void Tfdialtemps::prepare() {
    // A box clamps what it is given: a stored count of 6000 shows as 5000, and OK then stores 5000
    // even if the user touched nothing. The interval is also rounded to two decimals, 0.333 to
    // 0.33.
    SEnbmesures->setValue(nbmaxmesures);
    FSE_intervallemesures->setValue(intervalle);
    SE_intervallebandeau->setValue(delaibandeau);
    setWindowTitle(ui::qtexte(tl("fdialtemps")));
    dt_intervallemesures->setText(ui::qtexte(tl("dt_intervallemesures")));
    dt_nbmesures->setText(ui::qtexte(tl("dt_nombremesures")));
    dt_intervallebandeau->setText(ui::qtexte(tl("dt_intervallebandeau")));
    // Comes last, because it works on the texts just set.
    ui::ajustetextes(this);
}

void Tfdialtemps::ouvre() {
    prepare();
    exec();
}

// The settings are stored before accept ends the modal loop, so they are up to date when ouvre
// returns.
void Tfdialtemps::BitBtn1Click() {
    intervalle = FSE_intervallemesures->value();
    nbmaxmesures = SEnbmesures->value();
    delaibandeau = SE_intervallebandeau->value();
    accept();
}

void Tfdialtemps::BitBtn3Click() {
    reject();
}
