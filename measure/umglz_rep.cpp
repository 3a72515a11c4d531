#include "umglz_rep.h"

#include "analysefenetre.h"
#include "cadencetrace.h"
#include "cascade.h"
#include "choixcolonnes.h"
#include "curseur.h"
#include "depot.h"
#include "donnees.h"
#include "fermerepere.h"
#include "graduations.h"
#include "journalrepere.h"
#include "ligneprogression.h"
#include "menurepere.h"
#include "menus.h"
#include "publicationrepere.h"
#include "seams.h"
#include "textes.h"
#include "tracedecime.h"
#include "tracefichier.h"
#include "ulangue.h"
#include "upilotes.h"
#include "uvariables.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QScreen>
#include <QTimer>
#include <qcustomplot.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>

TFrepere* Frepere = nullptr;

namespace {

const QColor rouge(255, 0, 0), vert(0, 128, 0), bleu(0, 0, 255);

using ui::qtexte;

QString texte(const char* cle) {
    return qtexte(tl(cle));
}

QCPScatterStyle marque(int serie) {
    static const QCPScatterStyle::ScatterShape formes[] = {
        QCPScatterStyle::ssSquare, QCPScatterStyle::ssCircle, QCPScatterStyle::ssDiamond};
    static const QColor couleurs[] = {rouge, vert, bleu};
    return QCPScatterStyle(formes[serie], couleurs[serie], couleurs[serie], 2);
}

// After an import that skipped rows: the first one's message, then the file, its line and how
// many rows were skipped.
void signalesautes(QWidget* fenetre, const std::string& chemin, const Bilandonnees& bilan) {
    const Rangsaute& r = bilan.premier;
    ui::avis(fenetre, qtexte(textemessage(r.code, r.arguments, r.message)),
             qtexte(tl("lignessautees"))
                 .arg(qtexte(chemin), QString::number(bilan.premier.ligne),
                      QString::number(bilan.sautes)));
}

// Room for `points` points in the empty graph `g`. A run's points go into the graphs' own vectors,
// which otherwise grow by copying every point to a new block at each doubling: the tick at that
// moment costs time in proportion to the run's length, and more so in fresh memory, where each
// page copied to is a page fault.
void reserve(QCPGraph* g, std::size_t points) {
    if (!g->data()->isEmpty()) return;
    QVector<QCPGraphData> v;
    v.reserve(static_cast<qsizetype>(points));
    g->data()->set(v, true); // shares the block: the graph keeps its room once v is gone
}

// The room of a run's graphs: the whole run when it is bounded and not too long; else a block
// above the largest one that the C library may take from its heap (32 MiB on 64-bit systems).
// Such a block is mapped on its own, and growing it remaps its pages without copying them. Pages
// of the room that are never written take no memory.
std::size_t placescourse(const Course& course, bool bornee) {
    constexpr std::size_t grand = (std::size_t{32} << 20) / sizeof(QCPGraphData) + 1;
    return bornee && course.nbmax < grand ? course.nbmax : grand;
}

} // namespace

int perioderepere(double intervalle) {
    // The run's period checks the interval: 0 or below, or too long for the timer, is refused.
    return static_cast<int>(periodecourse(intervalle).count());
}

namespace {

std::size_t prochainnumero() {
    static std::size_t ouvertes = 0;
    return ++ouvertes;
}

} // namespace

