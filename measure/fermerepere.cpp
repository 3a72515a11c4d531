#include "fermerepere.h"

#include "fermeture.h"
#include "seams.h"
#include "textes.h"
#include "ulangue.h"
#include "umglz_rep.h"

#include <QApplication>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace {

// A language text as UTF-8, whatever the encoding of the language file.
std::string utf8(const char* cle) {
    return ui::qtexte(tl(cle)).toStdString();
}

std::size_t points(const TFrepere& f) {
    return f.tableau.clsp.taille();
}

Fenetrefermee etat(const TFrepere& f) {
    return {f.windowTitle().toStdString(), points(f), f.sauvegarde,
            f.heuredebut.isValid() ? f.heuredebut.toString(QStringLiteral("HH:mm:ss")).toStdString()
                                   : std::string(),
            f.numero};
}

Reponsefermeture demande(QWidget* parent, const std::vector<Fenetrefermee>& fenetres,
                         const std::vector<std::size_t>& rangs) {
    const std::string texte =
        textefermeture(utf8("fermeture"), utf8("fermeture_ligne"), fenetres, rangs);
    const QStringList boutons{ui::qtexte(tl("fermeture_sauver")),
                              ui::qtexte(tl("fermeture_fermer")),
                              ui::qtexte(tl("fermeture_annuler"))};
    const int r = ui::question(parent, QString::fromStdString(texte), boutons);
    if (r == 0) return Reponsefermeture::sauver;
    if (r == 1) return Reponsefermeture::fermer;
    return Reponsefermeture::annuler;
}

// Saves the table through the CSV export's chooser, titled with the window as the question
// names it; answers whether it is now in a file.
bool sauve(TFrepere& f) {
    f.titrechoix = QString::fromStdString(textefenetre(utf8("fermeture_ligne"), etat(f)));
    ui::protege([&] { f.mrep_regcsvClick(); });
    f.titrechoix.clear();
    return !f.sauvegarde.aperdre(points(f));
}

QList<QPointer<TFrepere>> reperes() {
    QList<QPointer<TFrepere>> fenetres;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<TFrepere*>(w)) fenetres << f;
    return fenetres;
}

} // namespace

bool demandefermeture(TFrepere& f) {
    if (f.sauvegarde.aperdre(points(f))) {
        const std::vector<Fenetrefermee> fenetres{etat(f)};
        switch (demande(&f, fenetres, {0})) {
        case Reponsefermeture::sauver:
            if (!sauve(f)) return false;
            break;
        case Reponsefermeture::fermer:
            break;
        case Reponsefermeture::annuler:
            return false;
        }
    }
    f.sauvegarde.libre = true;
    return true;
}

bool demandesortie(QWidget* principale) {
    QList<QPointer<TFrepere>> fenetres = reperes();
    std::vector<Fenetrefermee> etats;
    for (const QPointer<TFrepere>& f : fenetres)
        etats.push_back(etat(*f));
    const std::vector<std::size_t> rangs = aquestionner(etats);
    if (!rangs.empty()) {
        switch (demande(principale, etats, rangs)) {
        case Reponsefermeture::sauver:
            for (std::size_t rang : rangs) {
                // A window may have gone while a chooser was open (its run ended after a close).
                TFrepere* f = fenetres[static_cast<qsizetype>(rang)];
                if (f && !sauve(*f)) return false;
            }
            break;
        case Reponsefermeture::fermer:
            break;
        case Reponsefermeture::annuler:
            return false;
        }
    }
    // The program ends: the application's closing of its windows asks nothing more.
    for (const QPointer<TFrepere>& f : reperes())
        f->sauvegarde.libre = true;
    return true;
}
