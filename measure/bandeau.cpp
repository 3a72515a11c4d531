/*
 * Reads the three devices once, then evaluates one expression per shown device over those same
 * values, appending each result to a single line.
 */
#include "bandeau.h"

#include "nombres.h"
#include "ucalcul.h"
#include "upilotes.h"

std::string textebandeau(const Tpilote& p, const Tpilote& a, const Tpilote& s, char separateur) {
    const double xp = lirex(p);
    const double xa = lirex(a);
    const double xs = lirex(s);

    std::string texte = "Tavrilog ";
    const auto ajoute = [&](const Tpilote& d, bool barres) {
        if (barres) texte += "||";
        texte += nomvoie(d, d.numvoie);
        texte += ':';
        texte += textefixe(calcule(substitue(d.chfonction, xp, xa, xs)), 3, separateur);
    };
    const auto montre = [](const Tpilote& d) { return d.utilise && d.numvoie >= 0; };
    if (montre(p)) ajoute(p, false);
    // The bars go with the device, not its position: with only a shown, the text begins "Tavrilog
    // ||".
    if (montre(a)) ajoute(a, true);
    if (montre(s)) ajoute(s, true);
    return texte;
}

std::string textebandeau() {
    return textebandeau(P, A, S, separateurdecimal());
}
