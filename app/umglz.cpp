/*
 * Builds the main window and sends its menu clicks to the dialogs, the measurement windows and the
 * configuration files, while a timer refreshes the live display in the title and the body. The
 * constructor makes the menu items without their translated captions; captions then fills them in,
 * and does so again after a language choice. Items that need a file go through choisit, those that
 * open a settings dialog through faitdialogues. Closing passes through closeEvent, which can
 * refuse it.
 */
#include "umglz.h"

#include "bandeau.h"
#include "bandeauclasse.h"
#include "depot.h"
#include "fermerepere.h"
#include "installe.h"
#include "lecturegeante.h"
#include "menus.h"
#include "reglagesclasse.h"
#include "textes.h"
#include "uconfig.h"
#include "udialmat.h"
#include "udialsaf.h"
#include "udialsav.h"
#include "udialsbin.h"
#include "udialtemps.h"
#include "ulangue.h"
#include "umglz_rep.h"
#include "uvariables.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QTimer>

// Null until it is assigned from outside: the constructor does not set it.
TFmglz* Fmglz = nullptr;

namespace {

QString texte(const char* cle) {
    return ui::qtexte(tl(cle));
}

} // namespace

QString texteapropos() {
    return QStringLiteral("Tavrilog\r") + ui::qtexte(tl("apropos_auteur")) +
           QStringLiteral("\rcontact@tavrilog.org");
}

TFmglz::TFmglz(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Fmglz"));
    move(360, 37);
    resize(475, 89);

    QMenu* fichier = sousmenu("mi_fichier");
    mi_fichier = fichier->menuAction();
    mi_ouvrir = element(fichier, "mi_ouvrir", &TFmglz::mi_ouvrirClick);
    mi_quitter = element(fichier, "mi_quitter", &TFmglz::mi_quitterClick);

    QMenu* reglages = sousmenu("mi_Reglages");
    mi_Reglages = reglages->menuAction();
    // aboutToShow comes before the menu appears, so whatever mi_ReglagesClick does to the items is
    // visible at once.
    connect(reglages, &QMenu::aboutToShow, this,
            [this] { ui::protege([this] { mi_ReglagesClick(); }); });
    MI_temporel = element(reglages, "MI_temporel", &TFmglz::MI_temporelClick);
    MI_Cadrages = element(reglages, "MI_Cadrages", &TFmglz::MI_CadragesClick);
    MI_Cadrages->setVisible(false);
    mi_principal = element(reglages, "mi_principal", &TFmglz::mi_principalClick);
    mi_auxiliaire = element(reglages, "mi_auxiliaire", &TFmglz::mi_auxiliaireClick);
    mi_supplement = element(reglages, "mi_supplement", &TFmglz::mi_supplementClick);
    mi_sav = element(reglages, "mi_sav", &TFmglz::mi_savClick);
    mi_SAF = element(reglages, "mi_SAF", &TFmglz::mi_SAFClick);
    mi_sbin = element(reglages, "mi_sbin", &TFmglz::mi_sbinClick);
    mi_fmemo = element(reglages, "mi_fmemo", nullptr);
    mi_fmemo->setText(QStringLiteral("f. memo ?"));
    mi_fmemo->setCheckable(true); // Qt inverts the mark at each click
    mi_fmemo->setChecked(false);

    QMenu* mesures = sousmenu("mi_mesures");
    mi_mesures = mesures->menuAction();
    MI_Faitmesures = element(mesures, "MI_Faitmesures", &TFmglz::MI_FaitmesuresClick);

    QMenu* interro = sousmenu("MI_interro");
    MI_interro = interro->menuAction();
    // Set here and not in captions: this text is the same in every language.
    MI_interro->setText(QStringLiteral("--?--"));
    connect(interro, &QMenu::aboutToShow, this,
            [this] { ui::protege([this] { MI_interroClick(); }); });
    MI_aide = element(interro, "MI_aide", &TFmglz::MI_aideClick);
    MI_aide->setShortcut(QKeySequence(Qt::Key_F1));
    MI_choixlangue = element(interro, "MI_choixlangue", &TFmglz::MI_choixlangueClick);
    MI_apropos = element(interro, "MI_apropos", &TFmglz::MI_aproposClick);
    MI_sauveconfig = element(interro, "MI_sauveconfig", &TFmglz::MI_sauveconfigClick);
    MI_chargeconfig = element(interro, "MI_chargeconfig", &TFmglz::MI_chargeconfigClick);

    ODchangelangue.filtre = QStringLiteral("fichier de langue|*.lng");
    ODchangelangue.extension = QStringLiteral(".lng");
    ODchangelangue.famille = ui::Famille::langues;
    SDsauveconfig.famille = ui::Famille::reglages;
    ODchargeconfig.famille = ui::Famille::reglages;
    ODlitfichier.famille = ui::Famille::exports; // data files, where the exports go
    // The one chooser here that is given the saving kind; the others keep the default of
    // ui::Choix.
    SDsauveconfig.sorte = ui::Choix::sauver;
    SDsauveconfig.filtre = QStringLiteral("configuration|*.cfg");
    ODchargeconfig.filtre = QStringLiteral("configuration *.cfg|*.cfg");
    ODlitfichier.titre = QStringLiteral("Ouvrir un fichier");
    ODlitfichier.filtre =
        QStringLiteral("fichiers textes (*.csv, *.tab, *.txt)|*.csv;*.CSV;*.tab;*.TAB;*.txt;*.TXT");

    lecture = new Lecturegeante(this);
    setCentralWidget(lecture);
    installemenuclasse(lecture); // the classroom: a right click on the body

    IdleTimer1 = new QTimer(this);
    IdleTimer1->setObjectName(QStringLiteral("IdleTimer1"));
    // Holds for the first tick only; IdleTimer1Timer then sets the period from delaibandeau.
    IdleTimer1->setInterval(1000);
    connect(IdleTimer1, &QTimer::timeout, this, &TFmglz::IdleTimer1Timer);
    IdleTimer1->start();

    ui::acceptedepots(this, ouvrefichiers); // data files dropped here open as "Ouvrir" opens them
    // Must follow the making of the items: captions writes through their pointers, which hold
    // nothing valid before.
    assignechaines();
}