TFrepere::TFrepere(QWidget* parent) : QMainWindow(parent), numero(prochainnumero()) {
    move(placedesign.x, placedesign.y);
    resize(443, 319);
    fond = new QWidget(this);
    fond->setAutoFillBackground(true);
    QPalette palette = fond->palette();
    palette.setColor(QPalette::Window, Qt::white);
    fond->setPalette(palette);
    fond->installEventFilter(this);
    setCentralWidget(fond);
    ui::acceptedepots(this, ouvrefichiers);

    Chart1 = new QCustomPlot(fond);
    Chart1->setGeometry(8, 0, 390, 272);
    Chart1->setBackground(Qt::white);
    regleaxes(Chart1); // the same numbers under every locale
    progression = new Ligneprogression(fond);
    Chart1->yAxis->setLabelColor(rouge);
    Chart1->yAxis2->setVisible(false);
    Chart1->yAxis2->setTickLabels(false); // it only mirrors the left axis
    connect(Chart1->yAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), Chart1->yAxis2,
            qOverload<const QCPRange&>(&QCPAxis::setRange));
    QCPGraph** series[] = {&CLSP, &CLSA, &CLSS};
    const char* noms[] = {"voie P", "voie A", "voie S"};
    const QColor couleurs[] = {rouge, vert, bleu};
    for (int i = 0; i < 3; ++i) {
        QCPGraph* g = new Graphedecime(Chart1->xAxis, Chart1->yAxis); // tracedecime.h
        g->setName(QString::fromLatin1(noms[i]));
        g->setPen(QPen(couleurs[i], i == 1 ? 2 : 1));
        g->setScatterStyle(marque(i));
        g->setAdaptiveSampling(true);
        g->removeFromLegend();
        *series[i] = g;
    }
    Chart1->legend->setVisible(true);
    Chart1->legend->setBrush(QColor(255, 255, 255, 200));
    Chart1->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    connect(Chart1, &QCustomPlot::mouseWheel, this, [this] { suit = false; });
    connect(Chart1, &QCustomPlot::mouseMove, this, [this](QMouseEvent* e) {
        if (e->buttons() & Qt::LeftButton) suit = false; // a drag; the right button opens the menu
    });
    connect(Chart1, &QCustomPlot::mouseDoubleClick, this, [this] { ajustetout(); });
    connect(Chart1, &QCustomPlot::beforeReplot, this, [this] { marques(); });
    menurepere = new Menurepere(this);
    curseur = new Curseur(Chart1, [this] { return std::vector{trace(0), trace(1), trace(2)}; });
    new Analysefenetre(this, menurepere->menu); // the menu's submenu "Analyse"; the window's child
    montretitres();

    auto action = [this](QMenu* menu, const char* nom, void (TFrepere::*handler)()) {
        return ui::action(menu, nom, [this, handler] { (this->*handler)(); });
    };
    auto menu = [this](const char* nom) { return ui::sousmenu(menuBar(), nom); };
    mrep_fichiers = menu("mrep_fichiers");
    mrep_regcsv = action(mrep_fichiers, "mrep_regcsv", &TFrepere::mrep_regcsvClick);
    mrep_regpvv = action(mrep_fichiers, "mrep_regpvv", &TFrepere::mrep_regpvvClick);
    mrep_regtabpoint = action(mrep_fichiers, "mrep_regtabpoint", &TFrepere::mrep_regtabpointClick);
    mrep_regtabvirg = action(mrep_fichiers, "mrep_regtabvirg", &TFrepere::mrep_regtabvirgClick);
    mrep_regcsvsanstitres =
        action(mrep_fichiers, "mrep_regcsvsanstitres", &TFrepere::mrep_regcsvsanstitresClick);
    mrep_regcsvsanstitres->setCheckable(true);
    mrep_enjoliver = menu("mrep_enjoliver");
    mrep_titregen = action(mrep_enjoliver, "mrep_titregen", &TFrepere::mrep_titregenClick);
    mrep_titreaxex = action(mrep_enjoliver, "mrep_titreaxex", &TFrepere::mrep_titreaxexClick);
    mrep_titreaxep = action(mrep_enjoliver, "mrep_titreaxep", &TFrepere::mrep_titreaxepClick);
    mrep_titreaxea = action(mrep_enjoliver, "mrep_titreaxea", &TFrepere::mrep_titreaxeaClick);
    mrep_clipboard = menu("mrep_clipboard");
    mrep_copietabpoint =
        action(mrep_clipboard, "mrep_copietabpoint", &TFrepere::mrep_copietabpointClick);
    mrep_copietabvirg =
        action(mrep_clipboard, "mrep_copietabvirg", &TFrepere::mrep_copietabvirgClick);
    mrep_copietitretabpoint =
        action(mrep_clipboard, "mrep_copietitretabpoint", &TFrepere::mrep_copietitretabpointClick);
    mrep_copietitretabvirg =
        action(mrep_clipboard, "mrep_copietitretabvirg", &TFrepere::mrep_copietitretabvirgClick);
    mrep_copiegraphique =
        action(mrep_clipboard, "mrep_copiegraphique", &TFrepere::mrep_copiegraphiqueClick);
    mrep_mesures = menu("mrep_mesures");
    mrep_stop = action(mrep_mesures, "mrep_stop", &TFrepere::mrep_stopClick);
    mrep_engendrer = menu("mrep_engendrer");
    mrep_pfa = action(mrep_engendrer, "mrep_pfa", &TFrepere::mrep_pfaClick);
    mrep_afp = action(mrep_engendrer, "mrep_afp", &TFrepere::mrep_afpClick);
    mrep_aide = menuBar()->addAction(QStringLiteral("--?--"));
    mrep_aide->setObjectName(QStringLiteral("mrep_aide"));
    connect(mrep_aide, &QAction::triggered, this,
            [this] { ui::protege([this] { mrep_aideClick(); }); });

    // A run's ticks keep to its deadlines (echeancier.h): each tick arms this single-shot timer
    // for the next one. A periodic timer would start its period again from a late tick, and a
    // run on a busy machine would drift further behind at each.
    Timerrepere = new QTimer(this);
    Timerrepere->setTimerType(Qt::PreciseTimer);
    Timerrepere->setSingleShot(true);
    Timerrepere->setInterval(1000);
    connect(Timerrepere, &QTimer::timeout, this, [this] {
        // Fired up to a millisecond early (echeancier.h): waits out the rest.
        if (!rejointecheance(horaire.prochaine()))
            return Timerrepere->start(horaire.attente(Horloge::now()));
        TimerrepereTimer();
    });
    cadence = new Cadencetrace(this, [this] { retrace(); });
    // How long each redraw takes spaces the redraws of a run.
    connect(Chart1, &QCustomPlot::beforeReplot, this, [this] { debutreplot = Horloge::now(); });
    connect(Chart1, &QCustomPlot::afterReplot, this,
            [this] { cadence->duree(Horloge::now() - debutreplot); });

    FormCreate();
}

