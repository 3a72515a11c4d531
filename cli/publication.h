// tavrilog-cli record --publish: a run's points and description published to a broker, beside
// what the run records locally. The publishing client (reseau/) runs in its own thread: nothing
// here waits for the network, so the run keeps its schedule whatever the broker does.
#pragma once

#include "mesure.h"
#include "tableau.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class Publieur;
struct Descriptioncourse;

// Checks a broker address and a bench name before anything is recorded; throws
// Erreurcodee<std::invalid_argument> (a usage error).
void verifiepublication(const std::string& adresse, const std::string& poste);

class Publicationcourse {
public:
    // Connects (in the client's thread) to `adresse` as the bench `poste` (the host name when
    // empty), with the user name and the password file of the preferences (tavrilog.conf); a
    // password file that cannot be read or that others may read throws its Erreurmessage. The
    // queue's bound is 10,000 messages, or the environment's TAVRILOG_MQTT_QUEUE. An mqtts://
    // broker's certificate is checked against `fichierac`, else the preferences' fichier_ac,
    // else the system's certificates.
    Publicationcourse(const std::string& adresse, const std::string& poste,
                      const std::string& fichierac = {});
    ~Publicationcourse();

    // The run starts: its description, with the devices in use and their titles.
    void demarre(const Entetes& entetes, double intervalle, std::optional<std::size_t> borne);
    // A tick's point.
    void point(const Mesure& m);
    // The run ends with `points` recorded: its final description, then what is queued is handed
    // over within a few seconds. Answers the messages not delivered.
    std::size_t termine(std::size_t points);

    // The text added to the progress line: the messages dropped because the queue was full, and
    // why the broker refuses the connection (a wrong password...); empty when neither.
    std::string texteperdus() const;

private:
    std::unique_ptr<Publieur> publieur_;
    std::unique_ptr<Descriptioncourse> description_;
};
