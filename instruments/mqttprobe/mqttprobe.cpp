// mqttprobe.so: the benches' devices seen on an MQTT broker as analog inputs ("banc-3 P"), so
// that one bench records another's value, or a teacher's computer shows any bench.
//
// The broker: `broker=mqtt://host:port` in mqttprobe.conf (the working folder's, else
// $XDG_CONFIG_HOME/tavrilog/ or ~/.config/tavrilog/), else the environment's MQTTPROBE_BROKER,
// else mqtt://127.0.0.1:1883 (mqtts:// is TLS, the broker's certificate checked against
// `fichier_ac=PATH`, else the system's certificates); `fraicheur=SECONDS` (or MQTTPROBE_FRESHNESS)
// sets the freshness bound; each `voie=NAME;TOPIC[;FIELD]` line adds a channel NAME, first in the
// list, whose value is the number FIELD (a dotted path into a JSON object; the payload itself when
// left out) of the messages on TOPIC, from any MQTT publisher. The library's own thread alone
// connects, subscribes to every bench's topics and keeps the latest values; calls from the program
// only read them, at once. Payloads are read by the program's bounded reader (reseau/charge): what
// is over a limit or malformed is dropped and counted in the description.
#include "adresse.h"
#include "charge.h"
#include "instrument.h"
#include "nombres.h"
#include "pilote.h"
#include "voies.h"

#include <mosquitto.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

using Horloge = std::chrono::steady_clock;

using instrument::nettoie;

// The key=value lines of mqttprobe.conf (instrument::lignesconfiguration finds it), '#' starting a
// comment line; the first 1000 lines.
std::vector<std::pair<std::string, std::string>> configuration() {
    std::vector<std::string> lignes;
    std::vector<std::pair<std::string, std::string>> cles;
    if (!instrument::lignesconfiguration("mqttprobe.conf", lignes)) return cles;
    if (lignes.size() > 1000) lignes.resize(1000);
    for (const std::string& ligne : lignes) {
        const std::size_t egal = ligne.find('=');
        if (ligne.empty() || ligne[0] == '#' || egal == std::string::npos) continue;
        cles.emplace_back(nettoie(ligne.substr(0, egal)), nettoie(ligne.substr(egal + 1)));
    }
    return cles;
}

// A channel named by the configuration file.
struct Nommee {
    std::string nom, sujet;
    std::vector<std::string> chemin; // the field's path; empty: the payload is the number
};

// Reads `voie=NAME;TOPIC[;FIELD]`; false for a line that cannot name a channel.
bool litnommee(const std::string& valeur, Nommee& n) {
    std::vector<std::string> parties;
    std::size_t debut = 0;
    for (std::size_t fin; (fin = valeur.find(';', debut)) != std::string::npos; debut = fin + 1)
        parties.push_back(nettoie(valeur.substr(debut, fin - debut)));
    parties.push_back(nettoie(valeur.substr(debut)));
    if (parties.size() < 2 || parties.size() > 3) return false;
    n.nom = parties[0];
    n.sujet = parties[1];
    if (n.nom.size() < 2 || n.nom.size() > 64 || !texteimprimable(n.nom)) return false;
    if (n.sujet.empty() || n.sujet.size() > sujetmax || !texteimprimable(n.sujet) ||
        n.sujet.find_first_of("+#") != std::string::npos)
        return false;
    if (parties.size() == 3 && !parties[2].empty()) {
        const std::string& champ = parties[2];
        std::size_t d = 0;
        for (std::size_t f; (f = champ.find('.', d)) != std::string::npos; d = f + 1)
            n.chemin.push_back(champ.substr(d, f - d));
        n.chemin.push_back(champ.substr(d));
        for (const std::string& c : n.chemin)
            if (c.empty()) return false;
    }
    return true;
}

// The value of a configured channel in a payload: a number, or NaN with why in `faute`.
// Answers false for a payload that is not JSON.
bool valeurnommee(const Nommee& n, std::string_view charge, bool fr, double& valeur,
                  std::string& faute) {
    using json = nlohmann::json;
    valeur = NAN;
    const json tout = json::parse(charge.begin(), charge.end(), nullptr, false);
    if (tout.is_discarded()) {
        faute = fr ? "message illisible (pas du JSON)" : "unreadable message (not JSON)";
        return false;
    }
    const json* j = &tout;
    for (const std::string& c : n.chemin) {
        if (!j->is_object() || !j->contains(c)) {
            faute = (fr ? "pas de champ « " : "no field \"") + c + (fr ? " »" : "\"");
            return true;
        }
        j = &(*j)[c];
    }
    if (j->is_number()) {
        valeur = j->get<double>();
    } else {
        faute = fr ? "le champ n'est pas un nombre" : "the field is not a number";
    }
    return true;
}

struct Etat {
    const bool fr = instrument::francais();
    std::string url = "mqtt://127.0.0.1:1883";
    std::string fichierac; // mqtts://: the CA file, else the system's certificates
    Adressebroker adresse;
    std::string erreuradresse; // the configuration's address could not be read
    Horloge::duration fraicheur{};
    std::vector<Nommee> nommees; // fixed before the thread starts
    std::size_t refusees = 0;    // configuration lines that name no channel

