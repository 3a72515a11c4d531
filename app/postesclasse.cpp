#include "postesclasse.h"

#include "charge.h"
#include "ecoute.h"
#include "nombres.h"
#include "preferences.h"
#include "seams.h"
#include "textes.h"
#include "ulangue.h"

#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

using Horloge = std::chrono::steady_clock;

// A value older than this is no longer shown as current: the live display publishes every
// second by default, a run at its own interval.
constexpr auto perime = std::chrono::seconds(5);

QString t(std::string_view cle) {
    return ui::qtexte(tl(cle));
}

} // namespace

Fpostes::Fpostes(const Reglagesecoute* reglages, QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Fpostes"));
    setWindowTitle(t("classe_postes"));
    auto* disposition = new QVBoxLayout(this);
    etat = new QLabel(this);
    etat->setObjectName(QStringLiteral("etat"));
    etat->setTextFormat(Qt::PlainText);
    liste = new QTreeWidget(this);
    liste->setObjectName(QStringLiteral("liste"));
    liste->setRootIsDecorated(false);
    liste->setColumnCount(4);
    liste->setHeaderLabels(
        {t("classe_poste"), t("classe_etat"), t("classe_enregistre"), t("classe_valeurs")});
    liste->header()->setStretchLastSection(true);
    disposition->addWidget(etat);
    disposition->addWidget(liste);
    resize(760, 320);
    if (reglages) {
        adresse_ = reglages->adresse;
        ecoute_ = std::make_unique<Ecoute>(*reglages);
    }
    minuterie = new QTimer(this);
    minuterie->setInterval(250);
    connect(minuterie, &QTimer::timeout, this, [this] { actualise(); });
    minuterie->start();
    montre();
}

Fpostes::~Fpostes() = default;

void Fpostes::recois(const Messagerecu& m, Horloge::time_point quand) {
    if (m.poste.empty()) return;
    // A broker's bounded number of benches: a flood of names does not grow the window for ever.
    if (!postes_.count(m.poste) && postes_.size() >= 1000) return;
    Poste& p = postes_[m.poste];
    switch (m.genre) {
    case Genremessage::statut:
        p.enligne = m.enligne;
        return;
    case Genremessage::info:
        if (m.terminee)
            p.courses.erase(m.course);
        else if (p.courses.size() < 64)
            p.courses.insert(m.course);
        return;
    case Genremessage::live:
    case Genremessage::point:
        break;
    }
    p.enligne = true;
    if (m.genre == Genremessage::point && p.courses.size() < 64) p.courses.insert(m.course);
    p.valeurs.clear();
    for (const Voierecue& v : m.voies)
        p.valeurs.push_back({v.appareil, v.voie, v.valeur, v.faute, quand});
}

void Fpostes::actualise() {
    if (ecoute_)
        for (const Messagerecu& m : ecoute_->prends())
            recois(m, Horloge::now());
    montre();
}

void Fpostes::montre() {
    if (!ecoute_)
        etat->setText(t("classe_sansbroker"));
    else
        etat->setText(ui::qtexte(textemessage(
            ecoute_->connecte() ? "classe_connecte" : "classe_connexion", {adresse_})));
    const auto maintenant = Horloge::now();
    int rang = 0;
    for (const auto& [nom, p] : postes_) {
        QTreeWidgetItem* ligne = liste->topLevelItem(rang);
        if (!ligne) ligne = new QTreeWidgetItem(liste);
        ++rang;
        std::string valeurs;
        for (const Valeur& v : p.valeurs) {
            if (!valeurs.empty()) valeurs += "  ||  ";
            valeurs += v.voie + " : ";
            if (!p.enligne || maintenant - v.quand > perime)
                valeurs += "—";
            else if (std::isfinite(v.valeur))
                valeurs += textefixe(v.valeur, 3, separateurdecimal());
            else
                valeurs += "— (" + v.faute + ")";
        }
        const QString champs[4] = {
            ui::qtexte(nom), t(p.enligne ? "classe_enligne" : "classe_horsligne"),
            t(p.enligne && !p.courses.empty() ? "classe_oui" : "classe_non"), ui::qtexte(valeurs)};
        for (int c = 0; c < 4; ++c)
            if (ligne->text(c) != champs[c]) ligne->setText(c, champs[c]);
    }
    while (liste->topLevelItemCount() > rang)
        delete liste->takeTopLevelItem(rang);
}

void montrepostes(QWidget* parent) {
    static QPointer<Fpostes> fenetre;
    if (!fenetre) {
        // Read again: the classroom's dialog may have changed the file since the start.
        const Preferences p = Preferences::defichier(fichierpreferences());
        const std::string broker = p.texte(clebroker).value_or("");
        try {
            if (broker.empty()) {
                fenetre = new Fpostes(nullptr, parent);
            } else {
                Reglagesecoute r;
                r.adresse = broker;
                r.utilisateur = p.texte(cleutilisateur).value_or("");
                if (const auto f = p.texte(clemotdepasse); f && !f->empty())
                    r.motdepasse = lismotdepasse(*f);
                r.fichierac = p.texte(cleac).value_or("");
                fenetre = new Fpostes(&r, parent);
            }
        } catch (const std::exception& e) {
            ui::message(parent, ui::qtexte(texteerreur(e)));
            return;
        }
        fenetre->setAttribute(Qt::WA_DeleteOnClose);
    }
    fenetre->show();
    fenetre->raise();
    fenetre->activateWindow();
}
