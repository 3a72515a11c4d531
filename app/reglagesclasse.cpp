/*
 * Edits the classroom settings and offers the menu that leads to them. The dialog fills its fields
 * from the preferences file when it is constructed; OK runs enregistre, which checks the fields,
 * rewrites their keys in the file's text and lets the dialog close only when that succeeded. The
 * context menu opens this dialog or the window of the benches, both under ui::protege and with the
 * top-level window as parent.
 */
#include "reglagesclasse.h"

#include "adresse.h"
#include "erreurmessage.h"
#include "postesclasse.h"
#include "preferences.h"
#include "seams.h"
#include "textes.h"
#include "ufichiers.h"
#include "ulangue.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <filesystem>
#include <sys/stat.h>

namespace {

QString t(std::string_view cle) {
    return ui::qtexte(tl(cle));
}

// Trimming makes a field of blanks count as empty, which enregistre accepts without a check.
std::string octets(const QLineEdit* champ) {
    return champ->text().trimmed().toStdString();
}

} // namespace

Freglagesclasse::Freglagesclasse(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Freglagesclasse"));
    setWindowTitle(t("classe_reglages"));
    auto* forme = new QFormLayout(this);
    const Preferences p = Preferences::defichier(fichierpreferences());
    // `cle` is the key in the preferences file, `libelle` that of the caption text. A key with no
    // value gives an empty field.
    const auto champ = [&](const char* nom, std::string_view cle, std::string_view libelle) {
        auto* c = new QLineEdit(ui::qtexte(p.texte(cle).value_or("")), this);
        c->setObjectName(QString::fromLatin1(nom));
        forme->addRow(t(libelle), c);
        return c;
    };
    broker = champ("broker", clebroker, "classe_broker");
    broker->setPlaceholderText(QStringLiteral("mqtt://192.168.1.10:1883"));
    poste = champ("poste", cleposte, "classe_nomposte");
    // Only a hint: when the field is left empty, enregistre stores an empty name, not this one.
    poste->setPlaceholderText(ui::qtexte(posteparnormal()));
    utilisateur = champ("utilisateur", cleutilisateur, "classe_utilisateur");
    motdepasse = champ("motdepasse", clemotdepasse, "classe_motdepasse");
    auto* note = new QLabel(t("classe_note"), this);
    note->setWordWrap(true);
    forme->addRow(note);
    auto* boutons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    forme->addRow(boutons);
    // The dialog stays open after a refusal, with the entries as typed, so that they can be
    // corrected.
    connect(boutons, &QDialogButtonBox::accepted, this, [this] {
        if (enregistre()) accept();
    });
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool Freglagesclasse::enregistre() {
    const std::string adresse = octets(broker), nom = octets(poste),
                      utilisateur_ = octets(utilisateur), fichier = octets(motdepasse);
    // The checks come before the first change on disk, and they refuse by throwing: their results
    // are not used. An empty field skips its check.
    try {
        if (!adresse.empty()) lisadresse(adresse);
        if (!nom.empty()) verifieposte(nom);
        if (!utilisateur_.empty() && !texteimprimable(utilisateur_))
            throw Erreurmessage("classe_utilisateurfaux", {utilisateur_},
                                "not a printable user name");
        if (!fichier.empty()) lismotdepasse(fichier); // refused now rather than at the start
        const std::string chemin = fichierpreferences();
        if (chemin.empty()) throw std::runtime_error("no configuration folder");
        std::filesystem::create_directories(std::filesystem::path(chemin).parent_path());
        struct stat etat {};
        std::string texte = ::stat(chemin.c_str(), &etat) == 0 ? lisfichier(chemin) : "";
        // Each call works on the text that the one before it returned, so the changes reach the
        // disk together in one write.
        texte = avecpreference(texte, clebroker, adresse);
        texte = avecpreference(texte, cleposte, nom);
        texte = avecpreference(texte, cleutilisateur, utilisateur_);
        texte = avecpreference(texte, clemotdepasse, fichier);
        ecrisfichier(chemin, texte);
    } catch (const std::exception& e) {
        ui::message(this, ui::qtexte(texteerreur(e)));
        return false;
    }
    ui::message(this, t("classe_prochain"));
    return true;
}

void installemenuclasse(QWidget* corps) {
    // Without this policy Qt does not emit the signal connected below.
    corps->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(corps, &QWidget::customContextMenuRequested, corps, [corps](const QPoint& p) {
        QMenu menu(corps);
        menu.setObjectName(QStringLiteral("menuclasse"));
        QAction* postes = menu.addAction(t("classe_postes"));
        postes->setObjectName(QStringLiteral("classe_postes"));
        QAction* reglages = menu.addAction(t("classe_reglages"));
        reglages->setObjectName(QStringLiteral("classe_reglages"));
        QWidget* fenetre = corps->window();
        QObject::connect(postes, &QAction::triggered, fenetre,
                         [fenetre] { ui::protege([fenetre] { montrepostes(fenetre); }); });
        QObject::connect(reglages, &QAction::triggered, fenetre, [fenetre] {
            ui::protege([fenetre] {
                // Made anew at each opening, so the fields show what the file holds now.
                Freglagesclasse d(fenetre);
                d.exec();
            });
        });
        // exec returns once the menu is closed, so `menu` can live on the stack. `p` is in the
        // coordinates of `corps`, while exec wants those of the screen.
        menu.exec(corps->mapToGlobal(p));
    });
}
