#include "mesure.h"

#include "erreurmessage.h"
#include "nombres.h"
#include "ucalcul.h"
#include "ufichiers.h"
#include "upilotes.h"
#include "uvariables.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <vector>

std::chrono::milliseconds periodecourse(double intervalle) {
    // Written as negations so that NaN, which fails both comparisons, is refused too.
    if (!(intervalle > 0) || !(intervalle <= intervallemax))
        throw Erreurcodee<std::invalid_argument>(
            "intervalle_refuse", {textevaleur(intervalle)},
            "\"" + textevaleur(intervalle) +
                "\" is not a valid interval between measurements: it must be more than 0 s and at "
                "most 2147483 s");
    const double ms = std::nearbyint(1000.0 * intervalle); // halves to even
    // 0.0002 s rounds to 0 ms and is raised to 1, so the period is never zero.
    return std::chrono::milliseconds(std::max(1L, static_cast<long>(ms)));
}

std::size_t nbmaxde(int n) {
    // A negative limit cast directly would wrap to a huge count; here it allows no point at all.
    return n < 0 ? 0 : static_cast<std::size_t>(n);
}

Course demarrecourse(Horloge::time_point maintenant, int nbmax) {
    return Course{true, nbmaxde(nbmax), maintenant};
}

Course demarrecourse(Horloge::time_point maintenant) {
    return demarrecourse(maintenant, nbmaxmesures);
}

Postes postesglobaux() {
    return Postes{P, A, S, SAV};
}

namespace {

// Whether `e` is the evaluator's fault of a raw value that is not a number.
bool sansnombre(const std::exception& e) {
    const auto* m = dynamic_cast<const Messagecode*>(&e);
    return m && m->code() == "pilote_nonnombre";
}

// The transformed value of a device in use: NaN when its expression needs a raw value that is
// not a number; any other fault is thrown.
double transforme(const Tpilote& slot, const Mesure& m) {
    try {
        return calcule(substitue(slot.chfonction, m.xp, m.xa, m.xs));
    } catch (const std::exception& e) {
        if (sansnombre(e)) return NAN;
        throw;
    }
}

} // namespace

std::optional<Mesure> mesure(const Postes& postes, const Course& course, std::size_t pointsP,
                             Horloge::time_point maintenant) {
    if (!course.enmesure || pointsP >= course.nbmax) return std::nullopt;
    Mesure m;
    m.xp = lirex(postes.p);
    m.xa = lirex(postes.a);
    m.xs = lirex(postes.s);
    m.t = std::chrono::duration<double>(maintenant - course.tdebut).count();
    m.avecP = postes.p.utilise;
    m.avecA = postes.a.utilise;
    m.avecS = postes.s.utilise;
    // Every evaluation of the tick before any point is added: a fault leaves no partial row.
    if (m.avecP) m.vP = transforme(postes.p, m);
    if (m.avecA) m.vA = transforme(postes.a, m);
    if (m.avecS) m.vS = transforme(postes.s, m);
    return m;
}

std::optional<Mesure> mesure(const Course& course, std::size_t pointsP,
                             Horloge::time_point maintenant) {
    return mesure(postesglobaux(), course, pointsP, maintenant);
}

void entetesdecourse(const Postes& postes, Entetes& e) {
    if (postes.p.utilise) {
        e.nomvoieP = nomvoie(postes.p, postes.p.numvoie);
        e.titrepilote = titrede(postes.p);
        e.axegauche = e.nomvoieP + "||" + postes.p.chfonction;
    }
    if (postes.a.utilise) {
        e.nomvoieA = nomvoie(postes.a, postes.a.numvoie);
        e.axedroit = e.nomvoieA + "||" + postes.a.chfonction;
    }
    if (postes.s.utilise) e.nomvoieS = nomvoie(postes.s, postes.s.numvoie);
}

void entetesdecourse(Entetes& e) {
    entetesdecourse(postesglobaux(), e);
}

void ajoutemesure(Tableau& tableau, const Mesure& m) {
    // The table's rows run along CLSP: with P in use, the points of A and S belong to the row of
    // P's point of the same tick, and to no row in a tick where P had no value, so that no value
    // is ever exported in another tick's row.
    const bool pointP = m.avecP && !std::isnan(m.vP);
    if (pointP) tableau.clsp.ajoute(m.t, m.vP);
    const std::size_t rang = pointP ? tableau.clsp.taille() - 1 : Rangs::aucun;
    for (auto [avec, v, serie] :
         {std::tuple{m.avecA, m.vA, &tableau.clsa}, {m.avecS, m.vS, &tableau.clss}}) {
        if (!avec || std::isnan(v)) continue;
        if (m.avecP)
            serie->ajoute(m.t, v, rang);
        else
            serie->ajoute(m.t, v);
    }
}