QMenu* TFmglz::sousmenu(const char* nom) {
    return ui::sousmenu(menuBar(), nom);
}

QAction* TFmglz::element(QMenu* menu, const char* nom, void (TFmglz::*handler)()) {
    // A null handler must not reach the lambda below, which would call through it. The item then
    // has no action of its own, as mi_fmemo, whose click only changes its mark.
    if (!handler) return ui::action(menu, nom, nullptr);
    return ui::action(menu, nom, [this, handler] { (this->*handler)(); });
}

void TFmglz::assignechaines() {
    setWindowTitle(QStringLiteral("Tavrilog"));
    captions();
}

// Leaves the window title alone: after the first tick it carries the live values, which
// assignechaines would replace by the bare name until the next tick.
void TFmglz::MI_changelangue() {
    captions();
}

// Reads the texts in force at the time of the call, so a new language file must be loaded before
// it. A menu item added to the constructor needs its line here too, unless its text is fixed.
void TFmglz::captions() {
    mi_fichier->setText(texte("menufichier"));
    mi_ouvrir->setText(texte("mf_ouvrir"));
    mi_quitter->setText(texte("mf_quitter"));
    mi_Reglages->setText(texte("menureglages"));
    MI_temporel->setText(texte("mr_temps"));
    MI_Cadrages->setText(texte("mr_cadrages"));
    mi_principal->setText(texte("mr_matprinc"));
    mi_auxiliaire->setText(texte("mr_mataux"));
    mi_supplement->setText(texte("mr_matsup"));
    mi_sav->setText(texte("mr_savariable"));
    mi_SAF->setText(texte("mr_safixe"));
    mi_sbin->setText(texte("mr_sbin"));
    mi_mesures->setText(texte("menumesures"));
    MI_Faitmesures->setText(texte("mm_acquisition"));
    MI_aide->setText(texte("ma_aide"));
    MI_choixlangue->setText(texte("ma_langue"));
    MI_apropos->setText(texte("ma_apropos"));
    MI_sauveconfig->setText(texte("ma_sauveconfig"));
    MI_chargeconfig->setText(texte("ma_chargeconfig"));
}

// The period is set before the guarded part, so it holds even when the tick fails. delaibandeau
// counts in seconds: 2 gives a timer of 2000 ms.
void TFmglz::IdleTimer1Timer() {
    // The error report of a faulty tick does not wait for the user (rapportfaute.h): the display
    // goes on while its box is open. Later faults do not pile up one box per period, and the same
    // fault again opens none.
    IdleTimer1->setInterval(delaibandeau * 1000);
    rapporttick.protege(
        [this] {
            // Computed once for both places, so the title and the body show the same readings and
            // the text is not built twice per tick.
            const QString titre = ui::qtexte(textebandeauclasse());
            setWindowTitle(titre);
            // The body shows the title without its prefix: with a prefix of 5 characters, it
            // starts at the title's sixth. The text from textebandeauclasse must therefore begin
            // with prefixebandeau, or the cut falls inside the values.
            lecture->montre(titre.mid(static_cast<qsizetype>(prefixebandeau.size())));
        },
        [this](const QString& faute) { lecture->montrefaute(faute); });
}