TFrepere::~TFrepere() {
    if (Frepere == this) Frepere = nullptr;
}

void TFrepere::closeEvent(QCloseEvent* evenement) {
    if (!demandefermeture(*this)) return evenement->ignore(); // points in no file: asks first
    QMainWindow::closeEvent(evenement);
    if (!evenement->isAccepted()) return;
    ferme = true;
    if (!enregistre() && journalrepere) journalrepere->jette(); // the run is over: let go
    if (!enregistre()) deleteLater();
}

// The run is over: the timer stops, and a window the user closed meanwhile is freed.
void TFrepere::finmesures() {
    Timerrepere->stop();
    cadence->termine();
    if (journalrepere) journalrepere->verifie(*this);
    if (publicationrepere) publicationrepere->termine(tableau);
    if (ferme) deleteLater();
}

void TFrepere::FormCreate() {
    mrep_fichiers->setTitle(texte("mrep_fichiers"));
    mrep_regcsv->setText(texte("mrep_regcsv"));
    mrep_regpvv->setText(texte("mrep_regpvv"));
    mrep_regtabpoint->setText(texte("mrep_regtabpoint"));
    mrep_regtabvirg->setText(texte("mrep_regtabvirg"));
    mrep_regcsvsanstitres->setText(texte("mrep_regcsvsanstitres"));
    mrep_enjoliver->setTitle(texte("mrep_enjoliver"));
    mrep_titregen->setText(texte("mrep_titregen"));
    mrep_titreaxex->setText(texte("mrep_titreaxex"));
    mrep_titreaxep->setText(texte("mrep_titreaxep"));
    mrep_titreaxea->setText(texte("mrep_titreaxea"));
    mrep_clipboard->setTitle(texte("mrep_clipboard"));
    mrep_copietabpoint->setText(texte("mrep_copietabpoint"));
    mrep_copietabvirg->setText(texte("mrep_copietabvirg"));
    mrep_copietitretabpoint->setText(texte("mrep_copietitretabpoint"));
    mrep_copietitretabvirg->setText(texte("mrep_copietitretabvirg"));
    mrep_copiegraphique->setText(texte("mrep_copiegraphique"));
    mrep_mesures->setTitle(texte("mrep_mesures"));
    mrep_stop->setText(texte("mrep_stop"));
    mrep_engendrer->setTitle(texte("mrep_engendrer"));
    mrep_pfa->setText(texte("mrep_pfa"));
    mrep_afp->setText(texte("mrep_afp"));
}

