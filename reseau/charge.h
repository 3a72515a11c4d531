// The JSON payloads of the classroom: what a bench publishes (a point of a run or of the live
// display, a run's description) and the bounded reader of what a subscriber receives. The schema
// is written in the README ("The classroom over MQTT").
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A device in use as a payload names it.
struct Appareilpublie {
    std::string appareil;   // "P", "A" or "S"
    std::string voie;       // its channel's name
    std::string expression; // its expression
};

// A device's value in one point: a number, or NaN with the fault's text.
struct Valeurpubliee {
    double valeur = 0;
    std::string faute; // read only when `valeur` is NaN
};

// {"t":T,"devices":[{"device":"P","channel":...,"expression":...,"value":V}, ...]}: each number as
// the value text (15 significant digits); a value that is not finite is written null with
// "fault" beside it. `valeurs` holds one value per device, in the same order.
std::string chargepoint(double t, const std::vector<Appareilpublie>& appareils,
                        const std::vector<Valeurpubliee>& valeurs);

// The values of a tick's devices, each {in use, value} in P, A, S order: one per device in use,
// a value that is not finite carrying `faute`, the text of a device without a value.
std::vector<Valeurpubliee> valeursdutick(std::initializer_list<std::pair<bool, double>> appareils,
                                         const std::string& faute);

// A run's description, retained on its info topic at its start and at its end.
struct Descriptioncourse {
    std::string course;  // the run's name in its topic
    std::string debut;   // its start, ISO 8601 in UTC ("2027-01-02T21:38:00Z")
    std::string fenetre; // the window title
    std::string titrepilote, axegauche, axedroit;
    std::vector<Appareilpublie> appareils;
    double intervalle = 0;             // seconds between ticks
    std::optional<std::size_t> borne;  // the number of points that ends it, none when unbounded
    bool terminee = false;             // "state": "recording" or "ended"
    std::optional<std::size_t> points; // at its end: the points recorded
};
// A run's name in its topics and its start in ISO 8601, from its start: "20270102T213800Z-3"
// (its start in UTC, then its window's `numero`; 1 for the companion's one run) and
// "2027-01-02T21:38:00Z".
std::pair<std::string, std::string> nomsdecourse(std::time_t debut, std::size_t numero);

// `perdus`: the messages the bench dropped so far because its queue was full.
std::string chargeinfo(const Descriptioncourse& d, std::uint64_t perdus);

// The limits of what a subscriber takes from the network; anything beyond is dropped and
// counted, never partly read.
inline constexpr std::size_t chargemax = 64 * 1024;
inline constexpr std::size_t sujetmax = 256;
inline constexpr std::size_t voiesrecuesmax = 256;
inline constexpr std::size_t texterecumax = 4096; // a channel name, expression or fault

// What a subscriber dropped, by cause.
struct Comptesreception {
    std::uint64_t tropgros = 0;    // payload over chargemax
    std::uint64_t sujetlong = 0;   // topic over sujetmax, not printable or not a bench's topic
    std::uint64_t tropdevoies = 0; // more than voiesrecuesmax devices
    std::uint64_t malformes = 0;   // not the JSON, or not the shape, of its topic
    std::uint64_t total() const { return tropgros + sujetlong + tropdevoies + malformes; }
};

enum class Genremessage { statut, live, point, info };

struct Voierecue {
    std::string appareil, voie, expression;
    double valeur = 0; // NaN for null
    std::string faute;
};

struct Messagerecu {
    Genremessage genre = Genremessage::statut;
    std::string poste;
    std::string course;           // point and info
    bool enligne = false;         // statut: "online" (else "offline")
    double t = 0;                 // live and point
    std::vector<Voierecue> voies; // live, point and info (info: values left 0)
    bool terminee = false;        // info: "state" is "ended"
    std::uint64_t perdus = 0;     // info: "dropped"
    double intervalle = 0;        // info: "interval" (0 when not a number)
};

// Reads a message received on `sujet`. Answers nothing, and counts the cause in `comptes`, for a
// message that is over a limit, whose topic is not one of a bench's, or whose payload is not
// the JSON of its kind. Never throws for any input.
std::optional<Messagerecu> lischarge(std::string_view sujet, std::string_view charge,
                                     Comptesreception& comptes);
