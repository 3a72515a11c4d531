/*
 * Edits the settings of the slot SAV: its driver and channel, the expression to evaluate and the
 * switch that takes it into account. prepare fills the controls from SAV and OK copies them back,
 * but a driver choice acts at once on SAV.utilise and on the channel list. Beside this, a
 * single-shot timer restarted by each edit runs montreapercu, which evaluates the typed text
 * against the devices' readings and shows either the value or a warning.
 */
#include "udialsav.h"

#include "ajuste.h"
#include "bandeau.h"
#include "nombres.h"
#include "uapercu.h"
#include "ucalcul.h"
#include "ucontroles.h"
#include "ulangue.h"
#include "upilotes.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

TFSAV* FSAV = nullptr;

TFSAV::TFSAV(QWidget* parent) : QDialog(parent) {
    construit();
}

void TFSAV::construit() {
    setObjectName(QStringLiteral("FSAV"));
    setFixedSize(400, 213);

    auto label = [this](const char* nom, QRect place) {
        return etiquette(this, QLatin1String(nom), place);
    };
    auto bouton = [this](const char* nom, const QString& texte, QRect place) {
        return ::bouton(this, QLatin1String(nom), texte, place);
    };

    lsav_detailpilotesav = label("lsav_detailpilotesav", {3, 2, 195, 16});
    Lsav_listesad = label("Lsav_listesad", {9, 23, 160, 16});
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setGeometry(7, 42, 159, 110);
    Bsav_choixpilotesav = bouton("Bsav_choixpilotesav", QString(), {200, 16, 184, 37});
    lsav_fonctransav = label("lsav_fonctransav", {178, 76, 220, 16});
    Esav_fonctransav = new QLineEdit(QStringLiteral("0"), this);
    Esav_fonctransav->setObjectName(QStringLiteral("Esav_fonctransav"));
    Esav_fonctransav->setGeometry(175, 95, 209, 23);
    bbsav_ok = bouton("bbsav_ok", QStringLiteral("&OK"), {266, 120, 94, 24});
    bbsav_ok->setDefault(true);
    bbsav_help = bouton("bbsav_help", QStringLiteral("&Aide"), {266, 150, 92, 27});
    bbsav_help->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    cbsav_priseencompte = new QCheckBox(this);
    cbsav_priseencompte->setObjectName(QStringLiteral("cbsav_priseencompte"));
    cbsav_priseencompte->setGeometry(9, 160, 160, 19);
    bbsav_abort = bouton("bbsav_abort", QStringLiteral("Abandonner"), {264, 184, 88, 23});
    bbsav_abort->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));

    apercu = label("apercu", {9, 181, 252, 32});
    apercu->setWordWrap(true);
    apercu->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    minuteapercu = new QTimer(this);
    // Waits for a pause in the typing: starting a running timer begins the 200 ms again, so edits
    // at 0, 100 and 250 ms give one preview, at 450 ms.
    minuteapercu->setSingleShot(true);
    minuteapercu->setInterval(200);
    connect(minuteapercu, &QTimer::timeout, this, [this] { montreapercu(); });
    // textEdited is emitted for the user's typing but not for setText, which is why prepare starts
    // the timer itself. qOverload<>() picks the start() without argument among QTimer's overloads.
    connect(Esav_fonctransav, &QLineEdit::textEdited, minuteapercu, qOverload<>(&QTimer::start));

    relie(Bsav_choixpilotesav, [this] { Bsav_choixpilotesavClick(); });
    relie(bbsav_ok, [this] { bbsav_okClick(); });
    relie(bbsav_help, [this] { bbsav_helpClick(); });
    relie(bbsav_abort, [this] { bbsav_abortClick(); });
    ignoreechap(this);
}

void TFSAV::ouvre() {
    prepare();
    exec();
}