void TFrepere::FormResize() {
    Chart1->setGeometry(3, 0, std::max(0, fond->width() - 6), std::max(0, fond->height() - 24));
    progression->setGeometry(3, Chart1->height(), Chart1->width(), 24);
}

bool TFrepere::eventFilter(QObject* objet, QEvent* e) {
    if (objet == fond) {
        if (e->type() == QEvent::Resize) FormResize();
        if (e->type() == QEvent::MouseButtonRelease) ui::protege([this] { FormClick(); });
    }
    return QMainWindow::eventFilter(objet, e);
}

// Titles -------------------------------------------------------------------------------------

void TFrepere::montretitres() {
    setWindowTitle(qtexte(titres.fenetre));
    Chart1->xAxis->setLabel(qtexte(titres.axex));
    Chart1->yAxis->setLabel(qtexte(titres.gauche));
    Chart1->yAxis2->setLabel(titres.droitvisible ? qtexte(titres.droit) : QString());
}

void TFrepere::montreaxedroit() {
    titres.droitvisible = true;
    Chart1->yAxis2->setVisible(true);
    Chart1->yAxis2->setLabelColor(vert);
    montretitres();
}

void TFrepere::changetitre(std::string& titre, const char* cle) {
    const QString actuel = qtexte(titre);
    const QString nouveau = ui::saisie(this, texte(cle), actuel, actuel);
    if (nouveau != actuel) titre = nouveau.toStdString();
    if (nouveau != actuel && journalrepere) journalrepere->titre(cle, titre);
    montretitres();
    Chart1->replot(QCustomPlot::rpQueuedReplot);
}

void TFrepere::mrep_titregenClick() {
    changetitre(titres.fenetre, "mrep_titregen");
}
void TFrepere::mrep_titreaxexClick() {
    changetitre(titres.axex, "mrep_titreaxex");
}
void TFrepere::mrep_titreaxepClick() {
    changetitre(titres.gauche, "mrep_titreaxep");
}
void TFrepere::mrep_titreaxeaClick() {
    changetitre(titres.droit, "mrep_titreaxea");
}

// Run ----------------------------------------------------------------------------------------

void TFrepere::demarremesures() {
    titres.axex = "t(s)";
    const int periode = perioderepere(intervalle);
    Timerrepere->setInterval(periode);
    show();
    course = demarrecourse(Horloge::now());
    heuredebut = ui::heurelocale();
    horaire = Echeancier(course.tdebut, std::chrono::milliseconds(periode));
    // The run ends at CLSP's count: without P it is not bounded.
    const std::size_t places = placescourse(course, P.utilise);
    if (P.utilise) reserve(CLSP, places);
    if (A.utilise) reserve(CLSA, places);
    if (S.utilise) reserve(CLSS, places);
    sauvegarde.course = true;
    progression->demarre(course.tdebut, intervalle, course.nbmax);
    // The first deadline: one period from the run's start, not from before the window was shown.
    Timerrepere->start();
    Entetes e = entetes();
    entetesdecourse(e);
    titrepilote = e.titrepilote;
    nomvoieP = e.nomvoieP;
    nomvoieA = e.nomvoieA;
    nomvoieS = e.nomvoieS;
    titres.gauche = e.axegauche;
    titres.droit = e.axedroit;
    if (A.utilise) montreaxedroit();
    montretitres();
    Chart1->replot(QCustomPlot::rpQueuedReplot);
    journalrepere = Journalrepere::demarre(*this);
    publicationrepere = Publicationrepere::demarre(*this);
}

