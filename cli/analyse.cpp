// tavrilog-cli fit, stats and derive: the analysis of a data file's series, read exactly as
// `tavrilog-cli import` reads it, without a window.
#include "commandes.h"

#include "ajustement.h"
#include "donnees.h"
#include "expressionmodele.h"
#include "statistiques.h"
#include "tableau.h"
#include "ufichiers.h"
#include "ulangue.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace {

// Goes to standard output with status 0 when help is asked for, and to standard error below the
// message after a usage error. The options are named here by hand, so a change in litoptions or in
// the lines commande prints has to be repeated in this text.
const char* const aidefit =
    "Usage: tavrilog-cli fit FILE --model NAME|EXPR [--y COL] [--x COL] [--from X] [--to X]\n"
    "                        [--start p=v,...] [--fix p=v,...]\n"
    "\n"
    "Fits a model to the series of y against x of a data file read as \"import\" reads it.\n"
    "NAME is a built-in model, with automatic starting values:\n"
    "  linear a*x+b, proportional a*x, poly2 ... poly5 (a*x^2+b*x+c ...),\n"
    "  exp a*exp(b*x), decay a*exp(-x/tau)+c, charge a*(1-exp(-x/tau)), power a*x^b,\n"
    "  log a*ln(x)+b, sine a*sin(w*x+phi)+c, dampedsine a*exp(-x/tau)*sin(w*x+phi)+c,\n"
    "  gauss a*exp(-(x-mu)^2/(2*sigma^2))+c.\n"
    "EXPR is a model in x and named parameters, with the functions of the device expressions\n"
    "(SIN COS TAN COT ATAN ASIN ACOS ABS SQRT INT LN LOG EXP PI ^); each parameter needs a\n"
    "starting value: --model \"a*exp(-x/tau)+c\" --start a=5,tau=2,c=0.\n"
    "--x and --y number the columns as import --columns does, from 1 for the time column (by\n"
    "default x is column 1 and y column 2); --from and --to keep the points between two x.\n"
    "--start replaces starting values, --fix holds parameters at a value.\n"
    "Prints one line per parameter, NAME<TAB>VALUE<TAB>UNCERTAINTY (0 for a fixed one), then\n"
    "rss, rsd, rmse, r2, n and dof, each NAME<TAB>VALUE, values with 17 significant digits.\n"
    "Points that are not numbers are left out and counted on standard error.\n"
    "Exit status: 0 when fitted, 1 when the fit fails (the reason on standard error), 2 on a\n"
    "usage error.\n";

const char* const aidestats =
    "Usage: tavrilog-cli stats FILE [--y COL] [--x COL] [--from X] [--to X]\n"
    "\n"
    "Statistics of the series of y against x of a data file read as \"import\" reads it, over\n"
    "the points between --from and --to: lines n, min, max, mean, sd (sample standard\n"
    "deviation), area (trapezoids, signed), dx and dy (last point minus first), each\n"
    "NAME<TAB>VALUE, and slope<TAB>VALUE<TAB>UNCERTAINTY (least-squares line); values with 17\n"
    "significant digits, nan where a value does not exist (sd of one point).\n"
    "--x and --y number the columns as for fit.\n"
    "Exit status: 0 when computed, 1 when no point is in the range, 2 on a usage error.\n";

// --from and --to are absent because litoptions refuses them for derive: the derived series covers
// the whole series read.
const char* const aidederive =
    "Usage: tavrilog-cli derive FILE --derivative|--integral|--smooth K|--savgol K [--y COL]\n"
    "                           [--x COL] [--csv OUT | --tab OUT]\n"
    "\n"
    "The series derived from y against x of a data file read as \"import\" reads it:\n"
    "--derivative (central differences, three points at the ends), --integral (cumulative\n"
    "trapezoids from 0), --smooth K (moving average over K points) or --savgol K\n"
    "(Savitzky-Golay of order 2 over K points); K odd, windows shorter at the ends. Each point\n"
    "keeps its x. Printed as import prints a table, or written as \"Sauver CSV (.,)\" (--csv)\n"
    "or \"Sauver (.TAB)\" (--tab) would.\n"
    "Exit status: 0 when written, 1 when it cannot be derived (x going back), 2 on a usage\n"
    "error.\n";

