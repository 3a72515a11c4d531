/*
 * Builds a modal check list from the column titles and turns the checked rows back into file
 * column numbers. The numbers passed in decide which rows start checked, and each later change of
 * a box runs the same pass over the whole list, which updates the greyed rows and the OK button.
 * The caller's vector is rewritten only after the dialog is accepted.
 */
#include "choixcolonnes.h"

#include "seams.h"
#include "textes.h"
#include "ulangue.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int maxchoisies = 3;

// Labels keep the index of their title, so an empty title at index 3 is numbered 4, its column in
// the file.
QStringList etiquettes(const std::vector<std::string>& titres) {
    QStringList e;
    for (std::size_t i = 0; i < titres.size(); ++i)
        e << (titres[i].empty() ? ui::qtexte(tl("colonne")).arg(i + 1) : ui::qtexte(titres[i]));
    return e;
}

// Three boxes checked: the others are greyed until one is unchecked, so a fourth cannot be
// checked; none checked: OK is greyed.
void limite(QListWidget* liste, QPushButton* ok) {
    int cochees = 0;
    for (int i = 0; i < liste->count(); ++i)
        cochees += liste->item(i)->checkState() == Qt::Checked;
    // Changing an item's flags emits itemChanged, which is connected to this function; without the
    // blocker it would call itself again.
    const QSignalBlocker bloque(liste);
    for (int i = 0; i < liste->count(); ++i) {
        QListWidgetItem* element = liste->item(i);
        const bool libre = element->checkState() == Qt::Checked || cochees < maxchoisies;
        element->setFlags(libre ? element->flags() | Qt::ItemIsEnabled
                                : element->flags() & ~Qt::ItemIsEnabled);
    }
    ok->setEnabled(cochees > 0);
}

} // namespace

bool demandecolonnes(QWidget* parent, const std::vector<std::string>& titres,
                     std::vector<std::size_t>& choix) {
    const QStringList noms = etiquettes(titres);
    // The hook gets the labels with the time column still at index 0, and its answer is returned
    // as is.
    if (ui::crochets().colonnes) return ui::crochets().colonnes(noms, choix);

    QDialog dialogue(parent);
    dialogue.setWindowTitle(ui::qtexte(tl("choixcolonnes")));
    auto* invite = new QLabel(ui::qtexte(tl("choixcolonnes_invite")), &dialogue);
    invite->setTextFormat(Qt::PlainText);
    auto* liste = new QListWidget(&dialogue);
    for (qsizetype i = 1; i < noms.size(); ++i) { // the time column is always the first
        auto* element = new QListWidgetItem(noms[i], liste);
        element->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        // Label index i is file column i + 1: noms[1] is column 2.
        const bool coche =
            std::find(choix.begin(), choix.end(), static_cast<std::size_t>(i + 1)) != choix.end();
        element->setCheckState(coche ? Qt::Checked : Qt::Unchecked);
    }
    auto* boutons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogue);
    QPushButton* ok = boutons->button(QDialogButtonBox::Ok);
    QObject::connect(boutons, &QDialogButtonBox::accepted, &dialogue, &QDialog::accept);
    QObject::connect(boutons, &QDialogButtonBox::rejected, &dialogue, &QDialog::reject);
    QObject::connect(liste, &QListWidget::itemChanged, &dialogue,
                     [liste, ok] { limite(liste, ok); });
    // The boxes were checked before the connection existed, so the limit is applied once here.
    limite(liste, ok);
    auto* disposition = new QVBoxLayout(&dialogue);
    disposition->addWidget(invite);
    disposition->addWidget(liste);
    disposition->addWidget(boutons);

    if (dialogue.exec() != QDialog::Accepted) return false;
    // Row 0 holds column 2, hence the + 2: rows 0 and 3 checked give 2 and 5.
    choix.clear();
    for (int i = 0; i < liste->count(); ++i)
        if (liste->item(i)->checkState() == Qt::Checked)
            choix.push_back(static_cast<std::size_t>(i) + 2);
    return !choix.empty();
}
