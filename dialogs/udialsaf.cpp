/*
 * Lets the user bind a driver to the slot SAF and set four output values by hand, which go to the
 * driver together on OK. The controls are built once, with the outputs hidden; each opening then
 * loads texts and stored values and shows the outputs the driver names. A driver choice acts on
 * SAF at once, while the values stay in the boxes until OK copies them to SAF.valsaf and writes
 * them out. What an opening does not reset carries over from the one before.
 */
#include "udialsaf.h"

#include "ajuste.h"
#include "boitenombre.h"
#include "ucontroles.h"
#include "ulangue.h"
#include "upilotes.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <string>

TFSAF* FSAF = nullptr;

namespace {

// The text for an output the driver has not named: 2 gives the text stored under saf_nomsad2.
std::string placeholder(int i) {
    return tl("saf_nomsad" + std::to_string(i));
}

} // namespace

TFSAF::TFSAF(QWidget* parent) : QDialog(parent) {
    construit();
}

void TFSAF::construit() {
    setObjectName(QStringLiteral("FSAF"));
    setFixedSize(400, 170);

    auto label = [this](const QString& nom, QRect place) { return etiquette(this, nom, place); };
    auto bouton = [this](const char* nom, const QString& texte, QRect place) {
        // The leading :: is needed: inside this initializer plain `bouton` is the lambda itself,
        // not the shared helper.
        return ::bouton(this, QLatin1String(nom), texte, place);
    };

    L_detailSAF = label(QStringLiteral("L_detailSAF"), {2, 1, 244, 16});
    const std::array<QRect, 4> places{QRect{6, 32, 140, 16}, QRect{7, 64, 140, 16},
                                      QRect{8, 94, 140, 16}, QRect{8, 120, 140, 16}};
    const std::array<QRect, 4> boites{QRect{152, 28, 90, 23}, QRect{151, 58, 95, 23},
                                      QRect{154, 87, 94, 23}, QRect{152, 120, 94, 23}};
    for (int i = 0; i < 4; ++i) {
        const auto n = static_cast<std::size_t>(i);
        L_nomSAD[n] = label(QStringLiteral("L_nomSAD%1").arg(i), places[n]);
        L_nomSAD[n]->setText(ui::qtexte(placeholder(i)));
        L_nomSAD[n]->hide();
        auto* boite = new ui::Boitenombre(this);
        boite->setObjectName(QStringLiteral("FSE_SAD%1").arg(i));
        boite->setGeometry(boites[n]);
        // Decimals and range come before the value, because QDoubleSpinBox rounds to the first and
        // clamps to the second. With three decimals 1.23456 is held as 1.235, and OK then stores
        // the rounded number.
        boite->setDecimals(i == 3 ? 2 : 3);
        boite->setRange(-10000, i == 3 ? 100 : 10000);
        boite->setSingleStep(1);
        boite->setValue(0);
        boite->hide();
        FSE_SAD[n] = boite;
    }
    B_choixpiloteSAF = bouton("B_choixpiloteSAF", QString(), {248, 16, 152, 35});
    BBok = bouton("BBok", QStringLiteral("&OK"), {248, 56, 78, 33});
    BBok->setDefault(true);
    BBhelp = bouton("BBhelp", QStringLiteral("&Aide"), {323, 54, 77, 35});
    BBhelp->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    // The two buttons overlap by 3 pixels as built: the default button is drawn whole, above.
    BBok->raise();
    BBabandon = bouton("BBabandon", QStringLiteral("Abandonner"), {272, 94, 113, 24});
    BBabandon->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));

    relie(B_choixpiloteSAF, [this] { B_choixpiloteSAFClick(); });
    relie(BBok, [this] { BBokClick(); });
    relie(BBhelp, [this] { BBhelpClick(); });
    relie(BBabandon, [this] { BBabandonClick(); });
    ignoreechap(this);
}

void TFSAF::ouvre() {
    prepare();
    exec();
}

// Output 3 is left as the last driver choice set it: its label, its box, their visibility.
void TFSAF::prepare() {
    // Cleared at each opening, so that OK without a new choice leaves SAF.pilote as it was.
    pilotechoisi = false;
    setWindowTitle(ui::qtexte(tl("fsaf")));
    L_detailSAF->setText(ui::qtexte(tl("saf_detailsaf")));
    for (int i = 0; i < 3; ++i)
        L_nomSAD[static_cast<std::size_t>(i)]->setText(ui::qtexte(placeholder(i)));
    B_choixpiloteSAF->setText(ui::qtexte(tl("saf_choixpilotesaf")));
    for (int i = 0; i < 3; ++i)
        FSE_SAD[static_cast<std::size_t>(i)]->setValue(SAF.valsaf[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 3; ++i)
        montresortie(i);
    preparechoixpilote(OD_choixpilsaf, "saf_choixpilotesaf");
    ui::ajustetextes(this);
}

// An output exists when its name has at least two characters: "V1" shows the label and the box,
// while "V" or an empty name hides both. With no driver in use the name is taken as empty without
// asking the driver.
void TFSAF::montresortie(int i) {
    const auto n = static_cast<std::size_t>(i);
    const std::string nom = SAF.utilise ? nomvoie(SAF, i) : std::string();
    const bool nommee = nom.size() >= 2;
    L_nomSAD[n]->setText(ui::qtexte(nommee ? nom : placeholder(i)));
    L_nomSAD[n]->setVisible(nommee);
    FSE_SAD[n]->setVisible(nommee);
}

void TFSAF::B_choixpiloteSAFClick() {
    if (!choisitpilote(this, OD_choixpilsaf, SAF)) return;
    pilotechoisi = true;
    // A library without a description entry point is not retained: the slot goes out of use, and
    // OK then stores and writes nothing.
    if (SAF.fdetail != nullptr) {
        SAF.utilise = true;
        // Stored under the label's own text key, so that tl answers the description here and in
        // the next prepare.
        fixetexte("saf_detailsaf", detailde(SAF));
        L_detailSAF->setText(ui::qtexte(tl("saf_detailsaf")));
        // All four here, unlike in prepare: this is the one place that can show output 3 after
        // construit has hidden it.
        for (int i = 0; i < 4; ++i)
            montresortie(i);
        ui::ajustetextes(this);
    } else {
        SAF.utilise = false;
    }
}

void TFSAF::BBokClick() {
    if (SAF.utilise) {
        // Boxes are read whether shown or hidden, and SAF.valsaf is complete before the first
        // output is written.
        for (int i = 0; i < 4; ++i) {
            const auto n = static_cast<std::size_t>(i);
            SAF.valsaf[n] = FSE_SAD[n]->value();
        }
        for (int i = 0; i < 4; ++i)
            ecritsortie(SAF, i, SAF.valsaf[static_cast<std::size_t>(i)]);
        if (pilotechoisi) SAF.pilote = fichierpilote(OD_choixpilsaf);
    }
    accept();
}

void TFSAF::BBhelpClick() {
    ui::ouvreaide(tl("html"), "tavrilog_saf.html");
}

void TFSAF::BBabandonClick() {
    done(resultatabandon);
}