// One structure serves the three commands. litoptions refuses an option that does not belong to
// the command, so the fields of the other commands keep their defaults.
struct Options {
    std::string fichier, modele, csv, tab;
    std::size_t x = 1, y = 2;
    // Filled by --from and --to for fit and stats, each bound on its own; derive leaves it as
    // constructed.
    analyse::Plage plage;
    std::vector<analyse::Valeurnommee> departs, fixes;
    std::string derive; // --derivative, --integral, --smooth, --savgol
    // The K of --smooth or --savgol; stays 0 for the two other derived series, which do not use
    // it.
    std::size_t fenetre = 0;
};

// Accepts the text only when the whole of it is one finite number with '.' as decimal mark,
// whatever the locale: "1,5" and "3x" stop before the end and are refused, and so is "1e999",
// which overflows.
double litnombre(const std::string& texte) {
    double v = 0;
    const char* debut = texte.data();
    const char* fin = debut + texte.size();
    // std::from_chars takes a leading '-' but not a leading '+', so the plus is stepped over here.
    if (debut != fin && *debut == '+') ++debut;
    const auto r = std::from_chars(debut, fin, v);
    // The finite test is needed because std::from_chars reads "inf" and "nan" as valid numbers. A
    // lone "+" leaves nothing to read and is refused too.
    if (r.ec != std::errc() || r.ptr != fin || debut == fin || !std::isfinite(v))
        throw std::invalid_argument("\"" + texte + "\" is not a number");
    return v;
}

// Digits alone pass: the unsigned std::from_chars takes no sign, and a number too large for
// std::size_t is reported as an error rather than wrapped. With a minimum of 1, "0" is refused, so
// a column number can later be lowered by one to index a vector.
std::size_t litentier(const std::string& texte, std::size_t minimum) {
    std::size_t v = 0;
    const auto r = std::from_chars(texte.data(), texte.data() + texte.size(), v);
    if (r.ec != std::errc() || r.ptr != texte.data() + texte.size() || texte.empty() || v < minimum)
        throw std::invalid_argument("\"" + texte + "\" is not a whole number of at least " +
                                    std::to_string(minimum));
    return v;
}

// p=v,q=w
std::vector<analyse::Valeurnommee> litvaleurs(const std::string& texte) {
    std::vector<analyse::Valeurnommee> v;
    std::size_t debut = 0;
    for (;;) {
        // Without a further comma, find answers npos and the minimum turns it into the end of the
        // text, which marks the last pair. For "a=5,tau=2" the first pass cuts 0 to 3 and the
        // second 4 to 9, then the loop ends.
        const std::size_t fin = std::min(texte.find(',', debut), texte.size());
        const std::string paire = texte.substr(debut, fin - debut);
        const std::size_t egal = paire.find('=');
        // An empty pair has no '=', so an empty text, a doubled comma or a trailing one ("a=1,")
        // is an error. The name must have at least one character; an empty value is refused by
        // litnombre.
        if (egal == std::string::npos || egal == 0)
            throw std::invalid_argument("expected NAME=VALUE, not \"" + paire + "\"");
        v.push_back({paire.substr(0, egal), litnombre(paire.substr(egal + 1))});
        if (fin == texte.size()) break;
        debut = fin + 1;
    }
    return v;
}

