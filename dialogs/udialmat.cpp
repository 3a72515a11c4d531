/*
 * Edits one measurement slot in a modal dialog: its driver, channel and transformation function.
 * The controls are built once, and each opening refills them from the slot before exec. Picking a
 * driver binds the slot at once, while the channel, the function and the driver's path are stored
 * only on OK. Typing or changing the channel restarts a short timer, whose end recomputes the
 * preview from the controls rather than from the slot.
 */
#include "udialmat.h"

#include "ajuste.h"
#include "bandeau.h"
#include "nombres.h"
#include "uapercu.h"
#include "ucontroles.h"
#include "ulangue.h"
#include "upilotes.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <string>
#include <vector>

Tf_dialmat* f_dialmat = nullptr;

namespace {

// The busy cursor while it lives.
struct Occupe {
    // Qt stacks override cursors, so each push here needs exactly one pop. The destructor gives it
    // even when the work in between throws.
    Occupe() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Occupe() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time.
    Occupe(const Occupe&) = delete;
    Occupe& operator=(const Occupe&) = delete;
};

} // namespace

Tf_dialmat::Tf_dialmat(QWidget* parent) : QDialog(parent) {
    construit();
}

// Runs once, from the constructor. Several texts set here only hold the place until prepare puts
// the language texts in.
void Tf_dialmat::construit() {
    setObjectName(QStringLiteral("f_dialmat"));
    setWindowTitle(QStringLiteral("choix matériel"));
    setFixedSize(400, 300);
    move(405, 249);

    auto label = [this](const char* nom, const QString& texte, QRect place) {
        return etiquette(this, QLatin1String(nom), place, texte);
    };
    // This lambda hides the shared function of the same name, hence the "::" in its body.
    auto bouton = [this](const char* nom, const QString& texte, QRect place) {
        return ::bouton(this, QLatin1String(nom), texte, place);
    };

    lcm_detailpilote =
        label("lcm_detailpilote", QStringLiteral("lcm_detailpilote"), {7, 8, 385, 16});
    dm_choixvoie = label("dm_choixvoie", QStringLiteral("Choix voie"), {4, 24, 240, 16});
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setGeometry(0, 40, 144, 250);
    dm_boutonpilote =
        bouton("dm_boutonpilote", QStringLiteral("dm_boutonpilote"), {248, 40, 129, 39});
    dm_boutoncalibration =
        bouton("dm_boutoncalibration", QStringLiteral("dm_boutoncalibration"), {248, 88, 115, 57});
    dm_fonctransf =
        label("dm_fonctransf", QStringLiteral("Fonction de transformation =f(xP,xA,xS)"),
              {160, 152, 240, 16});
    Editfonction = new QLineEdit(QStringLiteral("z"), this);
    Editfonction->setObjectName(QStringLiteral("Editfonction"));
    Editfonction->setGeometry(160, 168, 220, 23);
    apercu = label("apercu", QString(), {160, 194, 236, 58});
    apercu->setWordWrap(true);
    apercu->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Built over the preview's place: it shows under the value, within that place.
    avertissement = label("avertissement", QString(), {160, 194, 236, 58});
    avertissement->setWordWrap(true);
    avertissement->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    avertissement->hide();
    minuteapercu = new QTimer(this);
    // Each start sets the 200 ms going again, so a burst of keystrokes gives one preview, 200 ms
    // after the last.
    minuteapercu->setSingleShot(true);
    minuteapercu->setInterval(200);
    connect(minuteapercu, &QTimer::timeout, this, [this] { montreapercu(); });
    const auto relance = [this] { minuteapercu->start(); };
    // textEdited answers to the user's typing but not to setText, which is why prepare starts the
    // timer itself.
    connect(Editfonction, &QLineEdit::textEdited, this, relance);
    connect(ListBox1, &QListWidget::currentRowChanged, this, relance);
    BitBtn1 = bouton("BitBtn1", QStringLiteral("&OK"), {144, 256, 79, 32});
    BitBtn1->setDefault(true);
    BitBtn2 = bouton("BitBtn2", QStringLiteral("Aide ?"), {224, 261, 74, 26});
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    BitBtn3 = bouton("BitBtn3", QStringLiteral("Abandonner"), {304, 256, 86, 31});
    BitBtn3->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));

    // Each call places its second control right after its first, so the calls must follow the
    // order wanted: driver, OK, help, Abandonner, channels, function, calibration.
    setTabOrder(dm_boutonpilote, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, BitBtn3);
    setTabOrder(BitBtn3, ListBox1);
    setTabOrder(ListBox1, Editfonction);
    setTabOrder(Editfonction, dm_boutoncalibration);

    relie(dm_boutonpilote, [this] { dm_boutonpiloteClick(); });
    relie(dm_boutoncalibration, [this] { dm_boutoncalibrationClick(); });
    relie(BitBtn1, [this] { BitBtn1Click(); });
    relie(BitBtn2, [this] { BitBtn2Click(); });
    relie(BitBtn3, [this] { BitBtn3Click(); });
}

void Tf_dialmat::ouvre(int numero) {
    prepare(numero);
    exec();
}

