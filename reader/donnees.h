// The reader of data files opened for display: a time column and value columns separated by tabs,
// ';', ',' or runs of blanks, with a decimal point or a decimal comma, with or without a title
// line (and a line of units under it), numbers or titles in double quotes, a time column of
// numbers or of dates and times. No window needed.
//
// The reader ties its pieces: lignesfichier.h gives the lines, champs.h splits them into fields,
// valeurs.h reads their numbers, instants.h their dates and times, titres.h the titles and
// units of the head.
#pragma once

#include "champs.h"
#include "instants.h"
#include "lignesfichier.h"
#include "tableau.h"
#include "titres.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A data row that was skipped because one of its fields could not be read.
struct Rangsaute {
    std::size_t ligne = 0; // line number in the file, from 1
    std::string message;   // "\"abc\" is an invalid float"
    // The message's code and arguments (erreurmessage.h) when the windows and the companion word
    // it in the interface's language; empty for a message shown as it stands.
    std::string code;
    std::vector<std::string> arguments;
};

// What an import left out, for the message after it.
struct Bilandonnees {
    std::size_t rangs = 0;  // data rows read (each gave at least one point)
    std::size_t sautes = 0; // rows skipped for an empty or unreadable field
    Rangsaute premier;      // the first of them (line 0 while none)
    // Missing cells (empty, "NaN", "NA"...) of each chosen column, which leave its series
    // without a point from the row while the others keep theirs.
    std::size_t manquants[3] = {0, 0, 0};
};

// The progress of a whole read: bytes read and the text's size (as far as known); answers false
// to stop the read there.
using Progresdonnees = std::function<bool(std::uint64_t lus, std::uint64_t total)>;

// Where the reader puts what it reads: a table, or a store of the caller's (a chart's own
// containers), so that each point is written once.
class Puitsdonnees {
public:
    virtual ~Puitsdonnees() = default;
    // About how many rows the whole text holds, as far as read: room can be made ahead. Called
    // before each piece is read; the figure may change from one call to the next.
    virtual void prevois(std::size_t rangs) { (void)rangs; }
    // One row read: its time and, for k below `nb` where `avec[k]`, the value of series k (CLSP,
    // CLSA, CLSS). At least one `avec[k]` is true; each point keeps the rank of its row among the
    // rows read as its table row (Serie::rang), so that a row with a missing value never moves
    // a later value into another row.
    virtual void rang(double x, const double* y, const bool* avec, std::size_t nb) = 0;
};

// The sink that appends to the three series of a table, its rows following those already there.
class Puitstableau final : public Puitsdonnees {
public:
    explicit Puitstableau(Tableau& t);
    void rang(double x, const double* y, const bool* avec, std::size_t nb) override;

private:
    Tableau& tableau;
    std::size_t lignes; // the row of the next row read
};

// Reads a data file into a table, piece by piece so that a window can show progress and let the
// user cancel. The text comes whole from memory, or from a file read in pieces of `morceau` bytes
// so that a large file is never held whole.
//
// The head of the file (title line, units line, first data line) is read first, by `entete` or by
// the first `avance`: between the two a caller can look at the columns and choose which of them
// become the three series. A row with an unreadable field, or with its time or first chosen
// column missing, is skipped whole and counted (see `bilan`); a missing cell (empty, "NaN",
// "NA"...) of the second or third chosen column, and empty fields at the end of a row, leave
// their columns alone without a point from it (the sink keeps each point's row), the missing
// cells counted per column; rows whose fields are all empty are skipped without a word, like
// blank lines.
class Lecteurdonnees {
public:
    explicit Lecteurdonnees(std::string texte);
    // Opens the file at `chemin` (used whole). Throws std::runtime_error with the system's message
    // when it cannot be opened; a read error is thrown by `entete` or `avance` the same way.
    static Lecteurdonnees defichier(const std::string& chemin,
                                    std::size_t morceau = std::size_t{1} << 20);

