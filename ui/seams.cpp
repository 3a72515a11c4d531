/*
 * Asks the user for a file, an answer or a text, and shows messages, help and faults. Before
 * building a dialog, the functions look in the one shared `Crochets`: a seam set there takes the
 * dialog's place, so a test never enters a modal loop. Otherwise the dialog runs in its own event
 * loop and the caller waits for the result. Faults of recurring handlers go through
 * `Rapportunique`, whose flag holds back further ones, then to `rapporteerreur`, which has the
 * `message` seam or a `Boiterapport` show them.
 */
#include "seams.h"

#include "aide.h"
#include "ajuste.h"
#include "installe.h"
#include "rapportfaute.h"
#include "textes.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace ui {

Crochets& crochets() {
    static Crochets c;
    return c;
}

void reinitialisecrochets() {
    crochets() = {};
    reglecriture() = {};
    oubliedossiers();
}

QTime heurelocale() {
    return crochets().heure ? crochets().heure() : QTime::currentTime();
}

// Pieces are taken two by two, so a last description without patterns is dropped:
// "Data|*.csv;*.txt|All" gives "Data (*.csv *.txt)". A text without any "|" gives an empty filter.
QString filtreqt(const QString& filtre) {
    const QStringList morceaux = filtre.split(QLatin1Char('|'));
    QStringList paires;
    for (qsizetype i = 0; i + 1 < morceaux.size(); i += 2) {
        QString motifs = morceaux[i + 1];
        motifs.replace(QLatin1Char(';'), QLatin1Char(' '));
        paires << QStringLiteral("%1 (%2)").arg(morceaux[i].trimmed(), motifs.trimmed());
    }
    return paires.join(QStringLiteral(";;"));
}

namespace {

QString montrechoix(QWidget* parent, const Choix& choix) {
    if (crochets().choix) return crochets().choix(choix);
    QFileDialog dialogue(parent, choix.titre, choix.dossier, filtreqt(choix.filtre));
    dialogue.setAcceptMode(choix.sorte == Choix::sauver ? QFileDialog::AcceptSave
                                                        : QFileDialog::AcceptOpen);
    dialogue.setFileMode(choix.sorte == Choix::sauver ? QFileDialog::AnyFile
                                                      : QFileDialog::ExistingFile);
    QString extension = choix.extension;
    if (extension.startsWith(QLatin1Char('.'))) extension.remove(0, 1);
    if (!extension.isEmpty()) dialogue.setDefaultSuffix(extension);
    if (!choix.nom.isEmpty()) dialogue.selectFile(choix.nom);
    if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty()) return {};
    return dialogue.selectedFiles().constFirst();
}

} // namespace

// Works on a copy, since the caller's request is const and the folder must be filled in before the
// seam or the dialog sees it. After a cancel, `retiensdossier` is called too, with an empty path.
QString choisitfichier(QWidget* parent, const Choix& demande) {
    Choix choix = demande;
    preparedossier(choix);
    const QString chemin = montrechoix(parent, choix);
    retiensdossier(choix, chemin);
    return chemin;
}

void message(QWidget* parent, const QString& texte, const QString& titre) {
    // The seam gets the text as the caller wrote it; `lignesqt` is applied for the real box only.
    if (crochets().message) {
        crochets().message(texte);
        return;
    }
    QMessageBox boite(QMessageBox::NoIcon, titre, lignesqt(texte), QMessageBox::Ok, parent);
    boite.setTextFormat(Qt::PlainText);
    tiensletitre(&boite);
    boite.exec();
}

void avis(QWidget* parent, const QString& texte, const QString& informatif, const QString& titre) {
    // The more specific seam comes first: a test that sets only `message` still catches this box,
    // but without `informatif`.
    if (crochets().avis) {
        crochets().avis(texte, informatif);
        return;
    }
    if (crochets().message) {
        crochets().message(texte);
        return;
    }
    QMessageBox boite(QMessageBox::Warning, titre, texte, QMessageBox::Ok, parent);
    boite.setInformativeText(informatif);
    // Both texts name files and quote their fields: plain text, never rich text.
    for (QLabel* etiquette : boite.findChildren<QLabel*>())
        etiquette->setTextFormat(Qt::PlainText);
    tiensletitre(&boite);
    boite.exec();
}

