// Closing a measurement window without losing what its run recorded: which windows must ask
// first, and the text of the question. The windows (fermerepere.h) ask it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What a window's close depends on. Only the points of CLSP count: the table exports write one
// row per point of CLSP and nothing else.
struct Sauvegarde {
    bool course = false;    // a run recorded into the window (an import never sets it)
    std::size_t ecrits = 0; // CLSP's count when a file export last wrote the table
    bool libre = false;     // the user answered the question and the window closed: never again
    // Whether closing the window with `points` in CLSP would lose some: its run recorded points
    // that no file export has written since.
    bool aperdre(std::size_t points) const { return course && !libre && points != ecrits; }
};

// One window as the question sees it.
struct Fenetrefermee {
    std::string titre; // its title, as UTF-8
    std::size_t points = 0;
    Sauvegarde sauvegarde;
    std::string debut{}; // the local time its run started ("10:02:31"), which tells apart windows
                         // of the same title
    std::size_t numero = 0; // its rank among the measurement windows opened (1 for the first),
                            // which tells apart runs started within the same second
};

// The ranks in `fenetres` of those whose close would lose points, in their order.
std::vector<std::size_t> aquestionner(const std::vector<Fenetrefermee>& fenetres);

// How the question names a window: `ligne` with %1 its title, %2 its count of points, %3 the
// time its run started and %4 its number. The save chooser opened for it from the question has it
// as its title.
std::string textefenetre(std::string_view ligne, const Fenetrefermee& fenetre);

// The question: `invite`, then one line per window of `rangs`, as textefenetre names it.
std::string textefermeture(std::string_view invite, std::string_view ligne,
                           const std::vector<Fenetrefermee>& fenetres,
                           const std::vector<std::size_t>& rangs);

// The answers of the question, in the order of its buttons.
enum class Reponsefermeture { sauver = 0, fermer = 1, annuler = 2 };
