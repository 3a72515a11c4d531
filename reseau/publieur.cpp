/*
 * Sends a bench's messages to an MQTT broker from one background thread. Callers append to
 * `attente` under `verrou` and write to an eventfd; the thread, in `boucle`, polls that eventfd
 * beside the socket, drives libmosquitto's loop calls itself and moves messages to the library
 * through `transmets`. After an accepted connection, `presence` goes out before the queue. The
 * object and the thread share ownership of the state, so it lasts until both have let go.
 * `termine` sets `arret` and a deadline, then waits on `signal` for `fini`; from then on `publie`
 * takes nothing more.
 */
#include "publieur.h"

#include "erreurmessage.h"

#include <mosquitto.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <system_error>
#include <thread>
#include <unordered_set>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

using Horloge = std::chrono::steady_clock;

// QoS 1 messages handed to libmosquitto and not yet acknowledged, at most: what libmosquitto
// holds stays bounded too, whatever the link.
constexpr std::size_t fenetre = 1000;
constexpr int gardevie = 10;                          // seconds of the MQTT keep-alive
constexpr auto reponsemax = std::chrono::seconds(10); // for the broker's CONNACK
// The pause between connection attempts doubles from one bound to the other: 100, 200, 400, 800,
// 1600, 3200, then 5000 ms.
constexpr auto attentemin = std::chrono::milliseconds(100);
constexpr auto attentemax = std::chrono::seconds(5);

// libmosquitto needs this before its other calls and it is not thread-safe; the threads of several
// clients may get here together, so `call_once` lets one do it while the others wait.
void initialise() {
    static std::once_flag fait;
    std::call_once(fait, [] { mosquitto_lib_init(); });
}

struct Message {
    std::string sujet, charge;
    int qos = 0;
    bool retenu = false;
};

} // namespace

// The settings are filled before the thread starts and not changed after. The queue, the open
// runs, the stop fields and `refus` need `verrou`. `fil` must be joined or detached before the
// state is destroyed, which `termine` sees to.
struct Publieur::Etat {
    Adressebroker adresse;
    std::string poste, utilisateur, motdepasse, identifiant, fichierac;
    std::size_t file = 10000;

    std::mutex verrou;
    std::condition_variable signal;
    std::deque<Message> attente;                       // the program's own queue
    // Moves in step with `attente`: one more when `publie` queues a retained message, one less
    // when `transmets` takes it out.
    std::size_t horsborne = 0;                         // descriptions and presence in it
    std::map<std::string, Descriptioncourse> ouvertes; // open runs, by name
    bool arret = false;
    Horloge::time_point limite{};
    bool fini = false;
    std::size_t nonlivres = 0;

    // Raised by callers in `publie` and by the thread in `transmets`, and read without the lock.
    std::atomic<std::uint64_t> perdus{0};
    std::string refus; // the broker's answer to the last refused connection (under verrou)
    std::atomic<bool> connecte{false};
    int reveil = -1; // eventfd: the caller wakes the thread's poll
    std::thread fil;

    // The thread's own.
    std::unordered_set<int> nonacquittes;
    // Set by the connect callback and cleared by `boucle`, both in the client's thread, so it
    // needs no lock.
    bool republier = false;

    ~Etat() {
        if (reveil >= 0) ::close(reveil);
    }
    // The write adds 1 to the eventfd's counter. Its result can be ignored: it would fail on a
    // full counter, which already makes the descriptor readable.
    void eveille() const {
        const std::uint64_t un = 1;
        [[maybe_unused]] const auto n = ::write(reveil, &un, sizeof un);
    }
    void boucle();
    void presence(mosquitto* m);
    bool transmets(mosquitto* m);
};

// Passes no message id to libmosquitto, so these messages count neither in the window nor in what
// the end waits for.
void Publieur::Etat::presence(mosquitto* m) {
    const std::string statut = sujetstatut(poste);
    mosquitto_publish(m, nullptr, statut.c_str(), 6, "online", 1, true);
    std::vector<Message> infos;
    {
        // The descriptions are built under the lock and published after it, so a caller in
        // `publie` is not held up by libmosquitto.
        std::lock_guard<std::mutex> v(verrou);
        for (const auto& [nom, d] : ouvertes)
            infos.push_back({sujetinfo(poste, nom), chargeinfo(d, perdus.load()), 1, true});
    }
    for (const Message& i : infos)
        mosquitto_publish(m, nullptr, i.sujet.c_str(), static_cast<int>(i.charge.size()),
                          i.charge.data(), 1, true);
}

