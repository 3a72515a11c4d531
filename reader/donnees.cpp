#include "donnees.h"

#include "caracteres.h"
#include "nombres.h"
#include "valeurs.h"

#include <algorithm>
#include <stdexcept>

Lecteurdonnees::Lecteurdonnees(std::string t) : lignes(std::move(t)) {}

Lecteurdonnees Lecteurdonnees::defichier(const std::string& chemin, std::size_t morceau) {
    Lecteurdonnees lecteur{std::string()};
    lecteur.lignes = Lignesfichier::defichier(chemin, morceau);
    return lecteur;
}

void Lecteurdonnees::premiereligne(std::string_view l) {
    if (aponctuation(l)) {
        separateur = separateurdonnees(l);
        separateurfixe = true;
    }
    if (!lignetitre(l)) return;
    // A line that starts with a date-time is data, whatever letters ("T", "Z") it holds.
    std::string_view premier;
    Champs(l, separateurfixe ? separateur : ' ', true).suivant(premier);
    Instant instant;
    if (champinstant(premier, instant)) return;
    titres = true;
    lignetitres = std::string(l);
}

void Lecteurdonnees::premierrang(std::string_view l) {
    if (!separateurfixe) {
        // Neither the first line nor this one chose a separator: columns apart by blanks.
        separateur = aponctuation(l) ? ',' : ' ';
        separateurfixe = true;
    }
    std::string_view premier;
    const std::size_t n = decoupe(l, separateur, static_cast<std::size_t>(-1), true,
                                  [&](std::size_t i, std::string_view champ, bool) {
                                      if (i == 0) premier = champ;
                                  });
    if (champinstant(premier, debut)) {
        avecdates = true;
        textorigine = std::string(sanscontroles(premier));
    }
    titrescol.assign(n, std::string());
}

void Lecteurdonnees::fixetitres() {
    if (titres) titrescol = titresjoints(lignetitres, lignesunites, separateur, titrescol.size());
    for (std::string& t : titreschoisis)
        t.clear();
    if (!titrescol.empty()) titreschoisis[0] = titrescol[0];
    for (std::size_t k = 0; k < choix.size(); ++k)
        if (choix[k] <= titrescol.size()) titreschoisis[k + 1] = titrescol[choix[k] - 1];
}

void Lecteurdonnees::entete() {
    std::string_view l;
    while (etape != Etape::rangs) {
        if (!lignes.regarde(l)) {
            // No data line: the titles alone.
            fixetitres();
            etape = Etape::rangs;
            break;
        }
        if (etape == Etape::premiere) {
            // A UTF-8 byte-order mark is no part of the first line.
            if (lignes.lus() == 0 && l.starts_with("\xEF\xBB\xBF")) {
                lignes.retire(3);
                continue;
            }
            premiereligne(l);
            etape = titres ? Etape::unites : Etape::donnees;
            if (!titres) continue;
        } else if (l.size() < 3 || rangvide(l)) {
            // skipped, as it would be among the data
        } else if (etape == Etape::unites && ligneunites(l, separateurfixe ? separateur : 0)) {
            lignesunites = std::string(l);
            etape = Etape::donnees;
        } else {
            premierrang(l);
            fixetitres();
            etape = Etape::rangs;
            break; // the first data line is read with the others
        }
        lignes.passe();
        ++numeroligne;
    }
}

void Lecteurdonnees::choisitcolonnes(const std::vector<std::size_t>& colonnes) {
    entete();
    if (commence) throw std::logic_error("columns chosen after the first row");
    if (colonnes.empty() || colonnes.size() > 3)
        throw std::invalid_argument("choose one to three columns");
    for (std::size_t i = 0; i < colonnes.size(); ++i) {
        const std::size_t c = colonnes[i];
        if (c < 2 || c > nbcolonnes())
            throw std::invalid_argument("no value column " + std::to_string(c) + " (the file has " +
                                        std::to_string(nbcolonnes()) + " columns, time first)");
        if (std::find(colonnes.begin(), colonnes.begin() + static_cast<long>(i), c) !=
            colonnes.begin() + static_cast<long>(i))
            throw std::invalid_argument("column " + std::to_string(c) + " chosen twice");
    }
    choix = colonnes;
    maxcolonne = *std::max_element(choix.begin(), choix.end());
    if (maxcolonne > 4) champs.resize(maxcolonne);
    for (std::size_t i = 1; i < 4; ++i)
        lue[i] = std::find(choix.begin(), choix.end(), i + 1) != choix.end();
    fixetitres();
}