// Reads the command's arguments; throws std::invalid_argument with a usage message.
Options litoptions(const std::string& commande, const std::vector<std::string>& arguments) {
    Options o;
    bool avecfichier = false;
    bool fin = false;
    // Shared by the plain arguments and those after "--", so a second file is refused whichever
    // way it is given.
    const auto fichier = [&](const std::string& a) {
        if (avecfichier) throw std::invalid_argument("expected one data file");
        o.fichier = a;
        avecfichier = true;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (!fin && a == "--") {
            fin = true;
            continue;
        }
        if (fin) {
            fichier(a);
            continue;
        }
        // Takes the next argument as it stands and advances the loop's i, so that it is not read
        // again as an option or a file. This is why "--from -5" works. The reference a was bound
        // before the step and still names the option in the message.
        const auto valeur = [&]() -> const std::string& {
            if (i + 1 >= arguments.size())
                throw std::invalid_argument("option '" + a + "' needs a value");
            return arguments[++i];
        };
        // Allows one derived series per call: the name is stored on first use, and any second one
        // throws, even the same one repeated.
        const auto derive = [&](const std::string& nom) {
            if (!o.derive.empty()) throw std::invalid_argument("choose one derived series");
            o.derive = nom;
        };
        if (a == "--y") {
            o.y = litentier(valeur(), 1);
        } else if (a == "--x") {
            // Options and the file may come in any order. A repeated --x, --y, --from, --to or
            // --model replaces the earlier value, while --start and --fix add to their lists.
            o.x = litentier(valeur(), 1);
        } else if (a == "--from" && commande != "derive") {
            o.plage.de = litnombre(valeur());
        } else if (a == "--to" && commande != "derive") {
            o.plage.a = litnombre(valeur());
        } else if (a == "--model" && commande == "fit") {
            o.modele = valeur();
        } else if (a == "--start" && commande == "fit") {
            for (const auto& v : litvaleurs(valeur()))
                o.departs.push_back(v);
        } else if (a == "--fix" && commande == "fit") {
            for (const auto& v : litvaleurs(valeur()))
                o.fixes.push_back(v);
        } else if (commande == "derive" && (a == "--derivative" || a == "--integral")) {
            derive(a);
        } else if (commande == "derive" && (a == "--smooth" || a == "--savgol")) {
            derive(a);
            // Any whole number from 0 passes here and goes unchanged to the smoothing call in
            // commande, where an exception ends with status 1 and not with the usage status 2.
            o.fenetre = litentier(valeur(), 0);
        } else if (commande == "derive" && a == "--csv") {
            o.csv = valeur();
        } else if (commande == "derive" && a == "--tab") {
            o.tab = valeur();
        } else if (a.starts_with("-") && a != "-") {
            // Also reached by an option of another command, such as --model given to stats, since
            // the tests above include the command's name. A lone "-" is taken as a file name.
            throw std::invalid_argument("unknown option '" + a + "'");
        } else {
            fichier(a);
        }
    }
    if (!avecfichier) throw std::invalid_argument("expected one data file");
    // Tested after the loop because the defaults count too: "--y 1" alone fails, as x is still
    // column 1, and needs an --x beside it. The same holds for "--x 2" alone, as y is still 2.
    if (o.x == o.y) throw std::invalid_argument("x and y must be two different columns");
    if (commande == "fit" && o.modele.empty())
        throw std::invalid_argument("fit needs --model NAME|EXPR");
    if (commande == "derive" && o.derive.empty())
        throw std::invalid_argument(
            "derive needs one of --derivative, --integral, --smooth K, --savgol K");
    if (!o.csv.empty() && !o.tab.empty())
        throw std::invalid_argument("choose one of --csv and --tab");
    return o;
}

// The series of a data file, read as import reads it: x and y of each row read, in order.
struct Lue {
    std::vector<double> x, y;
    std::string titrey; // the y column's title, units joined; empty without a title line
};

