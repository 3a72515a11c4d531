/*
 * Ties a measurement window to the journal file of its run. The window's titles and settings
 * become the file's header, then each point and each title change is passed on as it comes, and
 * the file goes once it is no longer needed. A write fault goes through signale, which tells the
 * user once, from the event loop, so that the measuring code never waits on a box. In the other
 * direction, rouvre fills a window from a journal already read: titles first, then the table, the
 * graphs and the display.
 */
#include "journalrepere.h"

#include "journalcourse.h"
#include "lecturejournal.h"
#include "seams.h"
#include "textes.h"
#include "ulangue.h"
#include "umglz_rep.h"

#include <QTimer>
#include <qcustomplot.h>

#include <cstring>

namespace {

// A fault of the journal, shown once the handler that met it has returned: the run goes on.
void rapporte(const std::string& texte) {
    // The lambda owns its converted copy, since the caller's string may be gone when the event
    // loop runs it.
    QTimer::singleShot(0, [t = ui::qtexte(texte)] { ui::rapporteerreur(t); });
}

// Turns a menu item's name into the journal's key, for instance mrep_titreaxep into "gauche". Null
// means the journal keeps no such title, and titre then writes nothing.
const char* cledetitre(const char* element) {
    static constexpr const char* paires[][2] = {{"mrep_titregen", "fenetre"},
                                                {"mrep_titreaxex", "axex"},
                                                {"mrep_titreaxep", "gauche"},
                                                {"mrep_titreaxea", "droit"}};
    for (const auto& p : paires)
        if (std::strcmp(p[0], element) == 0) return p[1];
    return nullptr;
}

} // namespace

std::unique_ptr<Journalrepere> Journalrepere::demarre(const TFrepere& f) {
    if (!journauxactifs()) return nullptr;
    // Raised as the header is built: a run without journals uses no number, while a file that cree
    // fails to make has still used one.
    static int numero = 0; // the windows' runs in this process
    Entetes e;
    e.fenetre = f.titrefenetre();
    e.axegauche = f.titreaxegauche();
    e.axedroit = f.titreaxedroit();
    e.titrepilote = f.titrepilote;
    e.nomvoieP = f.nomvoieP;
    e.nomvoieA = f.nomvoieA;
    e.nomvoieS = f.nomvoieS;
    try {
        return std::make_unique<Journalrepere>(
            Journalcourse::cree(dossierjournaux(), entetedecourse(e, f.titreaxex(), intervalle,
                                                                  f.course.nbmax, ++numero)));
    } catch (const std::exception& faute) {
        rapporte(texteerreur(faute));
        return nullptr;
    }
}

Journalrepere::Journalrepere(std::unique_ptr<Journalcourse> journal)
    : journal_(std::move(journal)) {}

Journalrepere::~Journalrepere() = default;

void Journalrepere::signale() {
    // Later points may fail as well; signale_ keeps that to one message per run instead of one per
    // tick.
    if (signale_ || journal_->faute().empty()) return;
    signale_ = true;
    rapporte(textemessage("journal_ecrire", {journal_->chemin(), journal_->faute()},
                          "Cannot write the run's journal \"" + journal_->chemin() +
                              "\": " + journal_->faute()));
}

void Journalrepere::ajoute(const Mesure& m) {
    if (!journal_->ajoute(m)) signale();
}

void Journalrepere::titre(const char* element, const std::string& valeur) {
    const char* cle = cledetitre(element);
    if (cle && !journal_->titre(cle, valeur)) signale();
}

void Journalrepere::verifie(const TFrepere& f) {
    const std::size_t points = f.tableau.clsp.taille();
    // Without the test on points, an empty run would match ecrits == 0 and lose its file. With 120
    // points and 100 written, the file stays.
    if (!f.enregistre() && points > 0 && f.sauvegarde.ecrits == points) journal_->supprime();
}

void Journalrepere::jette() {
    journal_->supprime();
}

// A reopened run: its titles and all its points, in a window that has not saved them.
void TFrepere::rouvre(const Journallu& j, std::unique_ptr<Journalcourse> journal) {
    const Entetejournal& e = j.entete;
    titres.fenetre = e.fenetre;
    titres.axex = e.axex;
    titres.gauche = e.gauche;
    titres.droit = e.droit;
    titrepilote = e.titrepilote;
    nomvoieP = e.nomvoieP;
    nomvoieA = e.nomvoieA;
    nomvoieS = e.nomvoieS;
    // Its devices may no longer be those in use: the window exports the columns of its points,
    // as for an imported file, with the run's own titles.
    importee = true;
    titreS = e.nomvoieS + "||" + e.chfonctionS;
    course.enmesure = false;
    course.nbmax = e.nbmax;
    // The graphs below are copied from this table, so it has to be filled first.
    remplistableau(j, tableau);
    QCPGraph* graphes[] = {CLSP, CLSA, CLSS};
    const Serie* series[] = {&tableau.clsp, &tableau.clsa, &tableau.clss};
    for (int i = 0; i < 3; ++i) {
        QVector<double> x, y;
        x.reserve(static_cast<qsizetype>(series[i]->taille()));
        y.reserve(x.capacity());
        for (std::size_t k = 0; k < series[i]->taille(); ++k) {
            x.push_back((*series[i])[k].x);
            y.push_back((*series[i])[k].y);
        }
        // The last argument tells the chart that the x values are already in order; when they are
        // not, it sorts them itself.
        graphes[i]->setData(x, y, series[i]->xcroissant());
    }
    sauvegarde.course = true;
    // No point counts as written yet, so verifie keeps the journal until an export has covered
    // them all.
    sauvegarde.ecrits = 0;
    heuredebut = QTime::fromString(QString::fromStdString(e.heure), QStringLiteral("HH:mm:ss"));
    if (journal) journalrepere = std::make_unique<Journalrepere>(std::move(journal));
    if (e.avecA) montreaxedroit();
    show();
    montretitres();
    suitdonnees();
    legende();
    Chart1->replot();
}
