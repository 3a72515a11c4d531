/*
 * libmosquitto's network thread runs the callbacks, which fill the flags and the message list
 * under one mutex and signal one condition variable. The test's thread waits on that variable or
 * copies the list. The callbacks find their object through the pointer given at creation, and are
 * set before the connection starts so that no event goes by without them.
 */
#include "abonne.h"

#include <mosquitto.h>

Abonne::Abonne(int port, const std::string& filtre, const std::string& identifiant)
    : filtre_(filtre) {
    mosquitto_lib_init();
    const bool persistant = !identifiant.empty();
    // libmosquitto accepts a null identifier only with a clean session, so both arguments follow
    // from the same test.
    m_ = mosquitto_new(persistant ? identifiant.c_str() : nullptr, !persistant, this);
    mosquitto_reconnect_delay_set(m_, 1, 1, false);
    mosquitto_connect_callback_set(m_, [](mosquitto* m, void* objet, int rc) {
        auto* a = static_cast<Abonne*>(objet);
        std::lock_guard<std::mutex> v(a->verrou_);
        // Once: a persistent session keeps the subscription, so that what arrives after a
        // restart was sent after it, not the retained messages sent again to a new subscription.
        if (rc == 0 && !a->demande_) {
            a->demande_ = true;
            mosquitto_subscribe(m, nullptr, a->filtre_.c_str(), 1);
        }
    });
    mosquitto_subscribe_callback_set(m_, [](mosquitto*, void* objet, int, int, const int*) {
        auto* a = static_cast<Abonne*>(objet);
        std::lock_guard<std::mutex> v(a->verrou_);
        a->abonne_ = true;
        a->signal_.notify_all();
    });
    mosquitto_message_callback_set(
        m_, [](mosquitto*, void* objet, const mosquitto_message* message) {
            auto* a = static_cast<Abonne*>(objet);
            std::lock_guard<std::mutex> v(a->verrou_);
            // Copied by length: the payload has no terminating zero, and the library frees the
            // message after the callback.
            a->recus_.push_back({message->topic,
                                 std::string(static_cast<const char*>(message->payload),
                                             static_cast<std::size_t>(message->payloadlen)),
                                 std::chrono::steady_clock::now()});
            a->signal_.notify_all();
        });
    mosquitto_connect(m_, "127.0.0.1", port, 60);
    mosquitto_loop_start(m_);
}

Abonne::~Abonne() {
    mosquitto_disconnect(m_);
    // The network thread must be over before the handle and the members its callbacks use are
    // destroyed.
    mosquitto_loop_stop(m_, true);
    mosquitto_destroy(m_);
}

bool Abonne::abonne(std::chrono::milliseconds delai) {
    std::unique_lock<std::mutex> v(verrou_);
    return signal_.wait_for(v, delai, [&] { return abonne_; });
}

// `condition` runs with the mutex held, so calling recus() from it would deadlock.
bool Abonne::attends(const std::function<bool(const std::vector<Recu>&)>& condition,
                     std::chrono::milliseconds delai) {
    std::unique_lock<std::mutex> v(verrou_);
    return signal_.wait_for(v, delai, [&] { return condition(recus_); });
}

std::vector<Recu> Abonne::recus() {
    std::lock_guard<std::mutex> v(verrou_);
    return recus_;
}