std::string Lecteurdonnees::titreabscisse(std::string_view depuis) const {
    if (!avecdates) return titrex();
    std::string t = titrex().empty() ? std::string("t(s)") : titrex();
    ((t += ' ') += depuis) += ' ';
    return t += textorigine;
}

void Lecteurdonnees::saute(std::string_view l, std::string message) {
    if (rangvide(l)) return;
    ++compte.sautes;
    Rangsaute r{numeroligne, std::move(message)};
    if (compte.sautes == 1) compte.premier = r;
    if (signale) signale(r);
}

void Puitstableau::rang(double x, const double* y, const bool* avec, std::size_t nb) {
    Serie* series[] = {&tableau.clsp, &tableau.clsa, &tableau.clss};
    for (std::size_t k = 0; k < nb; ++k)
        if (avec[k]) series[k]->ajoute(x, y[k]);
}

bool Lecteurdonnees::rangrapide(Puitsdonnees& puits, std::string_view l) {
    Champs decoupe(l, separateur);
    double v[4];
    std::string_view champ;
    while (decoupe.nombre() < maxcolonne && decoupe.suivant(champ))
        if (lue[decoupe.nombre() - 1] && !litchampreel(champ, v[decoupe.nombre() - 1], &marque))
            return false;
    const std::size_t n = decoupe.nombre();
    double y[3];
    bool avec[3] = {false, false, false};
    std::size_t nb = 0;
    for (const std::size_t c : choix) {
        if (c <= n)
            y[nb] = v[c - 1], avec[nb] = true;
        else if (nb == 0)
            return false;
        ++nb;
    }
    puits.rang(v[0], y, avec, nb);
    ++compte.rangs;
    return true;
}

void Lecteurdonnees::rang(Puitsdonnees& puits, std::string_view l) {
    if (l.size() < 3) return;
    if (rapide && rangrapide(puits, l)) return;
    std::string_view f[4];
    std::string_view* const champ = maxcolonne <= 4 ? f : champs.data();
    const std::size_t n =
        decoupe(l, separateur, maxcolonne, avecdates,
                [champ](std::size_t i, std::string_view c, bool) { champ[i] = c; });
    double x = 0;
    double y[3];
    std::size_t nb = 0; // values read, the series in order; a missing later column adds no point
    bool avec[3] = {false, false, false};
    try {
        if (avecdates) {
            Instant instant;
            if (!champinstant(champ[0], instant))
                throw std::invalid_argument("\"" + cite(sanscontroles(champ[0])) +
                                            "\" is an invalid date");
            x = static_cast<double>(instant.secondes - debut.secondes) +
                (instant.fraction - debut.fraction);
        } else {
            x = nombre(champ[0]);
        }
        for (const std::size_t c : choix) {
            // The first chosen column must be there: a missing one reads as an empty field.
            if (c <= n)
                y[nb] = nombre(champ[c - 1]), avec[nb] = true;
            else if (nb == 0)
                nombre(std::string_view());
            ++nb;
        }
    } catch (const std::invalid_argument& e) {
        saute(l, e.what());
        return;
    }
    puits.rang(x, y, avec, nb);
    ++compte.rangs;
}

std::size_t Lecteurdonnees::rangsprevus() const {
    if (longueurpremier == 0 || total() <= debutdonnees) return 0;
    const std::size_t nblignes = numeroligne - lignepremier;
    const double parligne =
        nblignes > 0 && lus() > debutdonnees
            ? static_cast<double>(lus() - debutdonnees) / static_cast<double>(nblignes)
            : static_cast<double>(longueurpremier);
    // A little over, so that lines a few bytes shorter than those seen need no second reserve.
    return static_cast<std::size_t>(static_cast<double>(total() - debutdonnees) / parligne * 1.02) +
           16;
}

bool Lecteurdonnees::avance(Puitsdonnees& puits, std::size_t octets) {
    const std::size_t depart = lus();
    entete();
    std::string_view l;
    if (!commence) {
        commence = true;
        debutdonnees = lus();
        lignepremier = numeroligne;
        if (lignes.regarde(l)) longueurpremier = lignes.longueur();
    }
    puits.prevois(rangsprevus());
    rapide = raccourci && !avecdates && maxcolonne <= 4;
    while (lignes.regarde(l)) {
        ++numeroligne;
        rang(puits, l);
        lignes.passe();
        if (lus() - depart >= octets) return fini();
    }
    return fini();
}

Lecteurdonnees lisdonnees(const std::string& chemin, Tableau& tableau) {
    Lecteurdonnees lecteur = Lecteurdonnees::defichier(chemin);
    lecteur.litout(tableau);
    return lecteur;
}
