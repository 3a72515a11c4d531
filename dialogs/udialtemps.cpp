/*
 * Lets the user edit the three shared timing settings through spin boxes with fixed ranges. The
 * constructor builds the controls with neutral values; prepare then copies the settings and the
 * language texts in, and must run before each showing, as ouvre does. Because a box forces its
 * value into its range, prepare also compares the settings themselves with the bounds and shows a
 * notice where they differ. Only OK writes back to the settings.
 */
#include "udialtemps.h"

#include "ajuste.h"
#include "boitenombre.h"
#include "textes.h"
#include "ucontroles.h"
#include "ulangue.h"
#include "uvariables.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>

Tfdialtemps* fdialtemps = nullptr;

namespace {

// Creates a control with its object name and geometry; the parent given to the constructor owns
// it, so nothing here deletes it.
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
    // Comes before the range and the value because the box rounds both to its number of decimals.
    // A setting of 0.123 is shown as 0.12, and that is what OK stores.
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

    dt_horsbornesintervalle =
        etiquette(this, QStringLiteral("dt_horsbornesintervalle"), {172, 18, 116, 19});
    dt_horsbornesnombre =
        etiquette(this, QStringLiteral("dt_horsbornesnombre"), {172, 68, 116, 19});
    dt_horsbornesbandeau =
        etiquette(this, QStringLiteral("dt_horsbornesbandeau"), {172, 106, 116, 19});
    // The notices start hidden; signalebornes alone shows or hides them afterwards.
    for (QLabel* notice : {dt_horsbornesintervalle, dt_horsbornesnombre, dt_horsbornesbandeau}) {
        notice->setStyleSheet(QStringLiteral("color: #a04000"));
        notice->hide();
    }

    BitBtn1 = place<QPushButton>(this, "BitBtn1", 8, 127, 76, 36);
    BitBtn1->setText(QStringLiteral("&OK"));
    // Enter therefore stores the boxes, while the two other buttons give up autoDefault so that
    // they do not take Enter over when they have the focus.
    BitBtn1->setDefault(true);
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    BitBtn2 = place<QPushButton>(this, "BitBtn2", 96, 128, 74, 35);
    BitBtn2->setText(QStringLiteral("&Aide"));
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    BitBtn2->setAutoDefault(false);
    BitBtn3 = place<QPushButton>(this, "BitBtn3", 184, 127, 72, 36);
    BitBtn3->setText(QStringLiteral("Annuler"));
    BitBtn3->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    BitBtn3->setAutoDefault(false);

    relie(BitBtn1, [this] { BitBtn1Click(); });
    relie(BitBtn3, [this] { BitBtn3Click(); });
    // Escape and the close box reject the dialog, as Annuler does.
}

namespace {

// The notice of a box whose setting `valeur` lies outside the range [bas, haut]: what the
// settings hold and the bound the box sets in its place (`unite` after each number); hidden when
// the setting lies within.
void signalebornes(QLabel* notice, double valeur, double bas, double haut, const QString& unite,
                   QLocale region) {
    // A value equal to a bound lies within. NaN fails both comparisons and so goes on to the
    // notice.
    if (valeur >= bas && valeur <= haut) {
        notice->hide();
        return;
    }
    // Written as a negation for the sake of NaN, for which valeur < bas would be false and the
    // upper bound would be named.
    const bool dessous = !(valeur >= bas); // a setting that is not a number counts as below
    // region is a copy, so this option does not reach the box's own locale.
    region.setNumberOptions(QLocale::OmitGroupSeparator); // as the boxes show them
    // Ten significant digits without trailing zeros: 0.1 stays 0.1 with the region's decimal mark,
    // and 5000 is not turned into an exponent.
    const auto nombre = [&](double v) { return region.toString(v, 'g', 10) + unite; };
    // The setting fills %1 and the bound %2: an interval of 0.05 against the range 0.1 to 1000
    // gives "0.05 s" and "0.1 s" in the text for values below.
    notice->setText(ui::qtexte(tl(dessous ? "dt_horsbornes_moins" : "dt_horsbornes_plus"))
                        .arg(nombre(valeur), nombre(dessous ? bas : haut)));
    notice->show();
}

} // namespace

void Tfdialtemps::prepare() {
    // setValue clamps without a word: 6000 measurements become 5000 in the box. The notices below
    // are therefore given the shared settings, not the boxes' values.
    SEnbmesures->setValue(nbmaxmesures);
    FSE_intervallemesures->setValue(intervalle);
    SE_intervallebandeau->setValue(delaibandeau);
    // Taken from the box, so that a notice writes its numbers with the same decimal mark as the
    // box beside it.
    const QLocale region = FSE_intervallemesures->locale();
    const QString secondes = QStringLiteral(" s");
    signalebornes(dt_horsbornesintervalle, intervalle, FSE_intervallemesures->minimum(),
                  FSE_intervallemesures->maximum(), secondes, region);
    signalebornes(dt_horsbornesnombre, nbmaxmesures, SEnbmesures->minimum(), SEnbmesures->maximum(),
                  QString(), region);
    signalebornes(dt_horsbornesbandeau, delaibandeau, SE_intervallebandeau->minimum(),
                  SE_intervallebandeau->maximum(), secondes, region);
    // The texts are fetched again at each opening, so a language file loaded in between shows
    // here.
    setWindowTitle(ui::qtexte(tl("fdialtemps")));
    dt_intervallemesures->setText(ui::qtexte(tl("dt_intervallemesures")));
    dt_nbmesures->setText(ui::qtexte(tl("dt_nombremesures")));
    dt_intervallebandeau->setText(ui::qtexte(tl("dt_intervallebandeau")));
    ui::ajustetextes(this);
}

void Tfdialtemps::ouvre() {
    prepare();
    // Blocks until the dialog closes. The result is not needed, since OK has already stored the
    // values by then.
    exec();
}

void Tfdialtemps::BitBtn1Click() {
    // Stores what the boxes hold even if nobody edited them, so a setting outside its range is
    // replaced by the bound at this point.
    intervalle = FSE_intervallemesures->value();
    nbmaxmesures = SEnbmesures->value();
    delaibandeau = SE_intervallebandeau->value();
    accept();
}

void Tfdialtemps::BitBtn3Click() {
    // Edits left in the boxes do no harm: the next prepare overwrites them from the settings.
    reject();
}