void TFrepere::TimerrepereTimer() {
    // A fault's box does not wait for the user (rapportfaute.h): the ticks after a failed one run
    // on time while it is open.
    const Horloge::time_point maintenant = Horloge::now();
    progression->tick(maintenant, horaire.tick(maintenant));
    const bool fauteavant = !rapporttick.faute().isEmpty();
    const bool reussi = rapporttick.protege(
        [this, maintenant] {
            tickmesure(course, tableau, maintenant, fichiermemo,
                       [this](const Mesure& m) { ajoutepoints(m); });
        },
        [this](const QString& faute) { progression->montre(tableau, faute); });
    // A fault shows in the progress line at once, and goes from it at once.
    if (reussi && fauteavant) progression->montre(tableau, QString());
    if (!enregistre()) return finmesures();
    // The next deadline; one that went by while this tick ran comes at once.
    const Horloge::time_point apres = Horloge::now();
    cadence->demande(horaire.prochaine() - apres);
    Timerrepere->start(horaire.attente(apres));
}

// Points go into the graphs at every tick; the chart, its axes, its legend and the progress
// line follow at the redraws (cadencetrace.h).
void TFrepere::ajoutepoints(const Mesure& m) {
    // A device without a value this tick has no point (mesure.h), in the chart as in the table.
    if (m.avecP && !std::isnan(m.vP)) CLSP->addData(m.t, m.vP);
    if (m.avecA && !std::isnan(m.vA)) CLSA->addData(m.t, m.vA);
    if (m.avecS && !std::isnan(m.vS)) CLSS->addData(m.t, m.vS);
    if (journalrepere) journalrepere->ajoute(m);
    if (publicationrepere) publicationrepere->point(m);
}

void TFrepere::retrace() {
    if (publicationrepere) progression->suite = publicationrepere->texteperdus();
    progression->montre(tableau, rapporttick.faute());
    suitdonnees();
    legende();
    // Drawn and painted now, between two ticks (cadencetrace.h), not at a later paint event
    // that could come when a tick is due.
    Chart1->replot(QCustomPlot::rpImmediateRefresh);
}

void TFrepere::mrep_stopClick() {
    course.enmesure = false;
    finmesures();
}

// Axes, legend, marks ------------------------------------------------------------------------

void TFrepere::suitdonnees() {
    if (!suit) return;
    bool premier = true;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (const Serie* s : {&tableau.clsp, &tableau.clsa, &tableau.clss}) {
        if (s->vide()) continue;
        if (premier) {
            x0 = s->xmin(), x1 = s->xmax(), y0 = s->ymin(), y1 = s->ymax();
            premier = false;
        } else {
            x0 = std::min(x0, s->xmin()), x1 = std::max(x1, s->xmax());
            y0 = std::min(y0, s->ymin()), y1 = std::max(y1, s->ymax());
        }
    }
    if (premier) return;
    const double dx = x1 > x0 ? (x1 - x0) * 0.02 : 0.5;
    const double dy = y1 > y0 ? (y1 - y0) * 0.05 : 0.5;
    Chart1->xAxis->setRange(x0 - dx, x1 + dx);
    Chart1->yAxis->setRange(y0 - dy, y1 + dy);
    menurepere->suitdonnees();
}

void TFrepere::ajustetout() {
    suit = true;
    suitdonnees();
    Chart1->replot(QCustomPlot::rpQueuedReplot);
}

void TFrepere::legende() {
    for (int i = 0; i < 3; ++i) {
        QCPAbstractPlottable* p = trace(i);
        if (p->interface1D()->dataCount() > 0)
            p->addToLegend();
        else
            p->removeFromLegend();
    }
}

// What draws a series: its curve when it has one, else its graph.
QCPAbstractPlottable* TFrepere::trace(int serie) {
    QCPGraph* graphes[] = {CLSP, CLSA, CLSS};
    const auto i = static_cast<std::size_t>(serie);
    if (courbes[i]) return courbes[i];
    return graphes[i];
}

// Point marks only where they can be told apart: dense marks hide the line and cost far more
// to draw than it.
void TFrepere::marques() {
    const QCPRange r = Chart1->xAxis->range();
    const int pixels = std::max(1, Chart1->axisRect()->width());
    for (int i = 0; i < 3; ++i)
        montremarques(trace(i), pointsvisibles(trace(i), r, pixels / 4) * 4 <= pixels, marque(i));
}

