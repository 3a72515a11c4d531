/*
 * Edits eight on/off outputs through the driver of the slot SBIN. The refresh is driven by
 * painting: each paint event runs FormPaint, which asks the driver for its description and output
 * names and updates the controls that differ; the layout follows later. The user's ticks stay in
 * the check boxes until OK copies them to SBIN.valsbin and writes them to the driver. A driver
 * choice acts on SBIN at once and calls FormPaint directly.
 */
#include "udialsbin.h"

#include "ajuste.h"
#include "ucontroles.h"
#include "ulangue.h"
#include "upilotes.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <string>

Tfdialsbin* fdialsbin = nullptr;

namespace {

// The refresh runs while painting: a text or a visibility set to what it already is must not
// schedule another painting. Each answers whether it changed anything.
template <class W> bool changetexte(W* w, const QString& texte) {
    if (w->text() == texte) return false;
    w->setText(texte);
    return true;
}
// isHidden is used rather than isVisible, which is also false while the dialog itself is not
// shown. Since the two flags are opposites, "different" means already right: a hidden box with
// visible false returns at once, a hidden box with visible true goes on to be shown.
bool changevisible(QWidget* w, bool visible) {
    if (w->isHidden() != visible) return false;
    w->setVisible(visible);
    return true;
}

} // namespace

Tfdialsbin::Tfdialsbin(QWidget* parent) : QDialog(parent) {
    construit();
}

void Tfdialsbin::construit() {
    setObjectName(QStringLiteral("fdialsbin"));
    setFixedSize(366, 226);

    auto label = [this](const char* nom, QRect place) {
        return etiquette(this, QLatin1String(nom), place);
    };
    auto bouton = [this](const char* nom, const QString& texte, QRect place) {
        return ::bouton(this, QLatin1String(nom), texte, place);
    };

    fbin_labeldetailpilotesbin = label("fbin_labeldetailpilotesbin", {0, 0, 366, 16});
    fbin_labelchoixvoies = label("fbin_labelchoixvoies", {8, 16, 166, 16});
    fbin_boutonpilotesbin = bouton("fbin_boutonpilotesbin", QString(), {176, 24, 186, 33});
    const std::array<int, 8> gauches{5, 5, 5, 5, 5, 6, 6, 7};
    const std::array<int, 8> hauts{40, 61, 80, 104, 128, 151, 176, 200};
    // The index is the output number given to the driver. All start hidden; FormPaint shows those
    // the driver names.
    for (std::size_t i = 0; i < 8; ++i) {
        auto* c = new QCheckBox(ui::qtexte(tl("fbin_cb_sbin" + std::to_string(i))), this);
        c->setObjectName(QStringLiteral("fbin_cb_sbin%1").arg(i));
        c->setGeometry(gauches[i], hauts[i], 166, 19);
        c->hide();
        fbin_cb_sbin[i] = c;
    }
    fbin_bbok = bouton("fbin_bbok", QStringLiteral("&OK"), {236, 59, 121, 28});
    fbin_bbok->setDefault(true);
    fbin_bbhelp = bouton("fbin_bbhelp", QStringLiteral("&Aide"), {235, 89, 121, 31});
    fbin_bbhelp->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    fbin_bbabort = bouton("fbin_bbabort", QStringLiteral("Abandonner"), {236, 122, 117, 29});
    fbin_bbabort->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));

    relie(fbin_boutonpilotesbin, [this] { fbin_boutonpilotesbinClick(); });
    relie(fbin_bbok, [this] { fbin_bbokClick(); });
    relie(fbin_bbhelp, [this] { fbin_bbhelpClick(); });
    relie(fbin_bbabort, [this] { fbin_bbabortClick(); });
    ignoreechap(this);
}

// No modal box opens in the middle of a painting: a fault is reported once it is over.
void Tfdialsbin::paintEvent(QPaintEvent* evenement) {
    // The queued call below waits for the event loop, and Qt drops it if the dialog is destroyed
    // first.
    rapportpeinture.protegeapres(this, [this] {
        // The controls are not moved in the middle of their painting: once it is over.
        if (FormPaint())
            QMetaObject::invokeMethod(
                this, [this] { ui::ajustetextes(this); }, Qt::QueuedConnection);
    });
    QDialog::paintEvent(evenement);
}

void Tfdialsbin::ouvre() {
    prepare();
    exec();
}

void Tfdialsbin::prepare() {
    pilotechoisi = false;
    setWindowTitle(ui::qtexte(tl("fdialsbin")));
    fbin_labeldetailpilotesbin->setText(ui::qtexte(tl("fbin_labeldetailpilotesbin")));
    fbin_labelchoixvoies->setText(ui::qtexte(tl("fbin_labelchoixvoies")));
    fbin_boutonpilotesbin->setText(ui::qtexte(tl("fbin_boutonpilotesbin")));
    preparechoixpilote(od_choixpilsbin, "fbin_boutonpilotesbin");
    // Hidden boxes get their state too. Which ones show is not settled here: the first painting
    // does that through FormPaint.
    for (std::size_t i = 0; i < 8; ++i)
        fbin_cb_sbin[i]->setChecked(SBIN.valsbin[i]);
    ui::ajustetextes(this);
}

bool Tfdialsbin::FormPaint() {
    // With the slot out of use the driver is not called, and the texts and visibility stay as they
    // are.
    if (!SBIN.utilise) return false;
    bool change = changetexte(fbin_labeldetailpilotesbin, ui::qtexte(detailde(SBIN)));
    for (int i = 0; i < 8; ++i) {
        QCheckBox* c = fbin_cb_sbin[static_cast<std::size_t>(i)];
        const std::string nom = nomvoie(SBIN, i);
        // A name under two characters means there is no such output: "K3" shows the box, an empty
        // name hides it and puts its language text back.
        const bool nommee = nom.size() >= 2;
        // |= runs its right side each time; a short-circuiting || would stop refreshing the boxes
        // after the first change.
        change |= changetexte(c, ui::qtexte(nommee ? nom : tl("fbin_cb_sbin" + std::to_string(i))));
        change |= changevisible(c, nommee);
    }
    return change;
}

void Tfdialsbin::fbin_boutonpilotesbinClick() {
    if (choisitpilote(this, od_choixpilsbin, SBIN)) {
        pilotechoisi = true;
        // A library without a description entry point is not kept in use.
        SBIN.utilise = SBIN.fdetail != nullptr;
    }
    // The answer is not needed: the layout is redone in any case, as no painting is under way
    // here.
    FormPaint();
    ui::ajustetextes(this);
}

void Tfdialsbin::fbin_bbokClick() {
    // With no driver in use the dialog still closes as accepted, but SBIN.valsbin keeps its former
    // states.
    if (SBIN.utilise) {
        // Every state is stored before the first write, boxes of unnamed outputs included. With
        // only 0 and 2 ticked, the driver gets 1, 0, 1 and then five times 0.
        for (std::size_t i = 0; i < 8; ++i)
            SBIN.valsbin[i] = fbin_cb_sbin[i]->isChecked();
        for (int i = 0; i < 8; ++i)
            ecritsortiebin(SBIN, i, SBIN.valsbin[static_cast<std::size_t>(i)] ? 1 : 0);
        if (pilotechoisi) SBIN.pilote = fichierpilote(od_choixpilsbin);
    }
    accept();
}

void Tfdialsbin::fbin_bbhelpClick() {
    ui::ouvreaide(tl("html"), "tavrilog_sbin.html");
}

// The ticks are dropped: the next prepare sets the boxes from SBIN.valsbin again.
void Tfdialsbin::fbin_bbabortClick() {
    done(resultatabandon);
}