// Hands queued messages to libmosquitto while the window allows; false on a lost connection.
bool Publieur::Etat::transmets(mosquitto* m) {
    while (connecte.load() && nonacquittes.size() < fenetre) {
        Message message;
        {
            // The lock covers the removal only, not the hand-over. An empty queue is a success:
            // there is nothing left to send.
            std::lock_guard<std::mutex> v(verrou);
            if (attente.empty()) return true;
            message = std::move(attente.front());
            attente.pop_front();
            if (message.retenu && horsborne > 0) --horsborne;
        }
        int mid = 0;
        const int rc = mosquitto_publish(m, &mid, message.sujet.c_str(),
                                         static_cast<int>(message.charge.size()),
                                         message.charge.data(), message.qos, message.retenu);
        // "No connection" still leaves a QoS 1 message with libmosquitto, which sends it once
        // connected again: it is neither counted as lost nor handed over twice.
        if (rc == MOSQ_ERR_SUCCESS || rc == MOSQ_ERR_NO_CONN) {
            // QoS 0 has no acknowledgement, so its id is not kept. The acknowledgement of a QoS 1
            // message is read by a later loop call in this same thread, hence after this
            // insertion.
            if (message.qos > 0) nonacquittes.insert(mid);
            if (rc == MOSQ_ERR_NO_CONN) return false;
        } else {
            ++perdus; // refused for good (too large, out of memory): said, never silent
        }
    }
    return true;
}