namespace {
constexpr std::size_t largeurchamp = 10;

void ajoutechamp(std::string& ligne, double valeur, int decimales) {
    if (std::isnan(valeur)) {
        ligne.append(largeurchamp, ' ');
        ligne += ';';
        return;
    }
    const std::string texte = textefixe(valeur, decimales);
    if (texte.size() < largeurchamp) ligne.append(largeurchamp - texte.size(), ' ');
    ligne += texte;
    ligne += ';';
}
} // namespace

std::string lignememo(const Mesure& m) {
    std::string ligne;
    ajoutechamp(ligne, m.t, 3);
    if (m.avecP) ajoutechamp(ligne, m.vP, 5);
    if (m.avecA) ajoutechamp(ligne, m.vA, 5);
    if (m.avecS) ajoutechamp(ligne, m.vS, 5);
    ligne += "\r\n";
    return ligne;
}

void ecritsav(const Tpilote& sav, double xp, double xa, double xs, double t) {
    if (!sav.utilise || !sav.pecsav || sav.numvoie < 0) return;
    const double valeur = calcule(substitue(sav.chfonction, xp, xa, xs, t));
    ecritsortie(sav, sav.numvoie, valeur);
}

void ecritsav(double xp, double xa, double xs, double t) {
    ecritsav(SAV, xp, xa, xs, t);
}

std::string etatvoie(const std::string& detail, const std::string& nom) {
    static constexpr std::string_view separateur = " ; ";
    std::vector<std::string_view> parties, siennes;
    std::string_view reste = detail;
    for (;;) {
        const std::size_t p = reste.find(separateur);
        parties.push_back(reste.substr(0, p));
        if (p == std::string_view::npos) break;
        reste.remove_prefix(p + separateur.size());
    }
    const auto sienne = [&](std::string_view partie) {
        return !nom.empty() && partie.starts_with(nom) &&
               (partie.substr(nom.size()).starts_with(" :") ||
                partie.substr(nom.size()).starts_with(":"));
    };
    for (std::string_view partie : parties)
        if (sienne(partie)) siennes.push_back(partie);
    if (siennes.empty()) return detail;
    for (std::string_view partie : parties)
        if (!sienne(partie)) siennes.push_back(partie);
    std::string t;
    for (std::string_view partie : siennes) {
        if (!t.empty()) t += separateur;
        t += partie;
    }
    return t;
}

void fautesansvaleur(const Tpilote& slot) {
    if (!slot.hpilote) {
        const std::string fichier = slot.pilote.empty() ? std::string("?") : slot.pilote;
        throw Erreurcodee<std::domain_error>("pilote_noncharge", {fichier},
                                             "driver not loaded: " + fichier);
    }
    const std::string etat = etatvoie(detailde(slot), nomvoie(slot, slot.numvoie));
    if (etat.empty())
        throw Erreurcodee<std::domain_error>("pilote_nonnombre", {},
                                             "The driver answered a value that is not a number");
    throw Erreurcodee<std::domain_error>("pilote_nonnombre_cause", {etat},
                                         "The driver answered a value that is not a number (" +
                                             etat + ")");
}

bool tickmesure(const Postes& postes, const Course& course, Tableau& tableau,
                Horloge::time_point maintenant, const std::string& journal,
                const std::function<void(const Mesure&)>& ajoutee) {
    const std::optional<Mesure> m = mesure(postes, course, tableau.clsp.taille(), maintenant);
    if (!m) return false;
    ajoutemesure(tableau, *m);
    if (ajoutee) ajoutee(*m);
    ajoutefichier(journal, lignememo(*m));
    try {
        ecritsav(postes.sav, m->xp, m->xa, m->xs, m->t);
    } catch (const std::exception& e) {
        // Not written in a tick whose expression needs the missing value: the fault below says
        // why.
        if (!sansnombre(e)) throw;
    }
    // A device without a value, once the rest of the tick is in; the cause is the first device
    // in use whose raw value is not a number (a raw value no expression needs is no fault).
    if ((m->avecP && std::isnan(m->vP)) || (m->avecA && std::isnan(m->vA)) ||
        (m->avecS && std::isnan(m->vS))) {
        const std::pair<const Tpilote*, double> bruts[] = {
            {&postes.p, m->xp}, {&postes.a, m->xa}, {&postes.s, m->xs}};
        for (const auto& [slot, brut] : bruts)
            if (slot->utilise && !std::isfinite(brut)) fautesansvaleur(*slot);
    }
    return true;
}

bool tickmesure(const Course& course, Tableau& tableau, Horloge::time_point maintenant,
                const std::string& journal, const std::function<void(const Mesure&)>& ajoutee) {
    return tickmesure(postesglobaux(), course, tableau, maintenant, journal, ajoutee);
}