// Import -------------------------------------------------------------------------------------

void TFrepere::remplitgraphes(Puitsgraphes& puits) {
    for (QCPCurve* c : courbes)
        if (c) Chart1->removePlottable(c);
    puits.termine({CLSP, CLSA, CLSS}, courbes, tableau);
}

void TFrepere::importe(const std::string& chemin) {
    ui::protege([&] {
        montreaxedroit();
        show();
        course.enmesure = false;
        course.nbmax = nbmaxde(nbmaxmesures);

        std::exception_ptr faute;
        Bilandonnees bilan;
        Puitsgraphes puits;
        {
            auto lecteur = std::make_unique<Lecteurdonnees>(Lecteurdonnees::defichier(chemin));
            lecteur->entete();
            if (lecteur->champsrang() > 4) {
                std::vector<std::size_t> choix = lecteur->colonnes();
                if (!demandecolonnes(this, lecteur->titrescolonnes(), choix)) {
                    close(); // nothing read: the window goes with the dialog
                    return;
                }
                lecteur->choisitcolonnes(choix);
            }
            std::unique_ptr<QProgressDialog> progres;
            try {
                // The core's loop: past 500 ms it shows its progress here, and stops on Cancel.
                lecteur->lis(puits, [&](std::uint64_t lus, std::uint64_t total) {
                    if (!progres) {
                        progres = std::make_unique<QProgressDialog>(
                            qtexte(chemin), qtexte(tl("bbabort")), 0, 1000, this);
                        progres->setWindowModality(Qt::ApplicationModal);
                        progres->setMinimumDuration(0);
                        progres->setAutoClose(false);
                        progres->setAutoReset(false);
                        // The label shows the file's path, which is not to be read as rich text.
                        if (auto* etiquette = progres->findChild<QLabel*>())
                            etiquette->setTextFormat(Qt::PlainText);
                        progres->show();
                    }
                    progres->setValue(
                        static_cast<int>(1000.0 * static_cast<double>(lus) /
                                         static_cast<double>(std::max<std::uint64_t>(total, 1))));
                    QCoreApplication::processEvents();
                    return !progres->wasCanceled();
                });
            } catch (...) {
                faute = std::current_exception();
            }
            if (lecteur->atitres()) {
                titres.gauche = lecteur->titregauche();
                titres.droit = lecteur->titredroit();
                titreS = lecteur->titresupplementaire();
            }
            importee = true;
            if (lecteur->atitres() || lecteur->dates())
                titres.axex = lecteur->titreabscisse(tl("depuis"));
            bilan = lecteur->bilan();
        } // the file's text is freed before the chart is drawn
        remplitgraphes(puits);
        montretitres();
        suitdonnees();
        legende();
        Chart1->replot();
        if (bilan.sautes > 0) signalesautes(this, chemin, bilan);
        if (faute) std::rethrow_exception(faute);
    });
}

// Exports ------------------------------------------------------------------------------------

Entetes TFrepere::entetes() const {
    Entetes e;
    e.fenetre = titres.fenetre;
    e.titrepilote = titrepilote;
    e.nomvoieP = nomvoieP;
    e.nomvoieA = nomvoieA;
    e.nomvoieS = nomvoieS;
    e.axegauche = titres.gauche;
    e.axedroit = titres.droit;
    e.chfonctionS = S.chfonction;
    return e;
}

Optionsexport TFrepere::optionsexport(Formetitres forme, Entetes& e) const {
    Optionsexport o{separateur, decimale, forme, A.utilise, S.utilise};
    // An imported file's window has no devices: every column that holds points is written.
    if (importee) colonnesimport(tableau, titres.droit, titreS, o, e);
    return o;
}

void TFrepere::copie(char d, bool t) {
    separateur = '\t';
    decimale = d;
    avectitres = t;
    Entetes e = entetes();
    const std::string s = texteexport(
        tableau, optionsexport(avectitres ? Formetitres::pressepapier : Formetitres::aucune, e), e);
    if (s.empty()) return;
    QApplication::clipboard()->setText(qtexte(s));
}