    std::mutex m;
    std::condition_variable cv;
    Voiesmqtt voies{fr};
    Comptesreception rejetes;
    bool connecte = false;
    bool abonne = false;
    Horloge::time_point abonnele{};
    std::string cause; // why it is not connected
    bool arret = false;
    bool fini = false;
    std::string tampon;

    void boucle();
};

Etat* etat = nullptr;
std::once_flag lance;

void Etat::boucle() {
    mosquitto_lib_init();
    mosquitto* client = mosquitto_new(nullptr, true, this);
    if (!client) {
        std::lock_guard<std::mutex> v(m);
        cause = "libmosquitto";
        fini = true;
        cv.notify_all();
        return;
    }
    mosquitto_connect_callback_set(client, [](mosquitto* c, void* objet, int rc) {
        auto* e = static_cast<Etat*>(objet);
        if (rc != 0) return;
        for (const char* filtre : {"tavrilog/+/status", "tavrilog/+/live", "tavrilog/+/run/#"})
            mosquitto_subscribe(c, nullptr, filtre, 1);
        for (const Nommee& n : e->nommees)
            mosquitto_subscribe(c, nullptr, n.sujet.c_str(), 0);
        std::lock_guard<std::mutex> v(e->m);
        e->connecte = true;
        e->cause.clear();
    });
    mosquitto_subscribe_callback_set(client, [](mosquitto*, void* objet, int, int, const int*) {
        auto* e = static_cast<Etat*>(objet);
        std::lock_guard<std::mutex> v(e->m);
        if (!e->abonne) e->abonnele = Horloge::now();
        e->abonne = true;
        e->cv.notify_all();
    });
    mosquitto_message_callback_set(client, [](mosquitto*, void* objet,
                                              const mosquitto_message* message) {
        auto* e = static_cast<Etat*>(objet);
        const std::string_view sujet = message->topic ? message->topic : "";
        const std::string_view charge(static_cast<const char*>(message->payload),
                                      static_cast<std::size_t>(std::max(message->payloadlen, 0)));
        const auto quand = Horloge::now();
        for (const Nommee& n : e->nommees) {
            if (n.sujet != sujet) continue;
            double valeur = NAN;
            std::string faute;
            bool lisible = charge.size() <= chargemax;
            if (lisible)
                lisible = valeurnommee(n, charge, e->fr, valeur, faute);
            else
                faute = e->fr ? "message trop long" : "message too long";
            std::lock_guard<std::mutex> v(e->m);
            e->voies.recoisnommee(n.nom, valeur, faute, quand);
            if (!lisible) ++e->rejetes.malformes;
        }
        if (!sujet.starts_with("tavrilog/")) return;
        // Read outside the lock: value calls never wait for a payload being parsed.
        Comptesreception rejetes;
        const auto lu = lischarge(sujet, charge, rejetes);
        std::lock_guard<std::mutex> v(e->m);
        if (lu) e->voies.recois(*lu, quand);
        e->rejetes.tropgros += rejetes.tropgros;
        e->rejetes.sujetlong += rejetes.sujetlong;
        e->rejetes.tropdevoies += rejetes.tropdevoies;
        e->rejetes.malformes += rejetes.malformes;
    });
    if (adresse.tls && mosquitto_tls_set(client, fichierac.empty() ? nullptr : fichierac.c_str(),
                                         fichierac.empty() ? "/etc/ssl/certs" : nullptr, nullptr,
                                         nullptr, nullptr) != MOSQ_ERR_SUCCESS) {
        // Never a connection in clear to an address that asks for TLS.
        std::lock_guard<std::mutex> v(m);
        cause = std::string("TLS: ") + (fichierac.empty() ? "/etc/ssl/certs" : fichierac);
        fini = true;
        cv.notify_all();
        mosquitto_destroy(client);
        return;
    }
    auto attente = std::chrono::milliseconds(100);
    for (;;) {
        {
            std::lock_guard<std::mutex> v(m);
            if (arret) break;
        }
        int rc = mosquitto_connect(client, adresse.hote.c_str(), adresse.port, 10);
        const int erreur = errno;
        if (rc == MOSQ_ERR_SUCCESS) {
            while (rc == MOSQ_ERR_SUCCESS) {
                {
                    std::lock_guard<std::mutex> v(m);
                    if (arret) break;
                }
                rc = mosquitto_loop(client, 100, 1);
            }
            attente = std::chrono::milliseconds(100);
        }
        std::unique_lock<std::mutex> v(m);
        if (arret) break;
        connecte = false;
        char texte[256] = {};
        cause = rc == MOSQ_ERR_ERRNO ? std::string(strerror_r(erreur, texte, sizeof texte))
                                     : std::string(mosquitto_strerror(rc));
        cv.wait_for(v, attente, [&] { return arret; });
        attente = std::min<std::chrono::milliseconds>(attente * 2, std::chrono::seconds(5));
    }
    mosquitto_disconnect(client);
    mosquitto_destroy(client);
    std::lock_guard<std::mutex> v(m);
    fini = true;
    cv.notify_all();
}