int question(QWidget* parent, const QString& texte, const QStringList& boutons,
             const QString& titre) {
    // Tested before the seam, so an empty list answers -1 in tests too; below, `constFirst` and
    // `constLast` need at least one button.
    if (boutons.isEmpty()) return -1;
    if (crochets().question) return crochets().question(texte, boutons);
    QMessageBox boite(QMessageBox::Warning, titre, texte, QMessageBox::NoButton, parent);
    // The text names windows by their titles, which come from files and drivers: plain text.
    boite.setTextFormat(Qt::PlainText);
    QList<QAbstractButton*> liste;
    for (qsizetype i = 0; i < boutons.size(); ++i) {
        // Three buttons get accept, destructive and reject; two get accept and reject. A single
        // one gets accept, and is both the default and the answer to Escape.
        const auto role = i == 0                    ? QMessageBox::AcceptRole
                          : i + 1 == boutons.size() ? QMessageBox::RejectRole
                                                    : QMessageBox::DestructiveRole;
        liste << boite.addButton(boutons[i], role);
    }
    boite.setDefaultButton(qobject_cast<QPushButton*>(liste.constFirst()));
    boite.setEscapeButton(liste.constLast());
    tiensletitre(&boite);
    boite.exec();
    // The rank comes from `liste`, which keeps the order of `boutons`, since the box may lay its
    // buttons out differently by role. A button not found there counts as the last one.
    const qsizetype rang = liste.indexOf(boite.clickedButton());
    return rang < 0 ? static_cast<int>(boutons.size() - 1) : static_cast<int>(rang);
}

QString saisie(QWidget* parent, const QString& titre, const QString& invite,
               const QString& valeur) {
    if (crochets().saisie) return crochets().saisie(titre, invite, valeur);
    // The invite is a title read from a data file or a driver: plain text, never rich text.
    QInputDialog boite(parent);
    boite.setWindowTitle(titre);
    boite.setLabelText(invite);
    boite.setTextValue(valeur);
    for (QLabel* etiquette : boite.findChildren<QLabel*>())
        etiquette->setTextFormat(Qt::PlainText);
    tiensletitre(&boite);
    return boite.exec() == QDialog::Accepted ? boite.textValue() : valeur;
}

void ouvreaide(const std::string& dossier, const std::string& fichier) {
    QString chemin =
        QDir(QString::fromStdString(dossier)).filePath(QString::fromStdString(fichier));
    // Not in the working folder: the installed program's help folder of the same name.
    const QString installe = dossieraide(dossier);
    if (!QFileInfo(chemin).isFile() && !installe.isEmpty())
        chemin = QDir(installe).filePath(QString::fromStdString(fichier));
    bool ouvert = false;
    if (crochets().aide) {
        // The seam is asked only about a file that exists; a missing one leads straight to the
        // "Absent : " message.
        ouvert = QFileInfo(chemin).isFile() && crochets().aide(chemin);
    } else {
        ouvert = montreaide(chemin); // the program's own help window
    }
    if (!ouvert)
        message(QApplication::activeWindow(),
                QStringLiteral("Absent : ") + QString::fromStdString(fichier));
}

void rapporteerreur(const QString& texte) {
    if (crochets().message) {
        crochets().message(texte);
        return;
    }
    if (dejaaffiche(texte)) return; // one box for one fault
    Boiterapport boite(lignesqt(texte), QApplication::activeWindow());
    boite.exec();
}

void Rapportunique::rapporte(const QString& texte) {
    if (enattente) return;
    enattente = true;
    // Lowers the flag on every way out, an exception included. It stays up while the box's event
    // loop runs, when the same handler may fail again.
    struct Fin {
        bool& b;
        ~Fin() { b = false; }
    } fin{enattente};
    rapporteerreur(texte);
}

// The flag goes up when the call is queued, not when it runs: of several faults before the event
// loop comes round, the first alone is reported. The queued call uses this object but is tied to
// `contexte`, so this object must live as long as `contexte` does.
void Rapportunique::rapporteapres(QObject* contexte, const QString& texte) {
    if (enattente) return;
    enattente = true;
    QMetaObject::invokeMethod(
        contexte,
        [this, texte] {
            // Lowered first, or `rapporte` would take this very report for one already pending and
            // return without showing it.
            enattente = false;
            rapporte(texte);
        },
        Qt::QueuedConnection);
}

} // namespace ui
