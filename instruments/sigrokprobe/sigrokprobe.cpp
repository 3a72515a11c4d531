/*
 * sigrokprobe: a driver library serving the analog channels of the instruments libsigrok knows
 * (multimeters, power supplies, scales, thermometers, loggers...).
 *
 * The devices are named by device lines "DRIVER[:KEY=VALUE]...", separated by ";" in the
 * environment variable SIGROKPROBE_DEVICES or one a line in sigrokprobe.conf (the working folder
 * first, then $XDG_CONFIG_HOME/tavrilog/). Without any, libsigrok's demo device is opened.
 *
 * One thread of the library does everything libsigrok needs: it initialises the library, scans,
 * and runs the acquisition session in a GLib main context of its own (the program's main thread
 * may own the default one). The entry points only read the latest values under a lock, so a
 * value call never waits once the first sample of its channel is in. The thread is started by
 * the first call and joined when the library is unloaded: no thread and no libsigrok context
 * outlive it.
 */
#include "entrees.h"
#include "instrument.h"

#include <glib.h>
#include <libsigrok/libsigrok.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using instrument::lignesconfiguration;
using instrument::nettoie;
using instrument::nombre;
using instrument::repond;

using Horloge = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto attentebalayage = 4s; // the first calls wait this long for the first scan
constexpr auto attentemesure = 1s;   // the first read of a channel waits this long for a sample
constexpr auto silence = 5s;         // a channel silent this long answers NaN
constexpr auto reessai = 5s;         // missing or silent devices are looked for again this often
constexpr uint64_t cadence = 10;     // samples per second where the device takes a rate

struct Voie {
    std::string cle; // device line, device rank and channel name: keeps its number on rescans
    std::string nom;
    double valeur = NAN;
    Horloge::time_point quand{};
    bool recu = false;     // has delivered a sample since its device was opened
    bool present = false;  // its device was found at the last scan
    bool attendue = false; // a read already waited for its first sample
};

struct Etat : instrument::Base {
    bool rescan = false; // calibration asked for a new scan
    int balayages = 0;   // scans completed
    Horloge::time_point debut = Horloge::now();
    std::vector<Voie> voies;
    int nappareils = 0;
    std::string detail;
};

// Created by the first call, deleted by the destructor below once the thread is joined. A
// pointer rather than a static object: nothing of it may be destroyed before the join.
Etat* etat = nullptr;

void travail();

Etat& lance() {
    return instrument::lancefil(etat, travail);
}

__attribute__((destructor)) void arrete() {
    instrument::arretefil(etat);
}

// Waits (bounded) for the first scan; the caller holds the lock.
void attendbalayage(Etat& e, std::unique_lock<std::mutex>& verrou) {
    e.cv.wait_until(verrou, e.debut + attentebalayage, [&] { return e.balayages > 0; });
}

// ---- Configuration ------------------------------------------------------------------------

// The device lines, in the order the configuration names them.
std::vector<std::string> lignesappareils() {
    std::vector<std::string> appareils;
    if (const char* env = std::getenv("SIGROKPROBE_DEVICES")) {
        std::string reste = env;
        for (std::size_t p; !reste.empty();) {
            p = reste.find(';');
            const std::string s = nettoie(reste.substr(0, p));
            if (!s.empty()) appareils.push_back(s);
            reste = p == std::string::npos ? "" : reste.substr(p + 1);
        }
        return appareils;
    }
    std::vector<std::string> lignes;
    lignesconfiguration("sigrokprobe.conf", lignes);
    for (const std::string& ligne : lignes)
        if (!ligne.empty() && ligne[0] != '#') appareils.push_back(ligne);
    return appareils;
}

std::vector<std::string> decoupe(const std::string& s, char separateur) {
    std::vector<std::string> parties;
    std::size_t debut = 0;
    for (std::size_t p; (p = s.find(separateur, debut)) != std::string::npos; debut = p + 1)
        parties.push_back(s.substr(debut, p - debut));
    parties.push_back(s.substr(debut));
    return parties;
}

