// tavrilog-cli import: a data file read as "Ouvrir" reads it, without a window: the columns it
// filled printed, or written as the measurement window's table exports write them.
#include "commandes.h"

#include "donnees.h"
#include "nombres.h"
#include "tableau.h"
#include "ufichiers.h"
#include "ulangue.h"
#include "uvariables.h"

#include <optional>
#include <stdexcept>

namespace {

// Parses the options, lets a Lecteurdonnees fill a Tableau, then has texteexport turn that table
// into text for standard output or for one file. The order of reader calls matters: the skip
// callback first, then entete(), the column choice, and litout(). A failure while opening or
// reading the header ends the command, whereas one during litout() keeps the rows already stored.
// The reader stays alive afterwards because the row count and the titles come from it.
const char* const aide =
    "Usage: tavrilog-cli import FILE [--csv OUT | --tab OUT] [--columns LIST]\n"
    "\n"
    "Reads a data file as \"Ouvrir\" does (columns separated by tabs, ';', ',' or blanks, a\n"
    "title line and a units line or none, a time column of numbers or of dates and times) and\n"
    "prints the columns it filled, tab-separated with '.' as decimal mark, one row per line; or\n"
    "writes them as \"Sauver CSV (.,)\" (--csv) or \"Sauver (.TAB)\" (--tab) would.\n"
    "--columns takes up to three value columns in the order of the series, numbered from 1 for\n"
    "the time column: --columns 5,3. Without it, columns 2, 3 and 4.\n"
    "Each skipped row and each error is written to standard error as FILE:LINE: text.\n"
    "Exit status: 0 when rows were read, 1 when none, 2 on a usage error.\n";

// An empty csv or tab means that output was not asked for, and an empty colonnes leaves the
// reader's own column choice in place.
struct Options {
    std::string fichier, csv, tab;
    std::vector<std::size_t> colonnes;
};

// Takes the item before the first comma, then moves past it; the comma is looked for after the
// item is stored, so the last one is kept too. "5,3" stores 5, continues with "3", stores 3 and
// stops. Order and duplicates are preserved, and neither the number of items nor their upper bound
// is checked here: choisitcolonnes receives the list as it is.
std::vector<std::size_t> litcolonnes(const std::string& texte) {
    std::vector<std::size_t> v;
    std::string_view reste = texte;
    for (;;) {
        const int c = lireentier(avantsep(reste, ','));
        if (c < 1) throw std::invalid_argument("column numbers start at 1");
        v.push_back(static_cast<std::size_t>(c));
        if (reste.find(',') == std::string_view::npos) break;
        reste = apressep(reste, ',');
    }
    return v;
}

// Reads the command's arguments; throws std::invalid_argument with a usage message.
Options litoptions(const std::vector<std::string>& arguments) {
    Options o;
    bool avecfichier = false;
    bool fin = false; // after "--", an argument is the file whatever it looks like
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        // Only the first "--" is a separator; a second one is taken as the file name.
        if (!fin && a == "--") {
            fin = true;
            continue;
        }
        if (fin) {
            if (avecfichier) throw std::invalid_argument("expected one data file");
            o.fichier = a;
            avecfichier = true;
            continue;
        }
        // Advances i through the reference capture, so the loop does not see the value again as an
        // argument. The value is taken whatever it looks like, even when it starts with '-'.
        const auto valeur = [&]() -> const std::string& {
            if (i + 1 >= arguments.size())
                throw std::invalid_argument("option '" + a + "' needs a value");
            return arguments[++i];
        };
        if (a == "--csv") {
            o.csv = valeur();
        } else if (a == "--tab") {
            o.tab = valeur();
        } else if (a == "--columns") {
            o.colonnes = litcolonnes(valeur());
        } else if (a.starts_with("-") && a != "-") {
            throw std::invalid_argument("unknown option '" + a + "'");
        } else if (avecfichier) {
            throw std::invalid_argument("expected one data file");
        } else {
            // A lone "-" also arrives here and is kept as an ordinary file name.
            o.fichier = a;
            avecfichier = true;
        }
    }
    if (!avecfichier) throw std::invalid_argument("expected one data file");
    if (!o.csv.empty() && !o.tab.empty())
        throw std::invalid_argument("choose one of --csv and --tab");
    return o;
}

} // namespace

