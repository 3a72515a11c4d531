// The text side of serialprobe: reading a line of readings as a board prints it and matching its
// fields to channels. No I/O, no thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace serie {

// One field of a line: "12.5", "temp:21.5" or "temp=21.5", or nothing between two separators.
struct Champ {
    std::string etiquette; // empty for an unlabelled field
    double valeur = 0;
    bool vide = false; // an empty field: its position counts, it gives no value
    std::string faute; // a field that is no number ("nan", "inf", "x"): its text, at most
                       // champfautemax bytes; its channel answers NaN. Empty for a number.
};
constexpr std::size_t champfautemax = 24;

// Splits a line (without its line end) into fields; a label may also stand alone before its
// number ("temp: 21.5"). A line that holds ';' or a tab is separated on those and on blanks, and
// a ',' inside a field is its decimal mark ("21,5;40,2"); any other line is separated on ',' and
// blanks, and ',' is never a decimal mark there. Between two separators ',', ';' or tab nothing
// (or blanks only) is an empty field, which keeps the position of the fields after it ("1,,3");
// empty fields at the end of a line are dropped. A field that is no number is its channel's
// fault only (`faute`): "nan" or "inf" (what a board prints for a failed sensor), or other
// printable text when the line holds more numbers than such fields. Answers false, and leaves
// `champs` empty, when the line is no line of readings: it holds a control byte or bytes that
// are not UTF-8 text (noise), a label that stands without a number or is not printable text, no
// number nor "nan"/"inf", or as many unreadable fields as numbers ("Starting sensor 1").
bool decoupeligne(std::string_view ligne, std::vector<Champ>& champs);

// The channels a stream of lines has named so far: the list grows with a longer line and never
// shrinks or reorders. Labelled fields find their channel by label, unlabelled ones by position:
// field i of the line is channel i. An empty field leaves its channel's value as it is (it makes
// the channel, without a value, when the line is the first that long). A faulty field gives its
// channel NaN and its fault. A line's shape is its channels' shape: a line with an unlabelled
// field at the position of a labelled channel changes nothing and answers false (a board that
// switched shapes; the line is rejected).
struct Voie {
    std::string nom;
    std::string etiquette; // the label that finds it, empty for a channel found by position
    double valeur = 0;
    std::string faute; // the faulty field of its last value, empty when it was a number
    std::chrono::steady_clock::time_point quand{}; // of the last value; none yet when zero
};
bool applique(std::vector<Voie>& voies, const std::vector<Champ>& champs,
              std::chrono::steady_clock::time_point quand);

// Cuts a byte stream into lines ending with LF (a CR before it is dropped). A line longer than
// `longueurmax` bytes is dropped whole, up to its end, and counted. After `reprend()` (a port just
// opened or reopened, whose first bytes may be the tail of a line), everything up to and
// including the first line end is dropped: the tail of a line is never read as a line.
class Decoupeur {
public:
    explicit Decoupeur(std::size_t longueurmax = 4096) : longueurmax(longueurmax) {}
    // Appends bytes and calls `f(std::string_view ligne)` for every complete line.
    template <class F> void ajoute(std::string_view octets, F&& f) {
        for (char c : octets) {
            if (c == '\n') {
                if (!saute) {
                    std::string_view l(tampon);
                    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
                    f(l);
                } else if (tropLongue) {
                    ++tropLongues;
                }
                tampon.clear();
                saute = tropLongue = false;
            } else if (!saute) {
                if (tampon.size() == longueurmax) {
                    saute = tropLongue = true;
                    tampon.clear();
                } else {
                    tampon += c;
                }
            }
        }
    }
    // Drops what is held and skips up to the next line end.
    void reprend() {
        tampon.clear();
        saute = true;
        tropLongue = false;
    }
    // Overlong lines dropped so far.
    long tropLongues = 0;

private:
    std::size_t longueurmax;
    std::string tampon;
    bool saute = false;      // up to the next line end
    bool tropLongue = false; // the line being skipped is an overlong one
};

} // namespace serie
