/*
 * Carries one measurement tick from the instruments to the table, the journal and the output
 * device. tickmesure gets a Mesure from mesure, which reads and evaluates without touching the
 * table, then hands it to each destination in turn. The devices P, A, S and SAV are shared, so
 * their settings are looked up afresh at each tick, while the point limit and start time stay
 * those held in the Course.
 */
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

Course demarrecourse(Horloge::time_point maintenant) {
    return Course{true, nbmaxde(nbmaxmesures), maintenant};
}

std::optional<Mesure> mesure(const Course& course, std::size_t pointsP,
                             Horloge::time_point maintenant) {
    if (!course.enmesure || pointsP >= course.nbmax) return std::nullopt;
    Mesure m;
    // All three are read before any formula, since each expression is given the raw values of all
    // the devices.
    m.xp = lirexP();
    m.xa = lirexA();
    m.xs = lirexS();
    m.t = std::chrono::duration<double>(maintenant - course.tdebut).count();
    m.avecP = P.utilise;
    m.avecA = A.utilise;
    m.avecS = S.utilise;
    // Every evaluation of the tick before any point is added: a fault leaves no partial row.
    if (m.avecP) m.vP = calcule(substitue(P.chfonction, m.xp, m.xa, m.xs));
    if (m.avecA) m.vA = calcule(substitue(A.chfonction, m.xp, m.xa, m.xs));
    if (m.avecS) m.vS = calcule(substitue(S.chfonction, m.xp, m.xa, m.xs));
    return m;
}

// A device not in use leaves its headings in `e` as they were.
void entetesdecourse(Entetes& e) {
    if (P.utilise) {
        e.nomvoieP = nomvoie(P, P.numvoie);
        e.titrepilote = titrede(P);
        e.axegauche = e.nomvoieP + "||" + P.chfonction;
    }
    if (A.utilise) {
        e.nomvoieA = nomvoie(A, A.numvoie);
        e.axedroit = e.nomvoieA + "||" + A.chfonction;
    }
    if (S.utilise) e.nomvoieS = nomvoie(S, S.numvoie);
}

void ajoutemesure(Tableau& tableau, const Mesure& m) {
    if (m.avecP) tableau.clsp.ajoute(m.t, m.vP);
    if (m.avecA) tableau.clsa.ajoute(m.t, m.vA);
    if (m.avecS) tableau.clss.ajoute(m.t, m.vS);
}

namespace {
void ajoutechamp(std::string& ligne, double valeur, int decimales) {
    const std::string texte = textefixe(valeur, decimales);
    // Pads on the left to 10 characters; a longer text is kept whole, so the column widens.
    if (texte.size() < 10) ligne.append(10 - texte.size(), ' ');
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

void ecritsav(double xp, double xa, double xs, double t) {
    if (!SAV.utilise || !SAV.pecsav || SAV.numvoie < 0) return;
    const double valeur = calcule(substitue(SAV.chfonction, xp, xa, xs, t));
    ecritsortie(SAV, SAV.numvoie, valeur);
}

bool tickmesure(const Course& course, Tableau& tableau, Horloge::time_point maintenant,
                const std::string& journal, const std::function<void(const Mesure&)>& ajoutee) {
    const std::optional<Mesure> m = mesure(course, tableau.clsp.taille(), maintenant);
    if (!m) return false;
    // The table comes first: if the journal or the output then throws, the point is already kept.
    ajoutemesure(tableau, *m);
    if (ajoutee) ajoutee(*m);
    ajoutefichier(journal, lignememo(*m));
    ecritsav(m->xp, m->xa, m->xs, m->t);
    return true;
}
