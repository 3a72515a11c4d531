#include "donnees.h"

#include "nombres.h"
#include "ufichiers.h"
#include "uvariables.h"

#include <stdexcept>

char separateurdonnees(std::string_view ligne) {
    if (ligne.find('\t') != std::string_view::npos) return '\t';
    if (ligne.find(';') != std::string_view::npos) return ';';
    return ',';
}

bool lignetitre(std::string_view ligne) {
    for (const char c : ligne) {
        const char m = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        if (m >= 'A' && m <= 'Z' && m != 'E') return true;
    }
    return false;
}

namespace {

// The quoted field of a message stays readable even when the field is a whole megabyte line.
constexpr std::size_t champmax = 80;

double nombre(std::string_view champ) {
    try {
        return lirereeldonnees(champ);
    } catch (const std::invalid_argument&) {
        if (champ.size() <= champmax) throw;
        std::string debut(champ.substr(0, champmax));
        for (char& c : debut)
            if (c == ',') c = '.';
        throw std::invalid_argument("\"" + debut + "...\" is an invalid float");
    }
}

} // namespace

Lecteurdonnees::Lecteurdonnees(std::string t) : texte(std::move(t)) {}

void Lecteurdonnees::ligne(Tableau& tableau, std::string_view l) {
    if (premiere) {
        premiere = false;
        separateur = separateurdonnees(l);
        if (lignetitre(l)) {
            titres = true;
            std::string_view reste = l;
            for (std::string& champ : champs) {
                champ = std::string(avantsep(reste, separateur));
                reste = apressep(reste, separateur);
            }
            return;
        }
    }
    if (l.size() < 3) return;
    const double x = nombre(avantsep(l, separateur));
    std::string_view reste = apressep(l, separateur);
    tableau.clsp.ajoute(x, nombre(avantsep(reste, separateur)));
    reste = apressep(reste, separateur);
    if (reste.empty()) return;
    tableau.clsa.ajoute(x, nombre(avantsep(reste, separateur)));
    reste = apressep(reste, separateur);
    if (reste.empty()) return;
    tableau.clss.ajoute(x, nombre(avantsep(reste, separateur)));
}

bool Lecteurdonnees::avance(Tableau& tableau, std::size_t octets) {
    const std::string_view t = texte;
    const std::size_t n = t.size();
    const std::size_t depart = position;
    while (position < n && position - depart < octets) {
        const std::size_t fin = finligne(t, position);
        const std::string_view l = t.substr(position, fin - position);
        position = debutligne(t, fin);
        try {
            ligne(tableau, l);
        } catch (...) {
            position = n;
            throw;
        }
    }
    return fini();
}

Lecteurdonnees lisdonnees(const std::string& chemin, Tableau& tableau) {
    Lecteurdonnees lecteur(lisfichier(chemin));
    lecteur.litout(tableau);
    return lecteur;
}
