// Where a bench publishes: the broker's address, the bench's name, and the topics under them.
#pragma once

#include <string>
#include <string_view>

// A broker address read from "mqtt://host[:port]" or "mqtts://host[:port]" (host a name, an
// IPv4 address or an IPv6 address in brackets; port 1883, or 8883 over TLS, when left out).
struct Adressebroker {
    std::string hote;
    int port = 1883;
    bool tls = false; // mqtts://: the connection is TLS, the broker's certificate checked
};

// Reads a broker address. Throws Erreurcodee<std::invalid_argument> "reseau_adresse" for a text
// that is not one.
Adressebroker lisadresse(std::string_view url);

// The longest bench name, in bytes.
inline constexpr std::size_t postemax = 64;

// True when `nom` can name a bench in a topic: 1 to postemax bytes of printable text (UTF-8,
// no control character), without '/', '+' or '#', neither starting nor ending with a space.
bool nompostevalable(std::string_view nom);

// Throws Erreurcodee<std::invalid_argument> "reseau_poste" when `nom` cannot name a bench.
void verifieposte(std::string_view nom);

// The default bench name: the computer's host name with every character that a name cannot
// hold turned into '-', cut at postemax bytes ("poste" when there is none).
std::string posteparnormal();

// True when `texte` is valid UTF-8 without control characters (below 0x20, 0x7F, C1 controls).
bool texteimprimable(std::string_view texte);

// The topics of a bench `poste`, and of its run `course`.
std::string sujetstatut(std::string_view poste);
std::string sujetlive(std::string_view poste);
std::string sujetcourse(std::string_view poste, std::string_view course);
std::string sujetinfo(std::string_view poste, std::string_view course);
