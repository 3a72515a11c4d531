// The reader of data files opened for display: columns x, y1, y2, y3 separated by tabs, ';' or
// ',', with a decimal point or a decimal comma, with or without a title line. No window needed.
#pragma once

#include "tableau.h"

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

// The separator of a file, chosen from its first line: tab, else ';', else ','.
char separateurdonnees(std::string_view premiereligne);
// Whether a first line is a title line: it holds an ASCII letter other than E (any case).
bool lignetitre(std::string_view premiereligne);

// Reads a data file into a table, piece by piece so that a window can show progress and let the
// user cancel. The text comes whole from memory, or from a file read in pieces of `morceau` bytes
// so that a large file is never held whole.
class Lecteurdonnees {
public:
    explicit Lecteurdonnees(std::string texte);
    // Opens the file at `chemin` (used whole). Throws std::runtime_error with the system's message
    // when it cannot be opened; a read error is thrown by `avance` the same way.
    static Lecteurdonnees defichier(const std::string& chemin,
                                    std::size_t morceau = std::size_t{1} << 20);

    // Reads whole lines until at least `octets` more bytes were read or the text ends; answers
    // true once the text is read to its end. A field that is not a number throws
    // std::invalid_argument ("\"<field>\" is an invalid float"): the points of earlier fields
    // stay in the table and the reader is then finished.
    bool avance(Tableau& tableau, std::size_t octets);
    void litout(Tableau& tableau) { avance(tableau, static_cast<std::size_t>(-1)); }
    bool fini() const { return !fichier && position >= tampon.size(); }
    std::size_t lus() const { return consommes + position; }
    std::size_t total() const { return taille; }

    // The title line, when the file has one: its first three fields (missing ones empty).
    bool atitres() const { return titres; }
    const std::string& titrex() const { return champs[0]; }
    const std::string& titregauche() const { return champs[1]; }
    const std::string& titredroit() const { return champs[2]; }

private:
    void ligne(Tableau& tableau, std::string_view texte);
    // Appends the file's next piece to the text not yet read; closes the file at its end.
    void lisplus();
    void termine();

    std::string tampon; // the text not yet read starts at `position`
    std::size_t position = 0;
    std::size_t consommes = 0; // bytes read before the start of `tampon`
    std::size_t taille = 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> fichier{nullptr, std::fclose};
    std::string chemin;
    std::size_t morceau = 0;
    bool premiere = true;
    char separateur = ',';
    bool titres = false;
    std::string champs[3];
};

// Reads a data file whole into `tableau` (the path is used whole). Throws std::runtime_error when
// the file cannot be read, std::invalid_argument on a non-number (the points before it stay in the
// table). Answers the reader, for its titles.
Lecteurdonnees lisdonnees(const std::string& chemin, Tableau& tableau);