void TFrepere::sauve(char sep, char d, const char* filtre, const char* extension) {
    separateur = sep;
    decimale = d;
    avectitres = !mrep_regcsvsanstitres->isChecked();
    ui::Choix choix;
    choix.sorte = ui::Choix::sauver;
    choix.famille = ui::Famille::exports;
    choix.filtre = QString::fromUtf8(filtre);
    choix.extension = QString::fromLatin1(extension);
    choix.nom = dernierfichier;
    choix.titre = titrechoix;
    const QString chemin = ui::choisitfichier(this, choix);
    if (chemin.isEmpty()) return;
    dernierfichier = chemin;
    Entetes e = entetes();
    const Optionsexport o =
        optionsexport(avectitres ? Formetitres::fichier : Formetitres::aucune, e);
    if (!ecrisexport(ui::cheminsysteme(chemin), tableau, o, e)) return;
    sauvegarde.ecrits = tableau.clsp.taille();
    if (journalrepere) journalrepere->verifie(*this);
}

void TFrepere::mrep_regcsvClick() {
    sauve(',', '.', "Fichier CSV|*.csv", "csv");
}
void TFrepere::mrep_regpvvClick() {
    sauve(';', ',', "Fichier texte ;,|*.csv", "csv");
}
void TFrepere::mrep_regtabpointClick() {
    sauve('\t', '.', "Fichier TAB.|*.tab", "tab");
}
void TFrepere::mrep_regtabvirgClick() {
    sauve('\t', ',', "Fichier TAB,|*.tab", "tab");
}
void TFrepere::mrep_regcsvsanstitresClick() {} // the item is checkable: the click inverts it
void TFrepere::mrep_copietabpointClick() {
    copie('.', false);
}
void TFrepere::mrep_copietabvirgClick() {
    copie(',', false);
}
void TFrepere::mrep_copietitretabpointClick() {
    copie('.', true);
}
void TFrepere::mrep_copietitretabvirgClick() {
    copie(',', true);
}

// Presentation -------------------------------------------------------------------------------

void TFrepere::mrep_copiegraphiqueClick() {
    QApplication::clipboard()->setPixmap(Chart1->toPixmap());
}

void TFrepere::mrep_aideClick() {
    ui::ouvreaide(tl("html"), "tavrilog_repere.html");
}

void TFrepere::mrep_pfaClick() {
    ui::message(this, QStringLiteral("dans pfa  : CLSP.count=%1 // CLSA.count=%2")
                          .arg(tableau.clsp.taille())
                          .arg(tableau.clsa.taille()));
}

void TFrepere::mrep_afpClick() {
    ui::message(this, QStringLiteral("dans afp"));
}

void TFrepere::FormClick() {
    const bool actifs = tableau.clsp.taille() >= 4 && tableau.clsa.taille() >= 4;
    mrep_pfa->setEnabled(actifs);
    mrep_afp->setEnabled(actifs);
}

TFrepere* creerepere() {
    // The last window made, while it is still shown: the next one opens a step from it, so that
    // none hides another exactly. With none shown, the design position again.
    static QPointer<TFrepere> dernier;
    auto* f = new TFrepere();
    if (dernier && dernier->isVisible()) {
        const QRect ecran = dernier->screen()->availableGeometry();
        const QSize taille = dernier->frameGeometry().size();
        const Place p = cascade({dernier->x(), dernier->y()}, taille.width(), taille.height(),
                                {ecran.x(), ecran.y(), ecran.width(), ecran.height()});
        f->move(p.x, p.y);
    }
    dernier = f;
    Frepere = f;
    return Frepere;
}

void ouvrefichiers(const std::vector<std::string>& fichiers) {
    for (const std::string& chemin : fichiers)
        ui::protege([&] { creerepere()->importe(chemin); });
}

void detruisreperes() {
    QList<QPointer<TFrepere>> fenetres;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<TFrepere*>(w)) fenetres << f;
    for (const QPointer<TFrepere>& f : fenetres) {
        // The program ends: the runs the user let go take their journals along.
        if (f && f->journalrepere && !f->sauvegarde.aperdre(f->tableau.clsp.taille()))
            f->journalrepere->jette();
        delete f.data();
    }
}
