// The few things every window shares: the general error report, and the file choosers, message
// boxes, input boxes and help opener, each behind a replaceable function so that a test can
// answer them without a modal loop.
#pragma once

#include "dossiers.h"
#include "ulangue.h"

#include <QString>
#include <QStringList>
#include <QTime>

#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QObject;
class QSize;
class QWidget;

namespace ui {

// A file chooser as the windows describe it. `filtre` is written as pairs
// "description|pattern;pattern|description|pattern"; it is turned into Qt's form when shown.
struct Choix {
    enum Sorte { ouvrir, sauver } sorte = ouvrir;
    QString titre;
    QString filtre;
    QString extension; // default extension for a save chooser, without or with the dot
    QString nom;       // the name the chooser shows first (its last pick)
    QString dossier;   // the folder it opens in while `nom` is empty (empty: the working folder)
    // The kind of file: the folder it opens in is the one this kind remembers (dossiers.h), and
    // `dossier` only until one is remembered.
    Famille famille = Famille::aucune;
};

// Shows a chooser in the folder its kind of file remembers (the seam gets `choix` with that
// folder set); answers the chosen path, or an empty text when the user cancelled.
QString choisitfichier(QWidget* parent, const Choix& choix);
// Shows a message box with one OK button.
void message(QWidget* parent, const QString& texte,
             const QString& titre = QStringLiteral("Tavrilog"));
// Shows a message box with one OK button: `texte` as its main text and `informatif` under it.
void avis(QWidget* parent, const QString& texte, const QString& informatif,
          const QString& titre = QStringLiteral("Tavrilog"));
// Shows a question box with one button per text of `boutons`, the first one the default and the
// last one the answer to Escape or to closing the box; answers the rank of the button pressed.
int question(QWidget* parent, const QString& texte, const QStringList& boutons,
             const QString& titre = QStringLiteral("Tavrilog"));
// Shows a text-input box; answers the text typed, or `valeur` when the user cancelled.
QString saisie(QWidget* parent, const QString& titre, const QString& invite, const QString& valeur);
// Opens the help page `fichier` of the folder `dossier` in the program's help window (aide.h);
// when the file is missing or cannot be read, the message "Absent : " followed by `fichier`.
void ouvreaide(const std::string& dossier, const std::string& fichier);

// The general error report: a message box with the error's text.
void rapporteerreur(const QString& texte);

// Runs a handler; an exception it throws ends it and its text goes to `rapport`.
template <class F, class R> void protege(F&& handler, R&& rapport) {
    try {
        handler();
    } catch (const std::exception& e) {
        rapport(QString::fromStdString(texteerreur(e)));
    } catch (...) {
        rapport(QStringLiteral("Unknown error"));
    }
}

// Runs a handler; an exception it throws ends it and goes to the general error report. Every
// handler of every window runs through this, so no exception crosses Qt's event loop.
template <class F> void protege(F&& handler) {
    protege(std::forward<F>(handler), [](const QString& texte) { rapporteerreur(texte); });
}

// The error report of a handler that comes back by itself: a painting, a timer's tick. The
// modal loop of an open report keeps windows painting and other timers running (never the timer
// whose handler opened it: a tick that must not wait uses rapportfaute.h), so while one report of
// this handler is pending or open, its further faults are not shown on top of it.
class Rapportunique {
public:
    // Runs `handler`; a fault is reported at once.
    template <class F> void protege(F&& handler) {
        ui::protege(std::forward<F>(handler), [this](const QString& texte) { rapporte(texte); });
    }
    // Runs `handler` where no modal box may open (inside a painting): a fault is reported from
    // the event loop once the painting is over, unless `contexte` is gone by then.
    template <class F> void protegeapres(QObject* contexte, F&& handler) {
        ui::protege(std::forward<F>(handler),
                    [this, contexte](const QString& texte) { rapporteapres(contexte, texte); });
    }
    bool ouvert() const { return enattente; }
    // Reports `texte` at once, unless a report of this handler is pending or open.
    void rapporte(const QString& texte);

private:
    void rapporteapres(QObject* contexte, const QString& texte);
    bool enattente = false;
};

// Turns "desc|*.a;*.b|desc2|*.c" into Qt's "desc (*.a *.b);;desc2 (*.c)".
QString filtreqt(const QString& filtre);

// Seams for tests. Each is empty by default (the real dialog shows); a test sets it to answer in
// place of the user, and to record what the user would have seen.
struct Crochets {
    std::function<QString(const Choix&)> choix;
    std::function<void(const QString& texte)> message;
    // A box with an informative text; while it is empty, `message` gets its main text.
    std::function<void(const QString& texte, const QString& informatif)> avis;
    std::function<QString(const QString& titre, const QString& invite, const QString& valeur)>
        saisie;
    // A question box: answers the rank of the button pressed.
    std::function<int(const QString& texte, const QStringList& boutons)> question;
    std::function<bool(const QString& chemin)> aide; // answers whether the page opened
    // The choice of the columns of a data file: gets every column's label (the time column
    // first) and the file column numbers checked first (from 2); answers false to cancel, else
    // leaves the chosen ones in `choix`.
    std::function<bool(const QStringList& colonnes, std::vector<std::size_t>& choix)> colonnes;
    // The size of a picture to save: gets the chart's size in `taille`; answers false to cancel,
    // else leaves the chosen size in it.
    std::function<bool(QSize& taille)> taille;
    // The local time of day (heurelocale).
    std::function<QTime()> heure;
};
Crochets& crochets();
// Takes every seam back to the real dialog, and the choosers' folders back to none remembered
// under the system's rule of writing: each test fixture starts from this, so a test that ended
// on a failed check leaves no answer installed for the next one.
void reinitialisecrochets();

// The local time of day: QTime::currentTime(), or what the seam `heure` answers.
QTime heurelocale();

} // namespace ui
