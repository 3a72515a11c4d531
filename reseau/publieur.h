// A bench's publishing client. Its own thread alone touches the network: it connects (the name
// lookup included), reconnects with a backoff, and hands messages to libmosquitto only while
// connected. The caller only queues: `publie` and the run calls never wait for the network, so
// a run keeps its schedule whatever the broker does.
//
// The queue is the program's own and bounded: libmosquitto would hold QoS 1 messages offline
// without bound, and its "no connection" answer does not mean that a message is lost, so it
// is never counted nor re-sent on that. A message that finds the queue full is dropped and
// counted (`perdus`). On every connection the client publishes "online" (retained, with the last
// will "offline") and the description of each open run again, since a broker restarted without
// persistence has lost them.
#pragma once

#include "adresse.h"
#include "charge.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// The broker settings of a bench, as the preferences hold them.
struct Reglagesreseau {
    std::string adresse;      // "mqtt://host:port"
    std::string poste;        // the bench's name; posteparnormal() when empty
    std::string utilisateur;  // a user name for the broker, none when empty
    std::size_t file = 10000; // the queue's bound, in messages (at least 1)
    std::string motdepasse;   // its password (with a user name only), none when empty
    std::string fichierac{};  // mqtts://: the CA file (PEM) that signs the broker's certificate;
                              // the system's certificates when empty
};

class Publieur {
public:
    // Checks the address and the bench name (throws Erreurcodee<std::invalid_argument>, see
    // lisadresse and verifieposte) and starts the client's thread.
    explicit Publieur(const Reglagesreseau& reglages);
    // termine(2 s) when not done yet.
    ~Publieur();
    Publieur(const Publieur&) = delete;
    Publieur& operator=(const Publieur&) = delete;

    const std::string& poste() const;

    // Queues a message; drops and counts it when the queue is full.
    void publie(std::string sujet, std::string charge, int qos, bool retenu);
    // A point of a run (QoS 1) and the bench's live values (QoS 0).
    void publiepoint(const std::string& course, std::string charge);
    void publielive(std::string charge);
    // A run starts: its description is queued (retained) and published again on every
    // reconnection while it is open.
    void ouvre(const Descriptioncourse& d);
    // A run ends: its final description is queued (retained), and it is no longer open.
    void ferme(const Descriptioncourse& d);

    // Messages dropped so far because the queue was full.
    std::uint64_t perdus() const;
    // Why the broker refused the last connection ("Connection Refused: not authorised."), empty
    // when it accepted it or none was answered yet.
    std::string refus() const;
    // Whether the client is connected to the broker now.
    bool connecte() const;

    // Hands what is queued to the broker within `delai` (waiting for the acknowledgements of
    // QoS 1 messages), publishes "offline" and disconnects; stops the thread. Answers the
    // messages not delivered (queued, or unacknowledged) when the delay ran out. Later calls
    // answer 0 and do nothing.
    std::size_t termine(std::chrono::milliseconds delai);

    struct Etat;

private:
    std::shared_ptr<Etat> etat_;
    std::string poste_;
};