template <class T> bool lisnombre(const std::string& texte, T& valeur) {
    const char* fin = texte.data() + texte.size();
    const auto r = std::from_chars(texte.data(), fin, valeur);
    return r.ec == std::errc() && r.ptr == fin;
}

// A KEY=VALUE setting as libsigrok wants it; null (with the reason in `erreur`) when the key is
// unknown or the value does not fit its type. The variant is owned by the caller.
GVariant* reglage(const std::string& cle, const std::string& valeur, uint32_t& clesr,
                  std::string& erreur) {
    const sr_key_info* info = sr_key_info_name_get(SR_KEY_CONFIG, cle.c_str());
    if (!info) {
        erreur = "réglage « " + cle + " » inconnu de libsigrok";
        return nullptr;
    }
    clesr = info->key;
    GVariant* v = nullptr;
    switch (info->datatype) {
    case SR_T_STRING:
        v = g_variant_new_string(valeur.c_str());
        break;
    case SR_T_BOOL:
        v = g_variant_new_boolean(sr_parse_boolstring(valeur.c_str()));
        break;
    case SR_T_UINT64: {
        uint64_t n;
        if (lisnombre(valeur, n)) v = g_variant_new_uint64(n);
        break;
    }
    case SR_T_INT32: {
        int32_t n;
        if (lisnombre(valeur, n)) v = g_variant_new_int32(n);
        break;
    }
    case SR_T_FLOAT: {
        double x;
        if (lisnombre(valeur, x)) v = g_variant_new_double(x);
        break;
    }
    default:
        erreur = "réglage « " + cle + " » non pris en charge ici";
        return nullptr;
    }
    if (!v) {
        erreur = "valeur « " + valeur + " » invalide pour « " + cle + " »";
        return nullptr;
    }
    return g_variant_ref_sink(v);
}

// ---- The library's thread -----------------------------------------------------------------

struct Appareil {
    sr_dev_inst* sdi;
    std::vector<std::pair<uint32_t, GVariant*>> reglages; // set after opening
    bool cadencefixee = false; // the device line sets the sample rate itself
};

struct Travail {
    sr_context* sr = nullptr;
    GMainContext* contexte = nullptr;
    std::set<sr_dev_driver*> initialises;
    std::set<sr_dev_driver*> utilises; // drivers whose device lists the next scan clears
    std::vector<Appareil> appareils;
    bool manquants = false; // a device line found nothing at the last scan
    Horloge::time_point balaye{};
    std::unordered_map<const sr_channel*, std::size_t> index; // channel -> number
    std::vector<float> tampon;
    sr_session* session = nullptr;
    bool arretdemande = false;
};

sr_dev_driver* pilotenomme(Travail& t, const std::string& nom) {
    sr_dev_driver** liste = sr_driver_list(t.sr);
    for (int i = 0; liste && liste[i]; ++i)
        if (nom == liste[i]->name) return liste[i];
    return nullptr;
}

void libere(Travail& t) {
    for (Appareil& a : t.appareils)
        for (auto& r : a.reglages)
            g_variant_unref(r.second);
    t.appareils.clear();
    for (sr_dev_driver* d : t.utilises)
        sr_dev_clear(d);
    t.utilises.clear();
}

std::string description(const sr_dev_inst* sdi) {
    std::string d;
    for (const char* s : {sr_dev_inst_vendor_get(sdi), sr_dev_inst_model_get(sdi)})
        if (s && *s) d += (d.empty() ? "" : " ") + std::string(s);
    if (const char* c = sr_dev_inst_connid_get(sdi); c && *c) d += " (" + std::string(c) + ")";
    return d;
}

