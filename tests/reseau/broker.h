// A real mosquitto broker for a test: its own configuration, log and persistence in a fresh
// folder, on 127.0.0.1 at a free port (another one is tried when the port was taken meanwhile).
// It can be stopped and started again on the same port, with its persistence.
#pragma once

#include "dossier.h"

#include <chrono>
#include <string>

#include <sys/types.h>

class Broker {
public:
    // Starts the broker (enmarche() is false when it could not within a few tries). `acces`: its
    // authentication lines, anyone admitted by default.
    explicit Broker(std::string acces = "allow_anonymous true\n");
    ~Broker();
    Broker(const Broker&) = delete;
    Broker& operator=(const Broker&) = delete;

    int port() const { return port_; }
    std::string url() const { return "mqtt://127.0.0.1:" + std::to_string(port_); }
    bool enmarche() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // What the broker logged.
    std::string journal() const { return dossier_.lis("broker.log"); }

    // Stops it (SIGTERM: it saves its persistence), waiting for its end.
    void arrete();
    // Starts it again on the same port; false when it does not run within a few seconds.
    bool redemarre();

private:
    bool lance(); // writes the configuration for port_, starts, waits until it is running
    essai::Dossier dossier_{"tavrilog-broker"};
    int port_ = 0;
    pid_t pid_ = -1;
    int lancements_ = 0;
    std::string acces_;
};