// `choix.nom` is written only after a real pick, so a cancelled chooser keeps the earlier one. It
// stays a QString for the interface; only the returned path is converted for file access.
std::string TFmglz::choisit(ui::Choix& choix) {
    const QString chemin = ui::choisitfichier(this, choix);
    if (chemin.isEmpty()) return {};
    choix.nom = chemin;
    return ui::cheminsysteme(chemin);
}

void TFmglz::faitdialogues() {
    // This one pointer stands for the whole group: once it is set, the other dialogs are taken as
    // made. A dialog added to the group must be created in this method too.
    if (f_dialmat) return;
    f_dialmat = new Tf_dialmat(this);
    fdialtemps = new Tfdialtemps(this);
    FSAF = new TFSAF(this);
    fdialsbin = new Tfdialsbin(this);
    FSAV = new TFSAV(this);
}

void TFmglz::mi_ouvrirClick() {
    const std::string chemin = choisit(ODlitfichier);
    // Left before creerepere is called, so a cancelled choice makes no measurement window.
    if (chemin.empty()) return;
    creerepere()->importe(chemin);
}

void TFmglz::mi_quitterClick() {
    // Goes through closeEvent, so quitting by the menu asks about unsaved points just as closing
    // the window does.
    close();
}

void TFmglz::MI_temporelClick() {
    faitdialogues(); // made after the first paint: here at the latest
    fdialtemps->ouvre();
}

void TFmglz::MI_CadragesClick() {
    ui::message(this, QStringLiteral("Fonction encore inexistante : Tavrilog : Réglages Cadrages"));
}

void TFmglz::mi_principalClick() {
    faitdialogues();
    // One dialog serves three menu items, and the number says which: 1 for mi_principal, 2 for
    // mi_auxiliaire, 3 for mi_supplement.
    f_dialmat->ouvre(1);
}
void TFmglz::mi_auxiliaireClick() {
    faitdialogues();
    f_dialmat->ouvre(2);
}
void TFmglz::mi_supplementClick() {
    faitdialogues();
    f_dialmat->ouvre(3);
}
void TFmglz::mi_savClick() {
    faitdialogues();
    FSAV->ouvre();
}
void TFmglz::mi_SAFClick() {
    faitdialogues();
    FSAF->ouvre();
}
void TFmglz::mi_sbinClick() {
    faitdialogues();
    fdialsbin->ouvre();
}

void TFmglz::MI_FaitmesuresClick() {
    // Called only for its refusal, which leaves this method before the next line; the value it
    // answers is not used.
    perioderepere(intervalle); // an unusable interval is refused before a window is made for it
    creerepere()->demarremesures();
}

void TFmglz::MI_aideClick() {
    ui::ouvreaide(tl("html"), "tavrilog_general.html");
}

void TFmglz::MI_choixlangueClick() {
    ODchangelangue.dossier = ui::dossierlangues(); // the installed language files, if any
    const std::string chemin = choisit(ODchangelangue);
    if (!chemin.empty()) chargelangue(chemin);
    // Also runs after a cancelled choice, where it writes the same captions again. It must stay
    // after chargelangue, or the menus would keep the former language.
    MI_changelangue();
}

void TFmglz::MI_aproposClick() {
    ui::message(this, texteapropos());
}

void TFmglz::MI_sauveconfigClick() {
    const std::string chemin = choisit(SDsauveconfig);
    if (!chemin.empty()) sauveconfig(chemin);
}

void TFmglz::MI_chargeconfigClick() {
    const std::string chemin = choisit(ODchargeconfig);
    if (!chemin.empty()) chargeconfig(chemin);
}

// A refusal ignores the event: the window stays open and `ferme` is not emitted, so the program
// goes on. The signal is sent only once the closing is accepted.
void TFmglz::closeEvent(QCloseEvent* event) {
    // Measurement windows whose recorded points are in no file: one question first.
    if (!demandesortie(this)) return event->ignore();
    event->accept();
    emit ferme();
}