// Reads the configuration, scans every device line and numbers the channels found.
void balaie(Travail& t) {
    libere(t);
    std::vector<std::string> entrees = lignesappareils();
    if (entrees.empty()) entrees.push_back("demo");

    std::vector<std::string> lignes;
    std::vector<std::pair<std::string, std::string>> trouves; // key, name
    std::vector<const sr_channel*> canaux;
    t.manquants = false;
    for (const std::string& entree : entrees) {
        const std::vector<std::string> parties = decoupe(entree, ':');
        std::string erreur;
        sr_dev_driver* pilote = pilotenomme(t, parties[0]);
        if (!pilote) erreur = "pilote « " + parties[0] + " » inconnu de libsigrok";
        if (pilote && !t.initialises.count(pilote)) {
            if (sr_driver_init(t.sr, pilote) == SR_OK)
                t.initialises.insert(pilote);
            else
                erreur = "le pilote « " + parties[0] + " » ne démarre pas";
        }
        GSList* options = nullptr;
        Appareil modele{nullptr, {}, false};
        std::string connexion;
        if (erreur.empty()) {
            GArray* cles = sr_driver_scan_options_list(pilote);
            for (std::size_t i = 1; i < parties.size() && erreur.empty(); ++i) {
                const std::size_t egal = parties[i].find('=');
                const std::string cle = parties[i].substr(0, egal);
                const std::string valeur =
                    egal == std::string::npos ? "" : parties[i].substr(egal + 1);
                uint32_t clesr = 0;
                GVariant* v = reglage(cle, valeur, clesr, erreur);
                if (!v) break;
                bool debalayage = false;
                for (guint k = 0; cles && k < cles->len; ++k)
                    debalayage |= g_array_index(cles, uint32_t, k) == clesr;
                if (clesr == SR_CONF_CONN) connexion = valeur;
                if (debalayage) {
                    auto* c = g_new0(sr_config, 1);
                    c->key = clesr;
                    c->data = v;
                    options = g_slist_append(options, c);
                } else {
                    modele.reglages.emplace_back(clesr, v);
                    modele.cadencefixee |= clesr == SR_CONF_SAMPLERATE;
                }
            }
            if (cles) g_array_free(cles, TRUE);
        }
        GSList* liste = erreur.empty() ? sr_driver_scan(pilote, options) : nullptr;
        for (GSList* l = options; l; l = l->next) {
            auto* c = static_cast<sr_config*>(l->data);
            g_variant_unref(c->data);
            g_free(c);
        }
        g_slist_free(options);
        if (pilote && erreur.empty()) t.utilises.insert(pilote);
        if (erreur.empty() && !liste)
            erreur =
                connexion.empty() ? "aucun appareil trouvé" : "rien n'a répondu sur " + connexion;
        if (!erreur.empty()) {
            for (auto& r : modele.reglages)
                g_variant_unref(r.second);
            lignes.push_back(entree + " : " + erreur);
            t.manquants = true;
            continue;
        }
        int rang = 0;
        for (GSList* l = liste; l; l = l->next, ++rang) {
            auto* sdi = static_cast<sr_dev_inst*>(l->data);
            Appareil a = modele;
            a.sdi = sdi;
            for (auto& r : a.reglages)
                g_variant_ref(r.second);
            t.appareils.push_back(a);
            lignes.push_back(entree + " : " + description(sdi));
            const char* m = sr_dev_inst_model_get(sdi);
            const std::string modelenom = m && *m ? m : parties[0];
            for (GSList* c = sr_dev_inst_channels_get(sdi); c; c = c->next) {
                auto* canal = static_cast<const sr_channel*>(c->data);
                if (canal->type != SR_CHANNEL_ANALOG || !canal->enabled) continue;
                trouves.emplace_back(entree + "#" + nombre(rang) + "/" + canal->name,
                                     modelenom + " " + canal->name);
                canaux.push_back(canal);
            }
        }
        for (auto& r : modele.reglages)
            g_variant_unref(r.second);
        g_slist_free(liste);
    }

    // Channels already known keep their numbers; new ones follow them.
    t.index.clear();
    Etat& e = *etat;
    std::lock_guard<std::mutex> verrou(e.m);
    for (Voie& v : e.voies)
        v.present = false;
    for (std::size_t i = 0; i < trouves.size(); ++i) {
        std::size_t n = 0;
        while (n < e.voies.size() && e.voies[n].cle != trouves[i].first)
            ++n;
        if (n == e.voies.size()) e.voies.push_back({trouves[i].first, trouves[i].second});
        e.voies[n].present = true;
        e.voies[n].recu = false;
        t.index[canaux[i]] = n;
    }
    e.nappareils = static_cast<int>(t.appareils.size());
    std::string d = "libsigrok " + std::string(sr_package_version_string_get());
    for (const std::string& l : lignes)
        d += " ; " + l;
    e.detail = d;
    e.balayages++;
    t.balaye = Horloge::now();
    e.cv.notify_all();
}