// 0 when read, else the exit status (the messages are written).
int lis(const Options& o, Lue& lue) {
    // y first: the series' points are y's, and a row without y gives none (the reader counts
    // its missing cells). The time column is not a value column.
    std::vector<std::size_t> colonnes;
    // Column 1 is left out as the time comes with every point. With x 1 and y 3 the list is {3};
    // with x 3 and y 4 it is {4, 3}, so y fills the first series of the table and x the second.
    if (o.y > 1) colonnes.push_back(o.y);
    if (o.x > 1) colonnes.push_back(o.x);
    Tableau tableau;
    std::optional<Lecteurdonnees> lecteur;
    // A read fault after some rows still answers 0: the message is already on standard error and
    // the analysis goes on with the rows kept.
    if (const int statut = lisdonnees(o.fichier, colonnes, tableau, lecteur)) return statut;
    const Serie& p = tableau.clsp;
    const std::size_t n = p.taille();
    // One of the two is the time, so a single value column was asked for and it stands in clsp.
    // With --x 3 --y 1, each point (t, v) is stored as x = v and y = t.
    if (o.x == 1 || o.y == 1) {
        // (t, value): the value is y, or x when y is the time column.
        for (std::size_t i = 0; i < n; ++i) {
            const Point q = p[i];
            lue.x.push_back(o.x == 1 ? q.x : q.y);
            lue.y.push_back(o.x == 1 ? q.y : q.x);
        }
    } else {
        // y in CLSP, x in CLSA: a row whose x is missing gives a point that is not a number.
        lue.y.reserve(n);
        lue.x.reserve(n);
        const Serie& a = tableau.clsa;
        apparie(p, a, [&](std::size_t i, std::size_t j) {
            lue.y.push_back(p[i].y);
            // The point is kept with NAN rather than dropped, so that x and y stay the same length
            // and the analysis can count it among the points left out.
            lue.x.push_back(j == Rangs::aucun ? NAN : a[j].y);
        });
    }
    const auto& titres = lecteur->titrescolonnes();
    // Titles are indexed from 0 and columns from 1, and the size test guards a title line shorter
    // than the rows. A missing or empty title is replaced below by a text made from the column
    // number, for use in the derived series' title.
    if (lecteur->atitres() && o.y <= titres.size()) lue.titrey = titres[o.y - 1];
    if (lue.titrey.empty()) lue.titrey = textemessage("colonne", {std::to_string(o.y)});
    return 0;
}

// 17 significant digits: every double read back as itself.
std::string texte17(double v) {
    // Tested first because std::to_chars may write a sign or a payload with a NaN, while the help
    // promises plain "nan".
    if (std::isnan(v)) return "nan";
    char b[40];
    // 0.1 gives 0.10000000000000001 and 5 gives 5. The longest result, with sign, point and a
    // three-digit exponent, takes 24 characters, so the buffer cannot run out and r.ec needs no
    // test.
    const auto r = std::to_chars(b, b + sizeof b, v, std::chars_format::general, 17);
    return std::string(b, r.ptr);
}

void ligne(std::string& s, const std::string& nom, double v) {
    s += nom + "\t" + texte17(v) + "\n";
}
// Counts print as whole numbers through this overload. A value passed to ligne must be a double or
// a std::size_t: a plain int would be ambiguous between the two.
void ligne(std::string& s, const std::string& nom, std::size_t v) {
    s += nom + "\t" + std::to_string(v) + "\n";
}

// Goes to standard error so that standard output holds nothing but the result lines; silent when
// no point was left out.
void signaleecartes(const std::string& prefixe, std::size_t ecartes) {
    if (ecartes > 0)
        erreur(prefixe + textemessage("analyse_ecartes", {std::to_string(ecartes)}) + "\n");
}