void Publieur::Etat::boucle() {
    initialise();
    mosquitto* m = mosquitto_new(identifiant.c_str(), true, this);
    // `fini` must be set here too, or `termine` would wait out its whole delay for a thread that
    // has already left.
    if (!m) {
        std::lock_guard<std::mutex> v(verrou);
        nonlivres = attente.size();
        fini = true;
        signal.notify_all();
        return;
    }
    // The will travels in the CONNECT packet, so it is set before the first connection. 7 is the
    // length of "offline".
    const std::string statut = sujetstatut(poste);
    mosquitto_will_set(m, statut.c_str(), 7, "offline", 1, true);
    if (!utilisateur.empty())
        mosquitto_username_pw_set(m, utilisateur.c_str(),
                                  motdepasse.empty() ? nullptr : motdepasse.c_str());
    mosquitto_max_inflight_messages_set(m, 100);
    if (adresse.tls) {
        // The broker's certificate is checked against the CA file (else the system's), its name
        // against the host's: a broker that cannot show one is never published to.
        const int rc = mosquitto_tls_set(m, fichierac.empty() ? nullptr : fichierac.c_str(),
                                         fichierac.empty() ? "/etc/ssl/certs" : nullptr, nullptr,
                                         nullptr, nullptr);
        if (rc != MOSQ_ERR_SUCCESS) {
            std::lock_guard<std::mutex> v(verrou);
            refus = mosquitto_strerror(rc);
        }
    }
    // Runs inside libmosquitto's loop calls, in this thread; `objet` is the `this` given to
    // `mosquitto_new`. It only raises `republier`: the publishing itself is left to the loop.
    mosquitto_connect_callback_set(m, [](mosquitto*, void* objet, int rc) {
        auto* e = static_cast<Etat*>(objet);
        if (rc == 0) {
            e->connecte = true;
            e->republier = true;
        }
        std::lock_guard<std::mutex> v(e->verrou);
        e->refus = rc == 0 ? std::string() : std::string(mosquitto_connack_string(rc));
    });
    // An id that is not in the set (a QoS 0 message, or one from `presence`) is erased without
    // effect.
    mosquitto_publish_callback_set(m, [](mosquitto*, void* objet, int mid) {
        static_cast<Etat*>(objet)->nonacquittes.erase(mid);
    });

    bool ouvert = false; // a socket is open (connected, or waiting for the CONNACK)
    Horloge::time_point depuis{};
    auto attente_ = attentemin;
    bool horsligne = false; // "offline" sent at the end
    int mid_horsligne = -1;
    const auto arrete = [&] {
        std::lock_guard<std::mutex> v(verrou);
        return arret;
    };
    const auto echue = [&] {
        std::lock_guard<std::mutex> v(verrou);
        return arret && Horloge::now() >= limite;
    };
    for (;;) {
        if (echue()) break;
        if (!ouvert) {
            connecte = false;
            const int rc = mosquitto_connect(m, adresse.hote.c_str(), adresse.port, gardevie);
            if (rc == MOSQ_ERR_SUCCESS) {
                ouvert = true;
                depuis = Horloge::now();
            } else {
                std::unique_lock<std::mutex> v(verrou);
                // Written with `verrou` already held by `v`. For the same reason the wait below
                // spells out its condition: `echue` would lock the mutex a second time.
                if (rc == MOSQ_ERR_TLS) refus = std::string("TLS: ") + mosquitto_strerror(rc);
                auto jusque = Horloge::now() + attente_;
                if (arret) jusque = std::min(jusque, limite);
                signal.wait_until(v, jusque, [&] { return arret && Horloge::now() >= limite; });
                attente_ = std::min<std::chrono::milliseconds>(attente_ * 2, attentemax);
                continue;
            }
        }
        const int sock = mosquitto_socket(m);
        // The 100 ms timeout lets the keep-alive, the CONNACK delay and the stop be checked even
        // when neither descriptor moves.
        pollfd fds[2] = {
            {sock, static_cast<short>(POLLIN | (mosquitto_want_write(m) ? POLLOUT : 0)), 0},
            {reveil, POLLIN, 0}};
        ::poll(fds, 2, 100);
        // One read brings the counter back to zero, however many wake-ups added up; left unread,
        // it would make every later poll return at once.
        if (fds[1].revents & POLLIN) {
            std::uint64_t n;
            [[maybe_unused]] const auto lu = ::read(reveil, &n, sizeof n);
        }
        int rc = MOSQ_ERR_SUCCESS;
        // A hang-up or an error is passed to the read as well, so that libmosquitto reports the
        // loss through `rc`.
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) rc = mosquitto_loop_read(m, 1);
        if (rc == MOSQ_ERR_SUCCESS && mosquitto_want_write(m)) rc = mosquitto_loop_write(m, 1);
        if (rc == MOSQ_ERR_SUCCESS) rc = mosquitto_loop_misc(m);
        // Covers a broker that accepts the TCP connection but never answers the CONNECT.
        if (rc == MOSQ_ERR_SUCCESS && !connecte && Horloge::now() - depuis > reponsemax)
            rc = MOSQ_ERR_CONN_LOST;
        // The pause goes back to 100 ms only here, once the broker has accepted the client; an
        // open socket that is then refused keeps it growing.
        if (rc == MOSQ_ERR_SUCCESS && connecte && republier) {
            republier = false;
            attente_ = attentemin;
            presence(m);
        }
        if (rc == MOSQ_ERR_SUCCESS && connecte && !transmets(m)) rc = MOSQ_ERR_NO_CONN;
        if (rc != MOSQ_ERR_SUCCESS) {
            if (rc == MOSQ_ERR_TLS) { // the broker's certificate was refused, or the handshake
                std::lock_guard<std::mutex> v(verrou);
                refus = std::string("TLS: ") + mosquitto_strerror(rc);
            }
            // Lost: libmosquitto keeps what it holds and sends it again once reconnected.
            connecte = false;
            // The next pass connects again. "offline" will have to be sent again as well, since
            // the new connection starts by publishing "online".
            ouvert = false;
            horsligne = false;
            std::unique_lock<std::mutex> v(verrou);
            auto jusque = Horloge::now() + attente_;
            if (arret) jusque = std::min(jusque, limite);
            signal.wait_until(v, jusque, [&] { return arret && Horloge::now() >= limite; });
            attente_ = std::min<std::chrono::milliseconds>(attente_ * 2, attentemax);
            continue;
        }
        if (connecte && arrete()) {
            bool vide;
            {
                std::lock_guard<std::mutex> v(verrou);
                vide = attente.empty();
            }
            // "offline" goes last: the queue must be empty and everything but "offline" itself
            // acknowledged. `mid_horsligne` starts at -1, which is no message id.
            if (vide && !horsligne &&
                std::none_of(nonacquittes.begin(), nonacquittes.end(),
                             [&](int mid) { return mid != mid_horsligne; })) {
                mosquitto_publish(m, &mid_horsligne, statut.c_str(), 7, "offline", 1, true);
                nonacquittes.insert(mid_horsligne);
                horsligne = true;
            }
            if (horsligne && nonacquittes.empty()) break;
        }
    }
    // "offline" is not one of the caller's messages: when the deadline passes with only its
    // acknowledgement missing, 1 - 1 gives 0 undelivered.
    std::size_t restants = nonacquittes.size();
    if (horsligne && nonacquittes.count(mid_horsligne)) --restants;
    if (ouvert) {
        mosquitto_disconnect(m);
        mosquitto_loop_write(m, 1);
    }
    mosquitto_destroy(m);
    std::lock_guard<std::mutex> v(verrou);
    // The count is stored before `fini`, under the same lock, so `termine` reads it complete.
    nonlivres = attente.size() + restants;
    fini = true;
    signal.notify_all();
}