    // Reads the head of the file, up to its first data line (not included); does nothing once
    // done. Afterwards the columns and titles below are known.
    void entete();
    // The columns of the file, the time column first: as many as the title line or the first data
    // line has fields, whichever is more. Their titles, with the units joined ("Tension (V)"),
    // empty when the file has no title line.
    std::size_t nbcolonnes() const { return titrescol.size(); }
    // How many fields the first data row has (0 before it is read, or without one). The choice
    // of columns is the user's to make only when it is more than four: extra fields of the title
    // line alone (the window title that the program's own exports end it with) do not count.
    std::size_t champsrang() const { return champspremier; }
    const std::vector<std::string>& titrescolonnes() const { return titrescol; }
    // Chooses the value columns that become CLSP, CLSA and CLSS, in that order: one to three file
    // column numbers, counted from 1 for the time column (so from 2), each at most `nbcolonnes`,
    // without repeats. Without a choice they are 2, 3 and 4, or, when the first data row holds
    // text in some column, the first three other columns. Reads the head first when needed;
    // must come before the first point is read. Throws std::invalid_argument on a bad list.
    void choisitcolonnes(const std::vector<std::size_t>& colonnes);
    const std::vector<std::size_t>& colonnes() const { return choix; }

    // Reads whole lines until at least `octets` more bytes were read or the text ends; answers
    // true once the text is read to its end. Throws only when the file cannot be read.
    bool avance(Puitsdonnees& puits, std::size_t octets);
    bool avance(Tableau& tableau, std::size_t octets) {
        Puitstableau puits(tableau);
        return avance(puits, octets);
    }
    void litout(Tableau& tableau) { avance(tableau, static_cast<std::size_t>(-1)); }
    // The reading loop of an import, the window's and the companion's: reads the whole text in
    // pieces of 4 MiB (`piece`) and, once 500 ms (`attente`) have passed since the start, calls
    // `progres` after each piece; it stops when `progres` answers false. Answers true when the
    // text was read to its end, false when stopped.
    static constexpr std::size_t piece = std::size_t{4} << 20;
    bool lis(Puitsdonnees& puits, const Progresdonnees& progres = {},
             std::chrono::steady_clock::duration attente = std::chrono::milliseconds(500));
    bool lis(Tableau& tableau, const Progresdonnees& progres = {}) {
        Puitstableau puits(tableau);
        return lis(puits, progres);
    }
    bool fini() const { return lignes.fini(); }
    std::size_t lus() const { return lignes.lus(); }
    std::size_t total() const { return lignes.total(); }
    // The number of the last line read, from 1.
    std::size_t ligne() const { return numeroligne; }

    // The rows read and skipped so far.
    const Bilandonnees& bilan() const { return compte; }
    // Called with each skipped row as it is skipped (for a reader that names them all).
    void quandsaute(std::function<void(const Rangsaute&)> f) { signale = std::move(f); }
    // What the import says besides its skipped rows (line 0): the order taken for slash dates
    // and what proved it, and for each column with missing cells how many it had.
    std::vector<Rangsaute> avis() const;
    // The order of the file's slash dates, decided before its first row from the rows of its
    // first MiB: the first that proves it (a first number above 12: day first; a second one:
    // month first); day first when none does. Every row is read in that order.
    Ordredates ordredates() const { return ordre; }

    // The title line, when the file has one: the titles of the time column and of the first two
    // chosen columns (missing ones empty), units joined.
    bool atitres() const { return titres; }
    const std::string& titrex() const { return titreschoisis[0]; }
    const std::string& titregauche() const { return titreschoisis[1]; }
    const std::string& titredroit() const { return titreschoisis[2]; }
    const std::string& titresupplementaire() const { return titreschoisis[3]; }

    // Whether the time column holds dates and times; they become seconds since the first data
    // row's, whose text (as written, quotes and blanks removed) is `origine`.
    bool dates() const { return avecdates; }
    const std::string& origine() const { return textorigine; }
    // The bottom axis title: the time column's title; with dates, that title or "t(s)" when it is
    // empty, then " ", `depuis` (the language text) and " " and the origin.
    std::string titreabscisse(std::string_view depuis) const;