// The common course of the three commands: help, arguments, reading, then the analysis chosen by
// nom. A bad argument gives 2 with the help text, a failed reading passes on the status of lis,
// and an exception from the analysis or the writing gives 1 with its message alone.
int commande(const std::string& nom, const char* aide, const std::vector<std::string>& arguments) {
    // Looked for before the arguments are parsed, so help is given even when the rest would be
    // refused. After "--" the same word is a file name.
    for (const std::string& a : separeoptions(arguments).avant)
        if (demandeaide(a)) {
            sortie(aide);
            return 0;
        }
    const std::string prefixe = "tavrilog-cli " + nom + ": ";
    Options o;
    try {
        o = litoptions(nom, arguments);
    } catch (const std::exception& e) {
        erreur(prefixe + texteerreur(e) + "\n\n" + aide);
        return 2;
    }
    Lue lue;
    if (const int statut = lis(o, lue)) return statut;
    const analyse::Mesures m{lue.x, lue.y};
    // Results are gathered here and written in one go at the end, so a fit that throws leaves
    // standard output empty.
    std::string s;
    try {
        if (nom == "fit") {
            const analyse::Modele modele = analyse::Modele::choisit(o.modele);
            analyse::Optionsajustement options;
            options.plage = o.plage;
            options.departs = o.departs;
            options.fixes = o.fixes;
            const analyse::Ajustement a = analyse::ajuste(modele, m, options);
            for (const analyse::Parametreajuste& p : a.parametres)
                s += p.nom + "\t" + texte17(p.valeur) + "\t" + texte17(p.incertitude) + "\n";
            ligne(s, "rss", a.rss);
            ligne(s, "rsd", a.rsd);
            ligne(s, "rmse", a.rmse);
            ligne(s, "r2", a.r2);
            ligne(s, "n", a.n);
            ligne(s, "dof", a.ddl);
            signaleecartes(prefixe, a.ecartes);
            sortie(s);
            return 0;
        }
        if (nom == "stats") {
            const analyse::Statistiques t = analyse::statistiques(m, o.plage);
            ligne(s, "n", t.n);
            ligne(s, "min", t.min);
            ligne(s, "max", t.max);
            ligne(s, "mean", t.moyenne);
            ligne(s, "sd", t.ecarttype);
            ligne(s, "area", t.aire);
            ligne(s, "dx", t.dx);
            ligne(s, "dy", t.dy);
            s += "slope\t" + texte17(t.pente) + "\t" + texte17(t.incertitudepente) + "\n";
            signaleecartes(prefixe, t.ecartes);
            sortie(s);
            return 0;
        }
        // Only derive gets this far, as fit and stats have returned.
        analyse::Seriederivee d;
        std::string titre;
        const std::string k = std::to_string(o.fenetre);
        if (o.derive == "--derivative") {
            d = analyse::derivee(m);
            titre = textemessage("analyse_titrederivee", {lue.titrey});
        } else if (o.derive == "--integral") {
            d = analyse::integrale(m);
            titre = textemessage("analyse_titreintegrale", {lue.titrey});
        } else if (o.derive == "--smooth") {
            d = analyse::moyenneglissante(m, o.fenetre);
            titre = textemessage("analyse_titremoyenne", {lue.titrey, k});
        } else {
            // The last branch can only be --savgol: litoptions stores no other name than the four
            // and refuses derive without one.
            d = analyse::savitzkygolay(m, o.fenetre);
            titre = textemessage("analyse_titresavgol", {lue.titrey, k});
        }
        signaleecartes(prefixe, d.ecartes);
        Tableau tableau;
        for (std::size_t i = 0; i < d.x.size(); ++i)
            tableau.clsp.ajoute(d.x[i], d.y[i]);
        // The table written as import writes the one it read.
        Optionsexport export_;
        // The printed form uses the default export options and empty headings, so the title made
        // above goes only into a written file. Carriage returns are dropped to end each line with
        // LF alone.
        if (o.csv.empty() && o.tab.empty()) {
            std::string texte = texteexport(tableau, export_, Entetes{});
            std::string lignes;
            lignes.reserve(texte.size());
            for (const char c : texte)
                if (c != '\r') lignes += c;
            sortie(lignes);
            return 0;
        }
        Entetes entetes;
        entetes.fenetre = "Frepere";
        entetes.axegauche = titre;
        colonnesimport(tableau, "axe droit", "", export_, entetes);
        // The decimal mark is '.' in both forms, so that it cannot be confused with the comma that
        // separates the columns under --csv.
        export_.separateur = o.csv.empty() ? '\t' : ',';
        export_.decimale = '.';
        export_.titres = Formetitres::fichier;
        std::string texte = texteexport(tableau, export_, entetes);
        texte += "\r\n";
        // At most one of the two names is set, as litoptions refuses both together. The call
        // stands inside the try, so an exception while writing ends with status 1.
        ecrisfichier(o.csv.empty() ? o.tab : o.csv, texte);
        return 0;
    } catch (const std::exception& e) {
        erreur(prefixe + texteerreur(e) + "\n");
        return 1;
    }
}

} // namespace

// The name passed on is more than a label: it decides which options litoptions accepts, which
// analysis commande runs and the prefix of the messages, so it must match the texts compared
// there.
int commandefit(const std::vector<std::string>& arguments) {
    return commande("fit", aidefit, arguments);
}
int commandestats(const std::vector<std::string>& arguments) {
    return commande("stats", aidestats, arguments);
}
int commandederive(const std::vector<std::string>& arguments) {
    return commande("derive", aidederive, arguments);
}
