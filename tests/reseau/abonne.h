// A test's MQTT subscriber on libmosquitto: subscribes once (QoS 1) to a filter and keeps every
// message received with its arrival time. With a persistent session (clean = false and a fixed
// identifier), the broker keeps the subscription and the messages across a restart; the
// subscriber reconnects by itself.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct mosquitto;

struct Recu {
    std::string sujet, charge;
    std::chrono::steady_clock::time_point quand;
};

class Abonne {
public:
    Abonne(int port, const std::string& filtre, const std::string& identifiant = {});
    ~Abonne();

    // True once the broker acknowledged the subscription (within `delai`).
    bool abonne(std::chrono::milliseconds delai);
    // Waits until `condition` holds over the messages received so far, or the deadline.
    bool attends(const std::function<bool(const std::vector<Recu>&)>& condition,
                 std::chrono::milliseconds delai);
    std::vector<Recu> recus();

private:
    mosquitto* m_ = nullptr;
    std::string filtre_;
    std::mutex verrou_;
    std::condition_variable signal_;
    std::vector<Recu> recus_;
    bool abonne_ = false;
    bool demande_ = false;
};