void TFSAV::prepare() {
    pilotechoisi = false;
    setWindowTitle(ui::qtexte(tl("fsav")));
    lsav_detailpilotesav->setText(ui::qtexte(tl("lsav_detailpilotesav")));
    Lsav_listesad->setText(ui::qtexte(tl("lsav_listesad")));
    Bsav_choixpilotesav->setText(ui::qtexte(tl("bsav_choixpilotesav")));
    lsav_fonctransav->setText(ui::qtexte(tl("lsav_fonctransav")));
    Esav_fonctransav->setText(ui::qtexte(SAV.chfonction));
    cbsav_priseencompte->setText(ui::qtexte(tl("cbsav_priseencompte")));
    cbsav_priseencompte->setChecked(SAV.pecsav);
    // The dialog object outlives an opening: the list, the preview and the warning mark of the
    // previous one go before new content comes.
    ListBox1->clear();
    apercu->clear();
    marqueavertissement(Esav_fonctransav, false);
    // The stored expression is previewed once the event loop has run for 200 ms, so prepare itself
    // does not read the devices.
    minuteapercu->start();
    preparechoixpilote(od_choixpilsav, "bsav_choixpilotesav");
    if (SAV.utilise) {
        // With a driver in use, its description replaces the general text set above.
        lsav_detailpilotesav->setText(ui::qtexte(detailde(SAV)));
        listevoiesdans();
        // The stored channel serves as the row number and may not fit the list: with four
        // channels, 0 to 3 are accepted, while 4 or a negative number sets no row.
        if (SAV.numvoie >= 0 && SAV.numvoie < ListBox1->count())
            ListBox1->setCurrentRow(SAV.numvoie);
    }
    ui::ajustetextes(this);
}

// Adds to the list without clearing it, so both callers empty it first. Row i must stand for
// channel i, since prepare and OK use the row as the channel number; sorting the list would break
// that.
void TFSAV::listevoiesdans() {
    for (const std::string& nom : listevoies(SAV))
        ListBox1->addItem(ui::qtexte(nom));
}

void TFSAV::Bsav_choixpilotesavClick() {
    ListBox1->clear();
    if (!choisitpilote(this, od_choixpilsav, SAV)) return;
    pilotechoisi = true;
    // Without a description entry point the library is not retained: the slot goes out of use and
    // the list stays empty.
    if (SAV.fdetail != nullptr) {
        SAV.utilise = true;
        lsav_detailpilotesav->setText(ui::qtexte(detailde(SAV)));
        listevoiesdans();
        ui::ajustetextes(this);
    } else {
        SAV.utilise = false;
    }
}

// The expression is stored as typed: a warning in the preview informs the user but does not block
// OK.
void TFSAV::bbsav_okClick() {
    SAV.pecsav = cbsav_priseencompte->isChecked();
    SAV.numvoie = ligneselectionnee(ListBox1);
    SAV.chfonction = Esav_fonctransav->text().toStdString();
    // od_choixpilsav keeps its file between openings, so the flag, not the file, tells whether
    // this opening chose one.
    if (pilotechoisi) SAV.pilote = fichierpilote(od_choixpilsav);
    accept();
}

void TFSAV::bbsav_helpClick() {
    ui::ouvreaide(tl("html"), "tavrilog_sav.html");
}

void TFSAV::bbsav_abortClick() {
    done(resultatabandon);
}

// Works on the text in the box, not on SAV.chfonction, which this dialog sets only on OK.
void TFSAV::montreapercu() {
    const std::string expression = Esav_fonctransav->text().toStdString();
    const Apercu a = apercuexpression(
        expression, true,
        [&] {
            // Takes the raw values of the three devices, then evaluates with the time fixed at 0:
            // with P at 1.5, xP+xT is computed as 1.5+0.
            const Brutes x = lisbrutes(P, A, S);
            return textefixe(calcule(substitue(expression, x.xp, x.xa, x.xs, 0)), 3,
                             separateurdecimal());
        },
        "apercu_sav");
    // Two lines of room: the warning when there is one, else the value.
    apercu->setText(a.avertissement.isEmpty() ? a.valeur : a.avertissement);
    // Set on each preview, either way, so that the mark goes when the warning does.
    marqueavertissement(Esav_fonctransav, !a.avertissement.isEmpty());
}
