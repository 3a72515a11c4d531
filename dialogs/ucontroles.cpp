/*
 * Builds labels and buttons with fixed names and places, and runs the driver choice the dialogs
 * share. A dialog calls preparechoixpilote at opening, then choisitpilote at each click, and the
 * pick is kept in its Choix, where fichierpilote reads it back.
 */
#include "ucontroles.h"

#include "installe.h"
#include "ulangue.h"
#include "upilotes.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

int ligneselectionnee(const QListWidget* liste) {
    const QList<QListWidgetItem*> choisies = liste->selectedItems();
    return choisies.isEmpty() ? -1 : liste->row(choisies.constFirst());
}

QLabel* etiquette(QWidget* parent, const QString& nom, QRect place, const QString& texte) {
    auto* l = new QLabel(parent);
    l->setObjectName(nom);
    // Set before the text, so the label never has to guess whether markup is meant.
    l->setTextFormat(Qt::PlainText);
    l->setText(texte);
    l->setGeometry(place);
    return l;
}

QPushButton* bouton(QWidget* parent, const QString& nom, const QString& texte, QRect place) {
    auto* b = new QPushButton(texte, parent);
    b->setObjectName(nom);
    b->setGeometry(place);
    b->setAutoDefault(false);
    return b;
}

void preparechoixpilote(ui::Choix& choix, const char* cletitre) {
    choix.filtre = ui::qtexte(filtrepilotes());
    choix.famille = ui::Famille::pilotes;
    choix.titre = ui::qtexte(tl(cletitre));
}

bool choisitpilote(QWidget* parent, ui::Choix& choix, Tpilote& slot) {
    // Until a file is picked, an installed program's chooser opens in its drivers folder.
    choix.dossier = ui::dossierpilotes();
    const QString choisi = ui::choisitfichier(parent, choix);
    // A cancelled chooser answers the empty text and leaves the former pick, which is then loaded
    // again below.
    if (!choisi.isEmpty()) choix.nom = choisi;
    if (choix.nom.isEmpty()) return false;
    chargepilote(slot, ui::cheminsysteme(choix.nom));
    return true;
}

std::string fichierpilote(const ui::Choix& choix) {
    return ui::cheminsysteme(choix.nom);
}

namespace {

// Swallows Escape on its way to the dialog, which would reject it.
class Filtreechap : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* e) override {
        // Answering true stops the event here; every other event goes on to the dialog.
        return e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape;
    }
};

} // namespace

void ignoreechap(QWidget* dialogue) {
    // The dialog is the filter's parent and deletes it with itself.
    dialogue->installEventFilter(new Filtreechap(dialogue));
}
