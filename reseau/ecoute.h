// A subscriber of the classroom: what every bench publishes under tavrilog/ (presence, live
// values, runs), read by lischarge (charge.h) in the client's own thread and kept in a bounded
// queue that the caller drains. Its thread alone touches the network (connects, the name lookup
// included, reconnects with a backoff): the caller never waits for it, not even to end it.
#pragma once

#include "adresse.h"
#include "charge.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Reglagesecoute {
    std::string adresse;     // "mqtt://host:port"
    std::string utilisateur; // none when empty
    std::string motdepasse;  // with a user name only
    std::size_t file = 10000;
    std::string fichierac{}; // mqtts://: the CA file, the system's certificates when empty
};

class Ecoute {
public:
    // Checks the address (Erreurcodee<std::invalid_argument>, see lisadresse) and starts the
    // thread.
    explicit Ecoute(const Reglagesecoute& reglages);
    // Asks the thread to end and waits for it 1 s at most (a connection that hangs in the name
    // lookup or the TCP handshake ends on its own later, without the caller).
    ~Ecoute();
    Ecoute(const Ecoute&) = delete;
    Ecoute& operator=(const Ecoute&) = delete;

    // The messages read since the last call, in their order of arrival.
    std::vector<Messagerecu> prends();
    // Whether the client is connected and subscribed now.
    bool connecte() const;
    // Messages dropped: over a limit or malformed (comptes.total()), or found the queue full.
    Comptesreception comptes() const;
    std::uint64_t perdus() const;

    struct Etat;

private:
    std::shared_ptr<Etat> etat_;
};