void recoit(const sr_dev_inst*, const sr_datafeed_packet* paquet, void* donnees) {
    if (paquet->type != SR_DF_ANALOG) return;
    auto& t = *static_cast<Travail*>(donnees);
    const auto* a = static_cast<const sr_datafeed_analog*>(paquet->payload);
    const guint ncanaux = g_slist_length(a->meaning->channels);
    if (ncanaux == 0 || a->num_samples == 0) return;
    t.tampon.resize(std::size_t(ncanaux) * a->num_samples);
    if (sr_analog_to_float(a, t.tampon.data()) != SR_OK) return;
    const float* dernier = t.tampon.data() + std::size_t(a->num_samples - 1) * ncanaux;
    const auto maintenant = Horloge::now();
    Etat& e = *etat;
    {
        std::lock_guard<std::mutex> verrou(e.m);
        guint k = 0;
        for (GSList* l = a->meaning->channels; l; l = l->next, ++k) {
            const auto i = t.index.find(static_cast<const sr_channel*>(l->data));
            if (i == t.index.end()) continue;
            Voie& v = e.voies[i->second];
            v.valeur = dernier[k];
            v.quand = maintenant;
            v.recu = true;
        }
    }
    e.cv.notify_all();
}

// Runs in the session's loop every 100 ms: stops the session when the library is unloaded, a
// rescan is asked for, or a device is missing or silent and it is time to look for it again.
gboolean surveille(void* donnees) {
    auto& t = *static_cast<Travail*>(donnees);
    if (t.arretdemande) return G_SOURCE_CONTINUE;
    Etat& e = *etat;
    const auto maintenant = Horloge::now();
    bool arreter = false;
    {
        std::lock_guard<std::mutex> verrou(e.m);
        arreter = e.arret || e.rescan;
        if (maintenant - t.balaye > reessai) {
            arreter |= t.manquants;
            for (const Voie& v : e.voies)
                arreter |= v.present && (!v.recu || maintenant - v.quand > silence);
        }
    }
    if (arreter) {
        t.arretdemande = true;
        sr_session_stop(t.session);
    }
    return G_SOURCE_CONTINUE;
}

// Opens the devices found and acquires until the session is stopped or ends by itself.
void acquiert(Travail& t) {
    if (sr_session_new(t.sr, &t.session) != SR_OK) return;
    std::vector<sr_dev_inst*> ouverts;
    for (Appareil& a : t.appareils) {
        if (sr_dev_open(a.sdi) != SR_OK) continue;
        ouverts.push_back(a.sdi);
        for (GSList* c = sr_dev_inst_channels_get(a.sdi); c; c = c->next) {
            auto* canal = static_cast<sr_channel*>(c->data);
            if (canal->type != SR_CHANNEL_ANALOG) sr_dev_channel_enable(canal, FALSE);
        }
        for (auto& r : a.reglages)
            sr_config_set(a.sdi, nullptr, r.first, r.second);
        if (!a.cadencefixee &&
            (sr_dev_config_capabilities_list(a.sdi, nullptr, SR_CONF_SAMPLERATE) & SR_CONF_SET))
            sr_config_set(a.sdi, nullptr, SR_CONF_SAMPLERATE, g_variant_new_uint64(cadence));
        sr_session_dev_add(t.session, a.sdi);
    }
    sr_session_datafeed_callback_add(t.session, recoit, &t);
    t.arretdemande = false;
    if (!ouverts.empty() && sr_session_start(t.session) == SR_OK) {
        GSource* minuterie = g_timeout_source_new(100);
        g_source_set_callback(minuterie, surveille, &t, nullptr);
        g_source_attach(minuterie, t.contexte);
        sr_session_run(t.session);
        g_source_destroy(minuterie);
        g_source_unref(minuterie);
    }
    sr_session_destroy(t.session);
    t.session = nullptr;
    for (sr_dev_inst* sdi : ouverts)
        sr_dev_close(sdi);
}

