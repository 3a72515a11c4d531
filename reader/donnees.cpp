#include "donnees.h"

#include "caracteres.h"
#include "erreurmessage.h"
#include "nombres.h"
#include "valeurs.h"

#include <fast_float/fast_float.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {

// A field of text: something other than a number, a missing value, a date or nothing, whatever
// characters it holds ("sensor0", "run 2").
bool textuel(std::string_view champ) {
    const std::string_view t = sanscontroles(champ);
    Instant instant;
    return !t.empty() && !valeurouabsence(t) && !champinstant(t, instant);
}

// A row without its first field, a row label.
std::string_view apresetiquette(std::string_view l, char separateur) {
    Champs champs(l, separateur);
    std::string_view premier;
    bool citee = false;
    if (!champs.suivant(premier, citee)) return l;
    const char* p = premier.data() + premier.size() + (citee ? 1 : 0);
    const char* const fin = l.data() + l.size();
    while (p != fin && blanc(*p) && *p != separateur)
        ++p;
    if (p != fin && *p == separateur) ++p;
    return std::string_view(p, static_cast<std::size_t>(fin - p));
}

} // namespace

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
    if (titresindex(l)) {
        titres = true;
        lignetitres = std::string(l);
        return;
    }
    if (!lignetitre(l)) return;
    // A line of numbers and missing values ("nan", "NA") is data, letters or not.
    bool valeurs = true;
    decoupe(l, separateurfixe ? separateur : ' ', static_cast<std::size_t>(-1), true,
            [&](std::size_t, std::string_view champ, bool) {
                if (!sanscontroles(champ).empty() && !valeurouabsence(champ)) valeurs = false;
            });
    if (valeurs) return;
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
    // Columns of text (a name, a point type, an arrow) are no series by default: the first three
    // others are.
    std::vector<std::size_t> valeurs;
    bool texte = false;
    const std::size_t n = decoupe(l, separateur, static_cast<std::size_t>(-1), true,
                                  [&](std::size_t i, std::string_view champ, bool) {
                                      if (i == 0) {
                                          premier = champ;
                                      } else if (textuel(champ)) {
                                          texte = true;
                                      } else if (valeurs.size() < 3) {
                                          valeurs.push_back(i + 1);
                                      }
                                  });
    if (texte && !valeurs.empty()) {
        choix = valeurs;
        maxcolonne = *std::max_element(choix.begin(), choix.end());
        if (maxcolonne > 4) champs.resize(maxcolonne);
        for (std::size_t i = 1; i < 4; ++i)
            lue[i] = std::find(choix.begin(), choix.end(), i + 1) != choix.end();
    }
    if (champinstant(premier, debut, ordre)) {
        precedent = debut;
        avecdates = true;
        textorigine = std::string(sanscontroles(premier));
        if (separateur == ' ') {
            // A date and a time apart by blanks are one field, under as many titles.
            const std::string_view t = sanscontroles(premier);
            for (std::size_t i = 1; i < t.size(); ++i)
                if (blanc(t[i]) && !blanc(t[i - 1])) ++partiesdate;
        }
    }
    titrescol.assign(n, std::string());
    champspremier = n;
}

void Lecteurdonnees::fixetitres() {
    if (titres) {
        titrescol =
            titresjoints(lignetitres, lignesunites, separateur, titrescol.size() + partiesdate - 1);
        if (partiesdate > 1 && titrescol.size() >= partiesdate) {
            std::string joint = titrescol[0];
            for (std::size_t i = 1; i < partiesdate; ++i)
                if (!titrescol[i].empty()) (joint += ' ') += titrescol[i];
            titrescol.erase(titrescol.begin(), titrescol.begin() + static_cast<long>(partiesdate));
            titrescol.insert(titrescol.begin(), std::move(joint));
        }
    }
    for (std::string& t : titreschoisis)
        t.clear();
    if (!titrescol.empty()) titreschoisis[0] = titrescol[0];
    for (std::size_t k = 0; k < choix.size(); ++k)
        if (choix[k] <= titrescol.size()) titreschoisis[k + 1] = titrescol[choix[k] - 1];
}

