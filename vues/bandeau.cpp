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
    const auto montre = [](const Tpilote& d) { return d.utilise && d.numvoie >= 0; };
    // The names before the values: a driver's first channel name after loading may wait (a
    // bounded while) for its instruments' first readings, which the values read next then hold.
    std::string noms[3];
    const Tpilote* appareils[3] = {&p, &a, &s};
    for (int i = 0; i < 3; ++i)
        if (montre(*appareils[i])) noms[i] = nomvoie(*appareils[i], appareils[i]->numvoie);
    const Brutes x = lisbrutes(p, a, s);

    std::string texte(prefixebandeau);
    for (int i = 0; i < 3; ++i) {
        if (!montre(*appareils[i])) continue;
        if (i > 0) texte += "||";
        texte += noms[i];
        texte += ':';
        texte += valeurbandeau(appareils[i]->chfonction, x, separateur);
    }
    return texte;
}

std::string textebandeau() {
    return textebandeau(P, A, S, separateurdecimal());
}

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
        etat += '\0';
        etat += d.chfonction;
        etat += '\0';
    };
    for (const Tpilote* d : {&P, &A, &S, &SAV})
        ajoute(*d);
    return etat;
}
