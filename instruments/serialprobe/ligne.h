// The text side of serialprobe: reading a line of readings as a board prints it and matching its
// fields to channels. No I/O, no thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace serie {

// One field of a line: "12.5", "temp:21.5" or "temp=21.5".
struct Champ {
    std::string etiquette; // empty for an unlabelled field
    double valeur = 0;
};

// Splits a line (without its line end) into fields separated by commas, semicolons, tabs or
// blanks; a label may also stand alone before its number ("temp: 21.5"). Answers false, and
// leaves `champs` empty, when the line holds no field or a field that is not a number.
bool decoupeligne(std::string_view ligne, std::vector<Champ>& champs);

// The channels a stream of lines has named so far: the list grows with a longer line and never
// shrinks or reorders. Labelled fields find their channel by label, unlabelled ones by position.
struct Voie {
    std::string nom;
    std::string etiquette; // the label that finds it, empty for a channel found by position
    double valeur = 0;
    std::chrono::steady_clock::time_point quand{};
};
void applique(std::vector<Voie>& voies, const std::vector<Champ>& champs,
              std::chrono::steady_clock::time_point quand);

// Cuts a byte stream into lines ending with LF (a CR before it is dropped). A line longer than
// `longueurmax` bytes is dropped whole, up to its end.
class Decoupeur {
public:
    explicit Decoupeur(std::size_t longueurmax = 4096) : longueurmax(longueurmax) {}
    // Appends bytes and calls `f(std::string_view ligne)` for every complete line.
    template <class F> void ajoute(std::string_view octets, F&& f) {
        for (char c : octets) {
            if (c == '\n') {
                if (!tropLongue) {
                    std::string_view l(tampon);
                    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
                    f(l);
                }
                tampon.clear();
                tropLongue = false;
            } else if (!tropLongue) {
                if (tampon.size() == longueurmax) {
                    tropLongue = true;
                    tampon.clear();
                } else {
                    tampon += c;
                }
            }
        }
    }
    void vide() {
        tampon.clear();
        tropLongue = false;
    }

private:
    std::size_t longueurmax;
    std::string tampon;
    bool tropLongue = false;
};

} // namespace serie