namespace {

// The separator a line would choose by itself.
char separateurdeligne(std::string_view l) {
    return aponctuation(l) ? separateurdonnees(l) : ' ';
}

// A line of titles or units: letters, no field that is a number or says a value is missing, no
// date-time first.
bool lignelettres(std::string_view l) {
    return ligneunites(l, separateurdeligne(l));
}

// The text of a comment line without its mark.
std::string_view sansmarque(std::string_view l) {
    l.remove_prefix(l.starts_with("//") ? 2 : 1);
    return l;
}

std::size_t nbchamps(std::string_view l, char separateur) {
    return decoupe(l, separateur, static_cast<std::size_t>(-1), true,
                   [](std::size_t, std::string_view, bool) {});
}

// A comment line that holds notes rather than titles: "Curve title: ...".
bool notes(std::string_view l, char separateur) {
    bool note = false;
    decoupe(l, separateur, static_cast<std::size_t>(-1), false,
            [&](std::size_t, std::string_view champ, bool) {
                if (champ.ends_with(':')) note = true;
            });
    return note;
}

// The head keeps at most this much before it takes a line as the first data line anyway: a
// preamble of any number of lines within it (sigrok-cli writes a hundred) is read through.
constexpr std::size_t octetstetemax = std::size_t{1} << 20;
// The text ahead of the first row that decides the order of its slash dates.
constexpr std::size_t octetsordre = std::size_t{1} << 20;

} // namespace

// Skips a line too long to read, quoting its start.
void Lecteurdonnees::sautelongue(std::string_view debut) {
    const std::string texte = cite(debut);
    saute(debut, "\"" + texte + "\": a line longer than 1 MiB", "ligne_troplongue", {texte});
}

bool Lecteurdonnees::commentaire(std::string_view l) const {
    if (l.empty()) return false;
    if (l[0] == '#' || l[0] == '%' || l.starts_with("//")) return true;
    // In a file of ';' columns a line may start with an empty field.
    return l[0] == ';' && !(separateurfixe && separateur == ';');
}

bool Lecteurdonnees::resembledonnees(std::string_view l) const {
    std::string_view premier;
    Champs(l, separateurdeligne(l), true).suivant(premier);
    double v = 0;
    Instant instant;
    return litchampreel(premier, v) || champinstant(premier, instant);
}

