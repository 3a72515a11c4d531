/*
 * Receives the benches' messages from a broker on a thread of its own and queues them until the
 * owner collects them. The constructor fills the shared state and then starts the thread, which
 * connects, subscribes and retries by itself. The mosquitto callbacks run inside that thread's
 * network loop, where each message is decoded and queued. One mutex and one condition variable
 * carry both the queue and the shutdown: the owner raises `arret`, the thread answers with `fini`.
 */
#include "ecoute.h"

#include <mosquitto.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <random>
#include <thread>

using namespace std::chrono_literals;

// Shared by the owner and the thread. The settings are written before the thread starts and only
// read afterwards, so they need no lock; `verrou` guards the queue, the counters and the two
// flags. `connecte` is atomic because it is written and read without the lock.
struct Ecoute::Etat {
    Adressebroker adresse;
    std::string utilisateur, motdepasse, identifiant, fichierac;
    std::size_t file = 10000;

    mutable std::mutex verrou;
    std::condition_variable signal;
    std::deque<Messagerecu> recus;
    Comptesreception comptes;
    std::uint64_t perdus = 0;
    bool arret = false;
    bool fini = false;
    std::atomic<bool> connecte{false};

    void boucle();
    void recois(const mosquitto_message& message);
    // Waits `duree` or until asked to end; true when asked.
    bool attends(std::chrono::milliseconds duree) {
        std::unique_lock<std::mutex> v(verrou);
        // The predicate is tested before sleeping, so a request made earlier is not missed.
        return signal.wait_for(v, duree, [this] { return arret; });
    }
};

void Ecoute::Etat::recois(const mosquitto_message& message) {
    const std::string_view sujet = message.topic ? message.topic : "";
    const std::string_view charge(static_cast<const char*>(message.payload),
                                  message.payload ? static_cast<std::size_t>(message.payloadlen)
                                                  : 0);
    // Decoding goes into local counts, outside the lock, so that a long parse does not hold up the
    // owner's calls.
    Comptesreception c;
    std::optional<Messagerecu> lu = lischarge(sujet, charge, c);
    std::lock_guard<std::mutex> v(verrou);
    comptes.tropgros += c.tropgros;
    comptes.sujetlong += c.sujetlong;
    comptes.tropdevoies += c.tropdevoies;
    comptes.malformes += c.malformes;
    if (!lu) return;
    // A full queue keeps its oldest messages and drops the new one, counted in `perdus` and not
    // among the refusals.
    if (recus.size() >= file) {
        ++perdus;
        return;
    }
    recus.push_back(std::move(*lu));
}