void travail() {
    Etat& e = *etat;
    Travail t;
    t.contexte = g_main_context_new();
    g_main_context_push_thread_default(t.contexte);
    sr_log_loglevel_set(SR_LOG_ERR);
    if (sr_init(&t.sr) != SR_OK) {
        std::unique_lock<std::mutex> verrou(e.m);
        e.detail = "libsigrok ne démarre pas";
        e.balayages++;
        e.cv.notify_all();
        e.cv.wait(verrou, [&] { return e.arret; });
    } else {
        for (;;) {
            {
                std::lock_guard<std::mutex> verrou(e.m);
                if (e.arret) break;
                e.rescan = false;
            }
            balaie(t);
            if (!t.appareils.empty()) acquiert(t);
            // Before looking again (a device went away, or nothing was found), wait a little
            // unless a rescan is asked for or the library is unloaded.
            std::unique_lock<std::mutex> verrou(e.m);
            if (!e.arret && !e.rescan)
                e.cv.wait_for(verrou, t.appareils.empty() ? reessai : 1s,
                              [&] { return e.arret || e.rescan; });
        }
        libere(t);
        sr_exit(t.sr);
    }
    g_main_context_pop_thread_default(t.contexte);
    g_main_context_unref(t.contexte);
}

} // namespace

// ---- Entry points (the shared ones call these: entrees.h) ---------------------------------

namespace instrument {

const char* nomvoie(int32_t voie) {
    Etat& e = lance();
    std::unique_lock<std::mutex> verrou(e.m);
    attendbalayage(e, verrou);
    if (voie < 0 || static_cast<std::size_t>(voie) >= e.voies.size()) return repond(e, "");
    return repond(e, e.voies[voie].nom);
}

double valeur(int32_t voie) {
    Etat& e = lance();
    std::unique_lock<std::mutex> verrou(e.m);
    if (e.balayages == 0) attendbalayage(e, verrou);
    if (voie < 0 || static_cast<std::size_t>(voie) >= e.voies.size()) return NAN;
    if (!e.voies[voie].recu && !e.voies[voie].attendue && e.voies[voie].present) {
        e.voies[voie].attendue = true;
        const std::size_t n = voie;
        e.cv.wait_for(verrou, attentemesure,
                      [&] { return e.voies[n].recu || !e.voies[n].present; });
    }
    const Voie& v = e.voies[voie];
    if (!v.present || v.quand == Horloge::time_point{} || Horloge::now() - v.quand > silence)
        return NAN;
    return v.valeur;
}

const char* titre() {
    Etat& e = lance();
    std::unique_lock<std::mutex> verrou(e.m);
    attendbalayage(e, verrou);
    return repond(e, "sigrok (" + nombre(e.nappareils) +
                         (e.nappareils > 1 ? " appareils)" : " appareil)"));
}

const char* detail() {
    Etat& e = lance();
    std::unique_lock<std::mutex> verrou(e.m);
    attendbalayage(e, verrou);
    return repond(e, e.detail.empty() ? "libsigrok : recherche des appareils en cours" : e.detail);
}

// Reads the configuration again and rescans; answers what was found. Devices already found
// keep their channel numbers.
const char* calibration(const char* argument) {
    (void)argument;
    Etat& e = lance();
    std::unique_lock<std::mutex> verrou(e.m);
    const int avant = e.balayages;
    e.rescan = true;
    e.cv.notify_all();
    e.cv.wait_for(verrou, 30s, [&] { return e.balayages > avant; });
    std::string r = e.detail;
    for (const Voie& v : e.voies)
        if (v.present) r += " ; " + v.nom;
    return repond(e, r);
}

} // namespace instrument