void Lecteurdonnees::conclut(const std::string_view* donnee) {
    // The title line: the last line of letters above the first data line, or the one above it
    // when that one is its units line. The file's first line keeps its own rule: a title line
    // there, followed by a units line or by none, stays the titles whatever else follows.
    std::ptrdiff_t t = -1, u = -1;
    const auto nb = static_cast<std::ptrdiff_t>(tete.size());
    // A units line holds units (a second line of other words is the title line, the first a
    // preamble), under a title line of the same separator and with no value in it.
    const auto unites = [&](const std::string& titre, const std::string& u) {
        const char sep = separateurdeligne(u);
        const char septitre = aponctuation(titre) ? separateurdonnees(titre) : ' ';
        if (sep != septitre && !(sep == ' ' && nbchamps(titre, septitre) <= 1)) return false;
        if (!champsunites(u, sep)) return false;
        bool valeur = false;
        decoupe(titre, septitre, static_cast<std::size_t>(-1), false,
                [&](std::size_t, std::string_view champ, bool) {
                    Instant instant;
                    if (valeurouabsence(champ) || champinstant(champ, instant)) valeur = true;
                });
        return !valeur || titresindex(titre);
    };
    if (premieretitre && (nb == 1 || (nb == 2 && unites(tete[0].texte, tete[1].texte)))) {
        t = 0;
        u = nb == 2 ? 1 : -1;
    } else {
        for (std::ptrdiff_t k = nb - 1; k >= 0 && t < 0; --k)
            if (lignelettres(tete[static_cast<std::size_t>(k)].texte)) t = k;
        if (t >= 1) {
            const std::string& avant = tete[static_cast<std::size_t>(t - 1)].texte;
            const std::string& titre = tete[static_cast<std::size_t>(t)].texte;
            if (lignelettres(avant) && unites(avant, titre)) u = t--;
        }
        if (t < 0 && premieretitre) t = 0;
    }
    // The first data line is kept: reading ahead for the order of dates moves the text.
    const std::string copie = donnee ? std::string(*donnee) : std::string();
    std::string_view d = copie;
    if (t >= 0) {
        const std::string& titre = tete[static_cast<std::size_t>(t)].texte;
        separateur = aponctuation(titre) ? separateurdonnees(titre) : aponctuation(d) ? ',' : ' ';
        titres = true;
        lignetitres = titre;
        if (u >= 0) lignesunites = tete[static_cast<std::size_t>(u)].texte;
    } else {
        separateur = donnee   ? separateurdeligne(d)
                     : nb > 0 ? separateurdeligne(tete[0].texte)
                              : separateur;
    }
    separateurfixe = true;
    const std::size_t champsdonnee = donnee ? nbchamps(d, separateur) : 0;
    // Without a title line, the comment lines just before the data whose fields match the rows
    // in number: the first of them the titles, a second one the units.
    if (t < 0 && donnee && nbcommentaires > 0) {
        const auto correspond = [&](const std::string& c) {
            return nbchamps(sansmarque(c), separateur) == champsdonnee;
        };
        const std::string& dernier = commentaires[(nbcommentaires - 1) % 2];
        if (nbcommentaires >= 2) {
            const std::string& avant = commentaires[nbcommentaires % 2];
            if (correspond(avant) && correspond(dernier) && lignetitre(sansmarque(avant)) &&
                !notes(sansmarque(avant), separateur) &&
                ligneunites(sansmarque(dernier), separateur)) {
                titres = true;
                lignetitres = sansmarque(avant);
                lignesunites = sansmarque(dernier);
            }
        }
        if (!titres && correspond(dernier) && lignetitre(sansmarque(dernier)) &&
            !notes(sansmarque(dernier), separateur)) {
            titres = true;
            lignetitres = sansmarque(dernier);
        }
    }
    // Lines above the title line are a preamble, skipped; so are those with fewer fields than
    // the rows (key,value pairs). The others are rows, read (and named) with the rows.
    const std::ptrdiff_t fintitres = std::max(t, u);
    for (std::ptrdiff_t k = 0; k < nb; ++k) {
        if (k <= fintitres) continue;
        Lignetete& l = tete[static_cast<std::size_t>(k)];
        if (donnee && nbchamps(l.texte, separateur) < champsdonnee) continue;
        rejoues.push_back(std::move(l));
    }
    tete.clear();
    if (donnee && titres) {
        // R's write.table: a title line one field short of rows whose first field is quoted, a
        // row label with no title. Where each title stands is still reckoned from the line's
        // start.
        bool citee = false;
        std::string_view premier;
        Champs(d, separateur).suivant(premier, citee);
        const bool courte = nbchamps(lignetitres, separateur) + 1 == champsdonnee;
        // The same in columns apart by blanks (R's print, pandas' to_string with its index): a
        // first field that ends before the first title starts.
        bool gauche = false;
        if (courte && !citee && separateur == ' ') {
            std::string_view titre;
            Champs(lignetitres, ' ').suivant(titre);
            gauche = static_cast<std::size_t>(premier.data() + premier.size() - d.data()) <=
                     static_cast<std::size_t>(titre.data() - lignetitres.data());
        }
        // R's write.csv: the row labels' column titled "".
        bool vide = false;
        if (citee && nbchamps(lignetitres, separateur) == champsdonnee) {
            std::string_view titre;
            bool titrecite = false;
            Champs(lignetitres, separateur).suivant(titre, titrecite);
            vide = titrecite && titre.empty();
        }
        if ((courte && (citee || gauche)) || vide) {
            etiquettes = true;
            d = apresetiquette(d, separateur);
            if (vide) lignetitres = std::string(apresetiquette(lignetitres, separateur));
        }
    }
    if (donnee) {
        decideordre(d);
        premierrang(d);
    }
    fixetitres();
    if (titres && separateur == ' ') {
        // Where each title stands, a joined date-time's titles as one.
        decoupe(lignetitres, ' ', static_cast<std::size_t>(-1), false,
                [&](std::size_t i, std::string_view champ, bool) {
                    const std::size_t a =
                        static_cast<std::size_t>(champ.data() - lignetitres.data());
                    if (i < partiesdate && !places.empty())
                        places.back().second = a + champ.size();
                    else
                        places.emplace_back(a, a + champ.size());
                });
        if (places.size() < 2) places.clear();
    }
    etape = Etape::rangs;
}

