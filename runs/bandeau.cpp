/*
 * Builds the banner text that shows the value of each device in use, and a preview of one value
 * for settings not yet applied. The three devices are read once into a `Brutes`, then each
 * device's expression is computed from that same set, since an expression may use the readings of
 * the others. `etatappareils` reads no device: it flattens their settings into one string that can
 * be compared.
 */
#include "bandeau.h"

#include "nombres.h"
#include "ucalcul.h"
#include "upilotes.h"

#include <charconv>
#include <cstdint>

Brutes lisbrutes(const Tpilote& p, const Tpilote& a, const Tpilote& s) {
    Brutes x;
    x.xp = lirex(p);
    x.xa = lirex(a);
    x.xs = lirex(s);
    return x;
}

std::string valeurbandeau(const std::string& expression, const Brutes& x, char separateur) {
    return textefixe(calcule(substitue(expression, x.xp, x.xa, x.xs)), 3, separateur);
}

std::string textebandeau(const Tpilote& p, const Tpilote& a, const Tpilote& s, char separateur) {
    const Brutes x = lisbrutes(p, a, s);

    std::string texte(prefixebandeau);
    const auto ajoute = [&](const Tpilote& d, bool barres) {
        if (barres) texte += "||";
        texte += nomvoie(d, d.numvoie);
        texte += ':';
        texte += valeurbandeau(d.chfonction, x, separateur);
    };
    // A device without a channel (negative `numvoie`) is left out, though still read by
    // `lisbrutes`.
    const auto montre = [](const Tpilote& d) { return d.utilise && d.numvoie >= 0; };
    if (montre(p)) ajoute(p, false);
    if (montre(a)) ajoute(a, true);
    if (montre(s)) ajoute(s, true);
    return texte;
}

std::string textebandeau() {
    return textebandeau(P, A, S, separateurdecimal());
}

// 2 stands for A, 3 for S and any other number for P. The copy takes its device's place in the
// readings, the other two being read as they are.
std::string apercubandeau(int numero, int numvoie, const std::string& expression, char separateur) {
    Tpilote essai = numero == 2 ? A : numero == 3 ? S : P; // a copy: the device stays as it is
    essai.numvoie = numvoie;
    essai.utilise = numvoie >= 0;
    const Brutes x = lisbrutes(numero == 2 || numero == 3 ? P : essai, numero == 2 ? essai : A,
                               numero == 3 ? essai : S);
    return valeurbandeau(expression, x, separateur);
}

std::string etatappareils() {
    std::string etat;
    const auto ajoute = [&etat](const Tpilote& d) {
        // The loader handle tells a driver bound in a dialog before its OK from the one before.
        char nombre[32];
        const auto fin = std::to_chars(nombre, nombre + sizeof nombre,
                                       reinterpret_cast<std::uintptr_t>(d.hpilote));
        etat.append(nombre, fin.ptr);
        etat += d.utilise ? "|1|" : "|0|";
        etat += d.pecsav ? "1|" : "0|";
        const auto voie = std::to_chars(nombre, nombre + sizeof nombre, d.numvoie);
        etat.append(nombre, voie.ptr);
        etat += '|';
        etat += d.pilote;
        // The zero bytes end the free texts, so "ab" then "c" differs from "a" then "bc".
        etat += '\0';
        etat += d.chfonction;
        etat += '\0';
    };
    for (const Tpilote* d : {&P, &A, &S, &SAV})
        ajoute(*d);
    return etat;
}