// Reads the data file `nom` as "Ouvrir" reads it: its head, the columns `colonnes` when any
// are given (numbered from 1 for the time column), then every row into `tableau`. Skipped rows,
// the reader's notes and a read fault go to standard error, each named by the file and its line;
// the rows read before a read fault are kept. Answers 0, or the exit status: 1 when the file
// cannot be read or gave no row, 2 for a column that does not exist.
int lisdonnees(const std::string& nom, const std::vector<std::size_t>& colonnes, Tableau& tableau,
               std::optional<Lecteurdonnees>& lecteur) {
    try {
        lecteur.emplace(Lecteurdonnees::defichier(nom));
        lecteur->quandsaute([&](const Rangsaute& r) {
            erreur(nom + ":" + std::to_string(r.ligne) + ": " +
                   textemessage(r.code, r.arguments, r.message) + "\n");
        });
        lecteur->entete();
    } catch (const std::exception& e) {
        erreur(nom + ": " + texteerreur(e) + "\n");
        return 1;
    }
    // An empty file has no column to choose: it is "no row read" below.
    if (!colonnes.empty() && lecteur->nbcolonnes() > 0) {
        try {
            lecteur->choisitcolonnes(colonnes);
        } catch (const std::invalid_argument& e) {
            erreur(nom + ": " + texteerreur(e) + "\n");
            return 2;
        }
    }
    try {
        // The core's reading loop; nothing here stops it.
        lecteur->lis(tableau);
    } catch (const std::exception& e) {
        erreur(nom + ":" + std::to_string(lecteur->ligne() + 1) + ": " + texteerreur(e) + "\n");
    }
    for (const Rangsaute& a : lecteur->avis())
        erreur(nom + ": " + textemessage(a.code, a.arguments, a.message) + "\n");
    if (lecteur->bilan().rangs == 0) {
        erreur(nom + ": " + tl("import_aucunrang") + "\n");
        return 1;
    }
    return 0;
}

int commandeimport(const std::vector<std::string>& arguments) {
    for (const std::string& a : separeoptions(arguments).avant)
        if (demandeaide(a)) {
            sortie(aide);
            return 0;
        }
    Options options;
    try {
        options = litoptions(arguments);
    } catch (const std::exception& e) {
        erreur("tavrilog-cli import: " + texteerreur(e) + "\n\n" + aide);
        return 2;
    }

    Tableau tableau;
    std::optional<Lecteurdonnees> lecteur;
    if (const int statut = lisdonnees(options.fichier, options.colonnes, tableau, lecteur))
        return statut;

    // Every column that holds points, each value in the row it was read from, and the titles a
    // measurement window holds after the import, as its save command writes them.
    Optionsexport export_;
    Entetes entetes = entetesdepart();
    if (lecteur->atitres()) entetes.axegauche = lecteur->titregauche();
    colonnesimport(tableau,
                   lecteur->atitres() ? lecteur->titredroit() : std::string(titresdepart::droit),
                   lecteur->titresupplementaire(), export_, entetes);
    if (options.csv.empty() && options.tab.empty()) {
        // Printed in pieces, each line ending with LF alone: never the whole table in memory.
        std::string lignes;
        exportparmorceaux(tableau, export_, entetes, [&](std::string_view morceau) {
            lignes.clear();
            for (const char c : morceau)
                if (c != '\r') lignes += c;
            sortie(lignes);
        });
        return 0;
    }
    export_.separateur = options.csv.empty() ? '\t' : ',';
    export_.decimale = '.';
    export_.titres = Formetitres::fichier;
    const std::string& chemin = options.csv.empty() ? options.tab : options.csv;
    try {
        ecrisexport(chemin, tableau, export_, entetes);
    } catch (const std::exception& e) {
        erreur("tavrilog-cli import: " + texteerreur(e) + "\n");
        return 1;
    }
    return 0;
}