void Tf_dialmat::prepare(int numero) {
    // The number is set first, because the slot, the title and the preview all depend on it.
    materielchoisi = numero;
    Tpilote& m = materiel();
    // The chooser keeps its pick from one opening to the next. Clearing this flag stops OK from
    // storing that old pick in a slot whose driver was not changed.
    pilotechoisi = false;
    ListBox1->clear();
    Editfonction->setText(ui::qtexte(m.chfonction));
    // Any number other than 2 or 3 takes the title of the principal device.
    const char* titre = materielchoisi == 2   ? "fdialmata"
                        : materielchoisi == 3 ? "fdialmats"
                                              : "fdialmatp";
    setWindowTitle(ui::qtexte(tl(titre)));
    dm_choixvoie->setText(ui::qtexte(tl("dm_choixvoie")));
    dm_boutonpilote->setText(ui::qtexte(tl("dm_boutonpilote")));
    dm_boutoncalibration->setText(ui::qtexte(tl("dm_boutoncalibration")));
    dm_fonctransf->setText(ui::qtexte(tl("dm_fonctransf")));
    dm_boutoncalibration->setEnabled(m.calibrable);
    lcm_detailpilote->setText(ui::qtexte(m.detailpilote));
    apercu->clear();
    avertissement->clear();
    avertissement->hide();
    // Takes back the colour that the previous opening may have left.
    marqueavertissement(Editfonction, false);
    // The preview comes once the event loop runs, by which time the channel below is selected.
    minuteapercu->start();
    preparechoixpilote(od_choixpil, "dm_boutonpilote");
    // A slot not in use starts with an empty list, so OK without picking a driver leaves it
    // unused.
    if (m.utilise) listevoiesdans(true);
    ui::ajustetextes(this);
    dm_boutonpilote->setFocus();
}

// Lists the device's channels; with `selectionne`, selects the line of its numvoie (nothing when
// numvoie is not the index of a listed channel).
void Tf_dialmat::listevoiesdans(bool selectionne) {
    const Tpilote& m = materiel();
    std::vector<std::string> noms;
    {
        // A driver's first channel list may wait for its instruments (4 s at most).
        Occupe occupe;
        // The names are declared outside the block so that the normal cursor is back before the
        // list is filled, or as soon as a driver fault leaves the block.
        noms = listevoies(m);
    }
    for (const std::string& nom : noms)
        ListBox1->addItem(ui::qtexte(nom));
    // With 4 channels listed, numvoie 3 selects the last line, while 4 or -1 selects none.
    if (selectionne && m.numvoie >= 0 && m.numvoie < ListBox1->count())
        ListBox1->setCurrentRow(m.numvoie);
}

void Tf_dialmat::dm_boutonpiloteClick() {
    // Emptied before the chooser opens, so the old library's channels are not left on show once
    // the slot is bound to another.
    ListBox1->clear();
    Tpilote& m = materiel();
    if (!choisitpilote(this, od_choixpil, m)) return;
    // Reached only when a library was bound; OK then stores its path.
    pilotechoisi = true;
    if (m.fdetail != nullptr) {
        // The channels first: the detail then says what the driver found.
        listevoiesdans(false);
        m.detailpilote = detailde(m);
        lcm_detailpilote->setText(ui::qtexte(m.detailpilote));
        ui::ajustetextes(this);
    }
}

void Tf_dialmat::BitBtn1Click() {
    Tpilote& m = materiel();
    m.numvoie = ligneselectionnee(ListBox1);
    m.utilise = m.numvoie >= 0;
    m.chfonction = Editfonction->text().toStdString();
    if (pilotechoisi) m.pilote = fichierpilote(od_choixpil);
    accept();
}

void Tf_dialmat::BitBtn2Click() {
    ui::ouvreaide("HTML", "tavrilog_drivers_pas.html");
}

// More than a cancel: the slot is taken out of use and its channel, driver path and detail are
// cleared, while its function stays. The result 3 differs from QDialog's own 0 for rejected and 1
// for accepted.
void Tf_dialmat::BitBtn3Click() {
    Tpilote& m = materiel();
    m.utilise = false;
    m.numvoie = -1;
    m.pilote.clear();
    m.detailpilote.clear();
    done(resultatabandon);
}

// Works on the text and line now in the controls, so a choice can be judged before OK stores it.
// The false argument means that "xt" is not a variable here.
void Tf_dialmat::montreapercu() {
    const std::string expression = Editfonction->text().toStdString();
    const Apercu a = apercuexpression(
        expression, false,
        [&] {
            return apercubandeau(materielchoisi, ligneselectionnee(ListBox1), expression,
                                 separateurdecimal());
        },
        "apercu");
    apercu->setText(a.valeur);
    avertissement->setText(a.avertissement);
    marqueavertissement(Editfonction, !a.avertissement.isEmpty());
    // The value at the top of the preview's place, the warning under its last line.
    const QRect place = apercu->geometry();
    // If the wrapped value needs 32 of the 58 pixels, the warning starts at 194 + 32 = 226 and
    // gets the other 26. The minimum keeps a longer value from giving the warning a negative
    // height.
    const int hauteur = std::min(apercu->heightForWidth(place.width()), place.height());
    avertissement->setGeometry(place.x(), place.y() + hauteur, place.width(),
                               place.height() - hauteur);
    avertissement->setVisible(!a.avertissement.isEmpty());
}

void Tf_dialmat::dm_boutoncalibrationClick() {
    // Calibration runs for the principal device alone: with number 2 or 3 a click does nothing.
    if (materielchoisi == 1 && P.calibrable) calibre(P, "qlsj");
}