void Lecteurdonnees::entete() {
    std::string_view l;
    while (etape != Etape::rangs) {
        if (!lignes.regarde(l)) {
            // No data line: the titles alone.
            conclut(nullptr);
            break;
        }
        // A UTF-8 byte-order mark is no part of the first line.
        if (lignes.lus() == 0 && l.starts_with("\xEF\xBB\xBF")) {
            lignes.retire(3);
            continue;
        }
        if (lignes.troplongue()) {
            ++numeroligne;
            sautelongue(l);
            lignes.passe();
            continue;
        }
        if (commentaire(l)) {
            commentaires[nbcommentaires++ % 2] = std::string(l);
        } else if (etape == Etape::premiere && numeroligne == 0) {
            // The file's first line: a title line, or the first data line.
            etape = Etape::donnees;
            premiereligne(l);
            if (!titres && l.size() >= 3 && !rangvide(l)) {
                conclut(&l);
                break;
            }
            if (titres) {
                titres = false; // decided with the lines below
                premieretitre = true;
                separateur0 = separateurfixe ? separateur : 0;
                tete.push_back({std::string(l), numeroligne + 1});
                octetstete = l.size();
            }
        } else if (l.size() < 3 || rangvide(l)) {
            // skipped, as it would be among the data
        } else if (resembledonnees(l) || octetstete + l.size() > octetstetemax) {
            conclut(&l);
            break; // the first data line is read with the others
        } else {
            etape = Etape::donnees;
            nbcommentaires = 0; // comments above other lines are not the data's
            tete.push_back({std::string(l), numeroligne + 1});
            octetstete += l.size();
        }
        lignes.passe();
        ++numeroligne;
    }
}