// Stops the thread when the library is unloaded or the program ends; a thread stuck in a
// connection attempt is left to end with the process (the state is never freed).
struct Fin {
    ~Fin() {
        if (!etat) return;
        std::unique_lock<std::mutex> v(etat->m);
        etat->arret = true;
        etat->cv.notify_all();
        etat->cv.wait_for(v, std::chrono::seconds(1), [] { return etat->fini; });
    }
} fin;

Etat& demarre() {
    std::call_once(lance, [] {
        auto* e = new Etat;
        for (const auto& [cle, valeur] : configuration()) {
            if (cle == "broker") e->url = valeur;
            if (cle == "fichier_ac") e->fichierac = valeur;
            if (cle == "voie") {
                Nommee n;
                if (litnommee(valeur, n) && e->nommees.size() < Voiesmqtt::max)
                    e->nommees.push_back(std::move(n));
                else
                    ++e->refusees;
            }
            if (cle == "fraicheur") {
                double s = 0;
                const auto r = std::from_chars(valeur.data(), valeur.data() + valeur.size(), s);
                if (r.ec == std::errc() && s > 0 && s < 1e6)
                    e->fraicheur = std::chrono::duration_cast<Horloge::duration>(
                        std::chrono::duration<double>(s));
            }
        }
        if (const char* b = std::getenv("MQTTPROBE_BROKER"); b && *b) e->url = b;
        if (const char* f = std::getenv("MQTTPROBE_FRESHNESS"); f && *f) {
            double s = 0;
            const auto r = std::from_chars(f, f + std::strlen(f), s);
            if (r.ec == std::errc() && s > 0 && s < 1e6)
                e->fraicheur =
                    std::chrono::duration_cast<Horloge::duration>(std::chrono::duration<double>(s));
        }
        e->voies.fixefraicheur(e->fraicheur);
        for (const Nommee& n : e->nommees)
            e->voies.ajoutenommee(n.nom);
        try {
            e->adresse = lisadresse(e->url);
        } catch (const std::exception& x) {
            e->erreuradresse = x.what();
        }
        etat = e;
        if (e->erreuradresse.empty()) std::thread([e] { e->boucle(); }).detach();
    });
    return *etat;
}

// The first channel list waits for the first scan: the subscription and the retained
// descriptions that follow it, at most 2 s.
void premierscan(Etat& e) {
    std::unique_lock<std::mutex> v(e.m);
    static bool fait = false;
    if (fait) return;
    fait = true;
    if (!e.erreuradresse.empty()) return;
    const auto limite = Horloge::now() + std::chrono::seconds(2);
    e.cv.wait_until(v, limite, [&] { return e.abonne; });
    if (e.abonne)
        e.cv.wait_until(v, std::min(limite, e.abonnele + std::chrono::milliseconds(500)),
                        [] { return false; });
    e.voies.figeordre();
}

} // namespace

extern "C" {

const char* PILOTE_STD nead(int32_t voie) {
    return instrument::abritexte(
        [&] {
            Etat& e = demarre();
            premierscan(e);
            std::lock_guard<std::mutex> v(e.m);
            e.tampon = voie < 0 ? std::string() : e.voies.nom(static_cast<std::size_t>(voie));
            return e.tampon.c_str();
        },
        "");
}
PILOTE_VARIANTES1(nead, const char*, int32_t)

double PILOTE_STD ead(int32_t voie) {
    return instrument::abri(
        [&] {
            Etat& e = demarre();
            std::lock_guard<std::mutex> v(e.m);
            if (!e.connecte || voie < 0) return double(NAN);
            return e.voies.lit(static_cast<std::size_t>(voie), Horloge::now());
        },
        double(NAN));
}
PILOTE_VARIANTES1(ead, double, int32_t)

const char* PILOTE_STD titre() {
    return "MQTT (postes de la classe)";
}
PILOTE_VARIANTES0(titre, const char*)

const char* PILOTE_STD detail() {
    return instrument::abritexte(
        [] {
            Etat& e = demarre();
            std::lock_guard<std::mutex> v(e.m);
            std::string t = "mqttprobe: " + e.url + "\n";
            if (!e.erreuradresse.empty()) {
                t += e.erreuradresse + "\n";
            } else if (!e.connecte) {
                t += (e.fr ? "broker injoignable : " : "broker unreachable: ") +
                     (e.cause.empty() ? std::string(e.fr ? "connexion en cours" : "connecting")
                                      : e.cause) +
                     "\n";
            } else {
                t += e.voies.detail(Horloge::now());
            }
            if (e.refusees > 0)
                t += (e.fr ? "lignes « voie= » refusées dans mqttprobe.conf : "
                           : "\"voie=\" lines refused in mqttprobe.conf: ") +
                     std::to_string(e.refusees) + "\n";
            if (const auto n = e.rejetes.total(); n > 0)
                t += (e.fr ? "messages rejetés : " : "messages dropped: ") + std::to_string(n) +
                     "\n";
            e.tampon = t;
            return e.tampon.c_str();
        },
        "");
}
PILOTE_VARIANTES0(detail, const char*)
}
