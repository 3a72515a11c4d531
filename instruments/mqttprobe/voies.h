// The channels of mqttprobe.so: each device of each bench seen on the broker ("banc-3 P"), in a
// stable order (those of the first scan sorted by name, later ones as they appear), with the
// latest value received and when, kept by the instruments' shared instrument::Valeurs. A value
// older than its freshness bound answers NaN with its cause, never the last value: a bench that
// stops publishing shows as stopped.
#pragma once

#include "charge.h"
#include "instrument.h"

#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

class Voiesmqtt {
public:
    using Horloge = std::chrono::steady_clock;

    explicit Voiesmqtt(bool francais) : fr_(francais) {}
    // The bound of a value's age, or zero for the instruments' rule (instrument::Valeurs): three
    // times the interval of the run that published it (from its description), at least
    // `reseaumin`; the channel's own cadence when it is unknown.
    void fixefraicheur(Horloge::duration fraicheur) { fraicheur_ = fraicheur; }
    // A network adds jitter that a serial line has not: a known interval's bound stays above it.
    static constexpr Horloge::duration reseaumin = std::chrono::seconds(1);

    // A message read from the broker, received at `quand`.
    void recois(const Messagerecu& m, Horloge::time_point quand);
    // A channel named by the configuration file: these come first, in the file's order.
    void ajoutenommee(const std::string& nom);
    // A value of such a channel (NaN with `faute` when the payload held none).
    void recoisnommee(const std::string& nom, double valeur, std::string faute,
                      Horloge::time_point quand);
    // The benches' channels of the first scan are sorted by name; later ones keep their place.
    void figeordre();

    std::size_t taille() const { return ordre_.size(); }
    // The name of channel `voie`, empty past the last one.
    std::string nom(std::size_t voie) const;
    // Its value at `maintenant`: NaN, with the cause in `cause`, when it has none or is stale.
    double lit(std::size_t voie, Horloge::time_point maintenant,
               std::string* cause = nullptr) const;
    // A line per channel: its value, or why it has none.
    std::string detail(Horloge::time_point maintenant) const;

    static constexpr std::size_t max = instrument::Valeurs::max;

private:
    struct Voie {
        std::string poste, appareil;
        std::size_t place = 0; // its input in valeurs_, fixed when it is made
        std::string faute;     // the bench's own, when it published null
    };
    Voie* voie(const std::string& poste, const std::string& appareil);
    // A value of `v`, whose run declares `intervalle` seconds (0 when unknown).
    void publie(const Voie& v, double valeur, double intervalle, Horloge::time_point quand);

    bool fr_;
    Horloge::duration fraicheur_{};
    instrument::Valeurs valeurs_;               // the values, their ages and bounds
    std::map<std::string, Voie> voies_;         // by name
    std::vector<std::string> ordre_;            // channel numbers
    std::map<std::string, bool> horsligne_;     // benches that said "offline"
    std::map<std::string, double> intervalles_; // "bench/run" -> its interval
    bool fige_ = false;
    std::size_t nommees_ = 0; // the configuration's channels, first in ordre_
};