    // Reads every row by the general rules, never in one pass (for the test that holds the one
    // pass to them).
    void sansraccourci() { raccourci = false; }

private:
    // The head: what the first lines are.
    bool commentaire(std::string_view l) const;
    bool resembledonnees(std::string_view l) const;
    // Settles the titles, the units and the separator once the first data line `donnee` is
    // found (null when the text has none).
    void conclut(const std::string_view* donnee);
    void premiereligne(std::string_view l);
    void premierrang(std::string_view l);
    void fixetitres();
    // One data row.
    void rang(Puitsdonnees& puits, std::string_view l);
    // The same in one pass, for a row of numbers whose fields all read: the same splitter and
    // the same number reader without the messages; answers false, having done nothing, for any
    // other row, which the general reading then reads or names.
    bool rangrapide(Puitsdonnees& puits, std::string_view l);
    // The rows the whole text holds, from the lengths of those read so far.
    std::size_t rangsprevus() const;
    // The order of the slash dates, from the head's rows and the text ahead.
    void decideordre(std::string_view donnee);
    // A row's fields placed by the title line's columns (blank-separated rows short of fields).
    bool place(std::string_view l, std::size_t n);
    const std::string& titrecolonne(std::size_t c) const;
    void saute(std::string_view l, std::string message, std::string code = {},
               std::vector<std::string> arguments = {});
    void sautelongue(std::string_view debut);

    Lignesfichier lignes;
    std::size_t numeroligne = 0;

    enum class Etape { premiere, unites, donnees, rangs } etape = Etape::premiere;
    char separateur = ','; // ' ' for runs of blanks
    bool separateurfixe = false;
    bool titres = false;
    std::string lignetitres, lignesunites; // split once the separator is known
    // The lines of the head above the first data line (comments apart), bounded; the last two
    // comment lines just above it; the head's lines read as rows once the columns are known.
    struct Lignetete {
        std::string texte;
        std::size_t ligne;
    };
    std::vector<Lignetete> tete, rejoues;
    std::size_t octetstete = 0;
    std::string commentaires[2];
    std::size_t nbcommentaires = 0;
    bool premieretitre = false; // the file's first line is a title line
    char separateur0 = 0;       // the separator it chose (0: none)
    std::vector<std::string> titrescol;
    std::string titreschoisis[4];
    std::vector<std::size_t> choix{2, 3, 4};
    std::size_t maxcolonne = 4;
    bool lue[4] = {true, true, true, true}; // which of the first four columns a row reads
    std::vector<std::string_view> champs;   // the fields of a row, beyond the fourth column
    bool commence = false;                  // rows are being read: the columns are fixed
    std::size_t debutdonnees = 0;           // where the first data line starts in the text
    std::size_t longueurpremier = 0;        // the first data line's length, its end included
    std::size_t lignepremier = 0;           // its number
    std::size_t champspremier = 0;          // its fields
    bool raccourci = true;                  // rows may be read in one pass
    bool rapide = false;                    // rows may take rangrapide
    char marque = '.';                      // the decimal mark of the last field read in one pass

    bool etiquettes = false; // the first field of every row is a row label (R's write.table)
    // Blank-separated columns with titles: where each title stands in the title line, by which
    // rows short of fields are placed; the fields of such a row.
    std::vector<std::pair<std::size_t, std::size_t>> places;
    std::vector<std::string_view> tous;
    std::size_t partiesdate = 1; // blank-separated titles a joined date-time field takes

    bool avecdates = false;
    bool datesbarre = false; // slash dates, whose order is the file's
    Ordredates ordre = Ordredates::jour;
    bool ordreprouve = false;
    std::string preuve; // the date that proved it, and its line
    std::size_t lignepreuve = 0;
    Instant debut;
    // Times of day alone: the last one read, and the days added at each midnight passed.
    Instant precedent;
    std::int64_t jourspasses = 0;
    std::string textorigine;

    Bilandonnees compte;
    std::function<void(const Rangsaute&)> signale;
};

// Reads a data file whole into `tableau` (the path is used whole). Throws std::runtime_error when
// the file cannot be read. Answers the reader, for its titles and its account of skipped rows.
Lecteurdonnees lisdonnees(const std::string& chemin, Tableau& tableau);