// The address, the name, the CA file and the eventfd are checked before the thread is created, so
// these failures throw with no thread to stop.
Publieur::Publieur(const Reglagesreseau& reglages) : etat_(std::make_shared<Etat>()) {
    etat_->adresse = lisadresse(reglages.adresse);
    poste_ = reglages.poste.empty() ? posteparnormal() : reglages.poste;
    verifieposte(poste_);
    etat_->poste = poste_;
    etat_->utilisateur = reglages.utilisateur;
    etat_->motdepasse = reglages.motdepasse;
    // O_NONBLOCK keeps a FIFO given as the path from blocking the caller. Only the opening is
    // tested here, not the content.
    if (etat_->adresse.tls && !reglages.fichierac.empty()) {
        // Refused now, with its reason, rather than as a connection that never comes.
        const int fd = ::open(reglages.fichierac.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            const std::string cause = std::generic_category().message(errno);
            throw Erreurcodee<std::invalid_argument>("fichier_lire", {reglages.fichierac, cause},
                                                     "Cannot read file \"" + reglages.fichierac +
                                                         "\": " + cause);
        }
        ::close(fd);
        etat_->fichierac = reglages.fichierac;
    }
    // With a bound of 0, `publie` would find 0 >= 0 and drop every message that is not retained.
    etat_->file = std::max<std::size_t>(reglages.file, 1);
    std::random_device aleas;
    const char chiffres[] = "0123456789abcdef";
    // A broker disconnects a client when another arrives with the same identifier; eight random
    // hexadecimal digits keep two programs under one bench name apart.
    std::string suffixe;
    for (int i = 0; i < 8; ++i)
        suffixe += chiffres[aleas() % 16];
    etat_->identifiant = "tavrilog-" + poste_ + "-" + suffixe;
    etat_->reveil = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (etat_->reveil < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
    // The thread captures its own shared pointer, not `this`, so it can go on after the object is
    // destroyed.
    auto etat = etat_;
    etat_->fil = std::thread([etat] { etat->boucle(); });
}

Publieur::~Publieur() {
    termine(std::chrono::seconds(2));
}

const std::string& Publieur::poste() const {
    return poste_;
}

// With a bound of 10000, 10002 queued messages of which 2 are retained leave 10000 under the
// bound, so the next ordinary one is dropped. After `termine`, messages are ignored and not
// counted in `perdus`.
void Publieur::publie(std::string sujet, std::string charge, int qos, bool retenu) {
    {
        std::lock_guard<std::mutex> v(etat_->verrou);
        if (etat_->arret) return;
        // The descriptions and the presence are few and never dropped; the bound is on the rest.
        if (!retenu && etat_->attente.size() - etat_->horsborne >= etat_->file) {
            ++etat_->perdus;
            return;
        }
        if (retenu) ++etat_->horsborne;
        etat_->attente.push_back({std::move(sujet), std::move(charge), qos, retenu});
    }
    etat_->eveille();
}

void Publieur::publiepoint(const std::string& course, std::string charge) {
    publie(sujetcourse(poste_, course), std::move(charge), 1, false);
}

void Publieur::publielive(std::string charge) {
    publie(sujetlive(poste_), std::move(charge), 0, false);
}

// The lock is released before `publie`, which takes it again. A second run of the same name
// replaces the first in `ouvertes`.
void Publieur::ouvre(const Descriptioncourse& d) {
    {
        std::lock_guard<std::mutex> v(etat_->verrou);
        etat_->ouvertes[d.course] = d;
    }
    publie(sujetinfo(poste_, d.course), chargeinfo(d, perdus()), 1, true);
}

// The run leaves `ouvertes` before its final description is queued. A reconnection that copied the
// open description earlier publishes it before going back to the queue, so the final one still
// comes after it.
void Publieur::ferme(const Descriptioncourse& d) {
    {
        std::lock_guard<std::mutex> v(etat_->verrou);
        etat_->ouvertes.erase(d.course);
    }
    publie(sujetinfo(poste_, d.course), chargeinfo(d, perdus()), 1, true);
}

std::uint64_t Publieur::perdus() const {
    return etat_->perdus.load();
}

std::string Publieur::refus() const {
    std::lock_guard<std::mutex> v(etat_->verrou);
    return etat_->refus;
}

bool Publieur::connecte() const {
    return etat_->connecte.load();
}

std::size_t Publieur::termine(std::chrono::milliseconds delai) {
    Etat& e = *etat_;
    std::unique_lock<std::mutex> v(e.verrou);
    if (e.arret) return 0;
    e.arret = true;
    e.limite = Horloge::now() + delai;
    // The thread can be in either of two waits: `signal` reaches the pause between connections,
    // the eventfd reaches the poll.
    e.signal.notify_all();
    v.unlock();
    e.eveille();
    v.lock();
    // The thread may be stuck in a connection attempt (a name lookup, a TCP connect): past the
    // delay and a margin it is left to end alone, holding its own share of the state.
    const bool fini =
        e.signal.wait_until(v, e.limite + std::chrono::seconds(1), [&] { return e.fini; });
    // Without `fini`, only the queue can be counted: `nonacquittes` still belongs to the running
    // thread.
    const std::size_t nonlivres = fini ? e.nonlivres : e.attente.size();
    v.unlock();
    // `fini` is the thread's last step, so the join is short. A detached thread keeps the state
    // alive through its own pointer.
    if (fini)
        e.fil.join();
    else
        e.fil.detach();
    return nonlivres;
}