void Ecoute::Etat::boucle() {
    // `true` asks for a clean session, and `this` comes back to the callbacks as `objet`.
    mosquitto* m = mosquitto_new(identifiant.c_str(), true, this);
    // An mqtts:// address is never listened to in clear: without its CA, no connection.
    if (m && adresse.tls &&
        mosquitto_tls_set(m, fichierac.empty() ? nullptr : fichierac.c_str(),
                          fichierac.empty() ? "/etc/ssl/certs" : nullptr, nullptr, nullptr,
                          nullptr) != MOSQ_ERR_SUCCESS) {
        mosquitto_destroy(m);
        // A null client skips the loop but still reaches the end, where `fini` spares the
        // destructor its full wait.
        m = nullptr;
    }
    if (m) {
        if (!utilisateur.empty())
            mosquitto_username_pw_set(m, utilisateur.c_str(),
                                      motdepasse.empty() ? nullptr : motdepasse.c_str());
        mosquitto_connect_callback_set(m, [](mosquitto* m, void* objet, int rc) {
            if (rc != 0) return;
            static_cast<Etat*>(objet)->connecte = true;
            // Subscribing here renews the filters at each reconnection, since a clean session
            // keeps none. "run/#" takes in both the points and the info topics.
            for (const char* filtre : {"tavrilog/+/status", "tavrilog/+/live", "tavrilog/+/run/#"})
                mosquitto_subscribe(m, nullptr, filtre, 1);
        });
        mosquitto_disconnect_callback_set(
            m, [](mosquitto*, void* objet, int) { static_cast<Etat*>(objet)->connecte = false; });
        mosquitto_message_callback_set(m, [](mosquitto*, void* objet, const mosquitto_message* mm) {
            if (mm) static_cast<Etat*>(objet)->recois(*mm);
        });
        auto attente = 100ms;
        bool ouvert = false;
        for (;;) {
            {
                // The lock must be released before the network calls: recois takes the same mutex
                // from inside mosquitto_loop and would deadlock.
                std::lock_guard<std::mutex> v(verrou);
                if (arret) break;
            }
            if (!ouvert) {
                ouvert = mosquitto_connect(m, adresse.hote.c_str(), adresse.port, 30) ==
                         MOSQ_ERR_SUCCESS;
                if (!ouvert) {
                    if (attends(attente)) break;
                    // The wait doubles from 100 ms up to 3.2 s, then stays at 5 s.
                    attente = std::min<std::chrono::milliseconds>(attente * 2, 5s);
                    continue;
                }
            }
            // Waits at most 100 ms for traffic, so a request to end is soon seen at the top of the
            // loop.
            if (mosquitto_loop(m, 100, 1) != MOSQ_ERR_SUCCESS) {
                connecte = false;
                ouvert = false;
                if (attends(attente)) break;
                attente = std::min<std::chrono::milliseconds>(attente * 2, 5s);
                continue;
            }
            // Only an accepted login resets the wait. A broker that opens the connection but
            // refuses the client is retried ever more slowly, up to the cap.
            if (connecte) attente = 100ms;
        }
        if (ouvert) mosquitto_disconnect(m);
        mosquitto_destroy(m);
    }
    connecte = false;
    std::lock_guard<std::mutex> v(verrou);
    fini = true;
    signal.notify_all();
}

Ecoute::Ecoute(const Reglagesecoute& reglages) : etat_(std::make_shared<Etat>()) {
    // Throws on a bad address before the thread exists, so nothing is left running.
    etat_->adresse = lisadresse(reglages.adresse);
    etat_->utilisateur = reglages.utilisateur;
    etat_->motdepasse = reglages.motdepasse;
    etat_->fichierac = reglages.fichierac;
    // With a size of 0, recois would drop every message.
    etat_->file = std::max<std::size_t>(reglages.file, 1);
    std::random_device aleas;
    const char chiffres[] = "0123456789abcdef";
    // A broker disconnects a client when another connects under the same identifier, hence the
    // random ending.
    etat_->identifiant = "tavrilog-classe-";
    for (int i = 0; i < 8; ++i)
        etat_->identifiant += chiffres[aleas() % 16];
    static std::once_flag fait;
    std::call_once(fait, [] { mosquitto_lib_init(); });
    // The thread keeps the state alive: it may outlive this object when a connection hangs.
    std::thread([e = etat_] { e->boucle(); }).detach();
}

Ecoute::~Ecoute() {
    std::unique_lock<std::mutex> v(etat_->verrou);
    etat_->arret = true;
    etat_->signal.notify_all();
    // The wait releases the mutex, which the thread needs to set `fini`. After one second the
    // owner leaves anyway, and the thread ends later on its own share of the state.
    etat_->signal.wait_for(v, 1s, [this] { return etat_->fini; });
}

std::vector<Messagerecu> Ecoute::prends() {
    std::lock_guard<std::mutex> v(etat_->verrou);
    std::vector<Messagerecu> tous(std::make_move_iterator(etat_->recus.begin()),
                                  std::make_move_iterator(etat_->recus.end()));
    // Moving from the elements does not remove them, so the queue still has to be emptied, under
    // the same lock.
    etat_->recus.clear();
    return tous;
}

bool Ecoute::connecte() const {
    return etat_->connecte.load();
}

Comptesreception Ecoute::comptes() const {
    std::lock_guard<std::mutex> v(etat_->verrou);
    return etat_->comptes;
}

std::uint64_t Ecoute::perdus() const {
    std::lock_guard<std::mutex> v(etat_->verrou);
    return etat_->perdus;
}