void Lecteurdonnees::choisitcolonnes(const std::vector<std::size_t>& colonnes) {
    entete();
    if (commence) throw std::logic_error("columns chosen after the first row");
    using Erreur = Erreurcodee<std::invalid_argument>;
    if (colonnes.empty() || colonnes.size() > 3)
        throw Erreur("colonnes_nombre", {}, "choose one to three columns");
    for (std::size_t i = 0; i < colonnes.size(); ++i) {
        const std::string c = std::to_string(colonnes[i]);
        if (colonnes[i] < 2 || colonnes[i] > nbcolonnes()) {
            const std::string n = std::to_string(nbcolonnes());
            throw Erreur("colonnes_absente", {c, n},
                         "no value column " + c + " (the file has " + n + " columns, time first)");
        }
        if (std::find(colonnes.begin(), colonnes.begin() + static_cast<long>(i), colonnes[i]) !=
            colonnes.begin() + static_cast<long>(i))
            throw Erreur("colonnes_double", {c}, "column " + c + " chosen twice");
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

void Lecteurdonnees::saute(std::string_view l, std::string message, std::string code,
                           std::vector<std::string> arguments) {
    if (rangvide(l)) return;
    ++compte.sautes;
    Rangsaute r{numeroligne, std::move(message), std::move(code), std::move(arguments)};
    if (compte.sautes == 1) compte.premier = r;
    if (signale) signale(r);
}

namespace {

// The row after the last one of the series' points in `t`: where a file read into it goes on.
std::size_t rangsuivant(const Tableau& t) {
    std::size_t r = 0;
    for (const Serie* s : {&t.clsp, &t.clsa, &t.clss})
        if (!s->vide() && s->rang(s->taille() - 1) != Rangs::aucun)
            r = std::max(r, s->rang(s->taille() - 1) + 1);
    return r;
}

} // namespace

Puitstableau::Puitstableau(Tableau& t) : tableau(t), lignes(rangsuivant(t)) {}

void Puitstableau::rang(double x, const double* y, const bool* avec, std::size_t nb) {
    Serie* series[] = {&tableau.clsp, &tableau.clsa, &tableau.clss};
    for (std::size_t k = 0; k < nb; ++k)
        if (avec[k]) series[k]->ajoute(x, y[k], lignes);
    ++lignes;
}

namespace {

// Reads the fields of a row of plain numbers straight from the line, as Champs and litchampreel
// would: each field read is a number up to its separator, nothing around it. Answers the number
// of fields read, or 0 where the row needs those (blanks, quotes, an empty field, another decimal
// mark, a number too small for a double).
std::size_t champsdirects(std::string_view l, char separateur, char marque, std::size_t maxcolonne,
                          const bool* lue, double* v) {
    const char* p = l.data();
    const char* const fin = p + l.size();
    std::size_t n = 0;
    while (n < maxcolonne) {
        if (lue[n]) {
            // What litdecimal reads, for a field that starts with a digit or '-' and a digit
            // (anything else goes the general way): fast_float's number, finite, and a zero only
            // where the digits before the exponent are all zeros (else an underflow, refused).
            const char* const c = p != fin && *p == '-' ? p + 1 : p;
            if (c == fin || *c < '0' || *c > '9') return 0;
            const auto r = fast_float::from_chars_advanced(
                p, fin, v[n], fast_float::parse_options{fast_float::chars_format::general, marque});
            if (r.ec != std::errc() || (r.ptr != fin && *r.ptr != separateur) || std::isinf(v[n]))
                return 0;
            if (v[n] == 0)
                for (const char* d = c; d != r.ptr && *d != 'e' && *d != 'E'; ++d)
                    if (*d >= '1' && *d <= '9') return 0;
            p = r.ptr;
        } else {
            if (p != fin && (*p == ' ' || *p == '"')) return 0;
            const auto* e = static_cast<const char*>(
                std::memchr(p, separateur, static_cast<std::size_t>(fin - p)));
            p = e ? e : fin;
        }
        ++n;
        // A separator that ends the line starts no field.
        if (p == fin || ++p == fin) break;
    }
    return n;
}

} // namespace

bool Lecteurdonnees::rangrapide(Puitsdonnees& puits, std::string_view l) {
    double v[4];
    std::size_t n = places.empty() && separateur != ' ' && separateur != marque
                        ? champsdirects(l, separateur, marque, maxcolonne, lue, v)
                        : 0;
    Champs decoupe(l, separateur);
    std::string_view champ;
    if (n == 0) {
        while (decoupe.nombre() < maxcolonne && decoupe.suivant(champ))
            if (lue[decoupe.nombre() - 1] && !litchampreel(champ, v[decoupe.nombre() - 1], &marque))
                return false;
        n = decoupe.nombre();
    }
    if (!places.empty()) {
        // A row short of fields is placed by the titles' columns, in the general reading.
        while (decoupe.nombre() < places.size() && decoupe.suivant(champ)) {
        }
        if (decoupe.nombre() < places.size()) return false;
    }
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
    if (l.size() < 3 || commentaire(l)) return;
    const std::string_view complete = l;
    if (etiquettes) l = apresetiquette(l, separateur);
    if (rapide && rangrapide(puits, l)) return;
    std::string_view f[4];
    std::string_view* const champ = maxcolonne <= 4 ? f : champs.data();
    std::size_t n = 0;
    if (places.empty()) {
        n = decoupe(l, separateur, maxcolonne, avecdates,
                    [champ](std::size_t i, std::string_view c, bool) { champ[i] = c; });
    } else {
        tous.clear();
        n = decoupe(l, separateur, static_cast<std::size_t>(-1), avecdates,
                    [this](std::size_t, std::string_view c, bool) { tous.push_back(c); });
        if (n < places.size()) {
            if (!place(complete, n)) {
                saute(complete, "a field under no title's column", "champ_horscolonne");
                return;
            }
            n = places.size();
        }
        n = std::min(n, maxcolonne);
        for (std::size_t i = 0; i < n; ++i)
            champ[i] = tous[i];
    }
    // Empty fields at the end of a row are values left out, as a missing last one is (a NaN
    // written as nothing): their columns get no point from this row.
    while (n > 1 && sanscontroles(champ[n - 1]).empty())
        --n;
    double x = 0;
    double y[3];
    std::size_t nb = 0; // values read, the series in order; a missing later column adds no point
    bool avec[3] = {false, false, false};
    bool manque[3] = {false, false, false};
    try {
        if (avecdates) {
            Instant instant;
            if (!champinstant(champ[0], instant, ordre) || instant.heure != debut.heure) {
                const std::string date(cite(sanscontroles(champ[0])));
                const Ordredates autre = preuveordre(champ[0]);
                if (datesbarre && autre != Ordredates::lun && autre != ordre) {
                    const bool mois = ordre == Ordredates::mois;
                    throw Erreurcodee<std::invalid_argument>(
                        mois ? "date_contreditmois" : "date_contreditjour", {date},
                        "date " + date + ": against the order of the file's dates, " +
                            (mois ? "month first" : "day first"));
                }
                throw Erreurcodee<std::invalid_argument>("date_invalide", {date},
                                                         "\"" + date + "\" is an invalid date");
            }
            if (instant.heure) {
                // Times of day count on across midnight: one more than 12 h below the
                // previous one is on the next day.
                if (instant.secondes < precedent.secondes - 12 * 3600) ++jourspasses;
                precedent = instant;
                instant.secondes += jourspasses * 86400;
            }
            x = static_cast<double>(instant.secondes - debut.secondes) +
                (instant.fraction - debut.fraction);
        } else {
            x = nombre(champ[0], 1, titrecolonne(1));
        }
        // A missing cell (empty, "NaN", "NA"...) leaves its series alone without a point from
        // the row, counted; so does a column past the row's last field, uncounted (the value
        // left out at the end of a row). A row with no value at all is skipped, named by its
        // first chosen column's cell.
        bool valeur = false;
        for (const std::size_t c : choix) {
            if (c > n || absence(champ[c - 1])) {
                manque[nb] = c <= n;
            } else {
                y[nb] = nombre(champ[c - 1], c, titrecolonne(c));
                avec[nb] = valeur = true;
            }
            ++nb;
        }
        if (!valeur && !choix.empty()) {
            const std::size_t c = choix[0];
            nombre(c <= n ? champ[c - 1] : std::string_view(), c, titrecolonne(c));
        }
    } catch (const std::invalid_argument& e) {
        if (const auto* m = dynamic_cast<const Messagecode*>(&e))
            saute(l, e.what(), m->code(), m->arguments());
        else
            saute(l, e.what());
        return;
    }
    for (std::size_t k = 0; k < 3; ++k)
        compte.manquants[k] += manque[k];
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
        // Lines of the head that were no titles: rows, named as the rows are.
        const std::size_t ici = numeroligne;
        for (const Lignetete& r : rejoues) {
            numeroligne = r.ligne;
            rang(puits, r.texte);
        }
        numeroligne = ici;
        std::vector<Lignetete>().swap(rejoues);
        debutdonnees = lus();
        lignepremier = numeroligne;
        if (lignes.regarde(l)) longueurpremier = lignes.longueur();
    }
    puits.prevois(rangsprevus());
    rapide = raccourci && !avecdates && maxcolonne <= 4;
    while (lignes.regarde(l)) {
        ++numeroligne;
        if (lignes.troplongue())
            sautelongue(l);
        else
            rang(puits, l);
        lignes.passe();
        if (lus() - depart >= octets) return fini();
    }
    return fini();
}

void Lecteurdonnees::decideordre(std::string_view donnee) {
    std::string_view premier;
    Champs(donnee, separateur, true).suivant(premier);
    datesbarre = datebarre(premier);
    if (!datesbarre) return;
    const auto prouve = [&](std::string_view l, std::size_t numero) {
        if (etiquettes) l = apresetiquette(l, separateur);
        std::string_view champ;
        Champs(l, separateur, true).suivant(champ);
        const Ordredates o = preuveordre(champ);
        if (o == Ordredates::lun) return false;
        ordre = o;
        ordreprouve = true;
        preuve = cite(sanscontroles(champ));
        lignepreuve = numero;
        return true;
    };
    for (const Lignetete& r : rejoues)
        if (prouve(r.texte, r.ligne)) return;
    // The text from the first data line on, within the bound, line by line.
    const std::string_view texte = lignes.devant(octetsordre);
    std::size_t numero = numeroligne + 1;
    for (std::size_t i = 0; i < texte.size();) {
        std::size_t fin = i;
        while (fin < texte.size() && texte[fin] != '\n' && texte[fin] != '\r')
            ++fin;
        if (!commentaire(texte.substr(i, fin - i)) && prouve(texte.substr(i, fin - i), numero))
            return;
        if (fin < texte.size() && texte[fin] == '\r' && fin + 1 < texte.size() &&
            texte[fin + 1] == '\n')
            ++fin;
        i = fin + 1;
        ++numero;
    }
}

std::vector<Rangsaute> Lecteurdonnees::avis() const {
    std::vector<Rangsaute> n;
    if (avecdates && datesbarre) {
        const bool mois = ordre == Ordredates::mois;
        if (ordreprouve) {
            const std::string ligne = std::to_string(lignepreuve);
            n.push_back({0,
                         std::string(mois ? "dates read month first" : "dates read day first") +
                             ": " + preuve + " (line " + ligne + ") proves it",
                         mois ? "dates_mois" : "dates_jour",
                         {preuve, ligne}});
        } else {
            n.push_back({0,
                         "dates read day first: no date of the first MiB proves their order",
                         "dates_jourdefaut",
                         {}});
        }
    }
    for (std::size_t k = 0; k < choix.size(); ++k) {
        if (compte.manquants[k] == 0) continue;
        const std::string c = std::to_string(choix[k]);
        const std::string nombre = std::to_string(compte.manquants[k]);
        const std::string& t = titrecolonne(choix[k]);
        std::string message = "column " + c;
        if (!t.empty()) message += " (" + t + ")";
        n.push_back({0, message + ": " + nombre + " missing cell(s), left without a point",
                     t.empty() ? "manquants_colonne" : "manquants_colonnetitre",
                     t.empty() ? std::vector<std::string>{nombre, c}
                               : std::vector<std::string>{nombre, c, t}});
    }
    return n;
}

const std::string& Lecteurdonnees::titrecolonne(std::size_t c) const {
    static const std::string rien;
    return titres && c >= 1 && c <= titrescol.size() ? titrescol[c - 1] : rien;
}

bool Lecteurdonnees::place(std::string_view l, std::size_t n) {
    std::vector<std::string_view> places_(places.size());
    std::size_t j = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t a = static_cast<std::size_t>(tous[i].data() - l.data());
        const std::size_t b = a + tous[i].size();
        while (j < places.size() && places[j].second <= a)
            ++j;
        if (j == places.size() || places[j].first >= b) return false;
        places_[j++] = tous[i];
    }
    tous = std::move(places_);
    return true;
}

bool Lecteurdonnees::lis(Puitsdonnees& puits, const Progresdonnees& progres,
                         std::chrono::steady_clock::duration attente) {
    using Horloge = std::chrono::steady_clock;
    const Horloge::time_point depart = Horloge::now();
    bool montre = false;
    while (!avance(puits, piece)) {
        if (!progres) continue;
        if (!montre && Horloge::now() - depart < attente) continue;
        montre = true;
        if (!progres(lus(), total())) return false;
    }
    return true;
}

Lecteurdonnees lisdonnees(const std::string& chemin, Tableau& tableau) {
    Lecteurdonnees lecteur = Lecteurdonnees::defichier(chemin);
    lecteur.litout(tableau);
    return lecteur;
}
