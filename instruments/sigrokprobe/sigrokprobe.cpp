/*
 * sigrokprobe: a driver library serving the analog channels of the instruments libsigrok knows
 * (multimeters, power supplies, scales, thermometers, loggers...).
 *
 * The devices are named by device lines "DRIVER[:KEY=VALUE]...", separated by ";" in the
 * environment variable SIGROKPROBE_DEVICES or one a line in sigrokprobe.conf (the working folder
 * first, then $XDG_CONFIG_HOME/tavrilog/). Without any, libsigrok's demo device is opened.
 *
 * One thread of the library does what libsigrok needs but scans: it initialises the library and
 * runs one acquisition session per device, all in a GLib main context of its own (the program's
 * main thread may own the default one). One session per device, because libsigrok keys a
 * session's event sources by file descriptor and every timer source uses the same one: two
 * devices that poll by timer (two demo devices, two USB multimeters) cannot share a session.
 * Scans run on threads of their own (a silent serial meter's scan waits seconds for an answer),
 * so that they never hold up the samples of the devices already running; the library's thread
 * takes what they found. Each device is on its own: one that is absent is looked for again, one
 * that falls silent or stops is closed and opened again, and neither stops or restarts the others.
 *
 * The entry points never wait for a device: a value answers the latest sample while it is fresh
 * (instrument.h: NaN until the first, once it is older than its channel's bound from its own
 * cadence, and at once when its device stops or closes). Only the first channel list after
 * loading waits, up to 4 s, for the first scans and the first samples (past that it names what
 * was found by then); calibration, which scans again, waits for the scan. The thread is started
 * by the first call and joined (with the scans' threads) when the library is unloaded: no thread
 * and no libsigrok context outlive it.
 */
#include "couture.h"
#include "entrees.h"
#include "instrument.h"

#include <glib.h>
#include <libsigrok/libsigrok.h>

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace sigrokprobe {
std::chrono::milliseconds reessai{5000};
bool (*temoin)(int appareil) = nullptr;
bool (*pendantbalayage)(int ligne) = nullptr;
void (*temoinbalayage)(int ligne) = nullptr;
} // namespace sigrokprobe

namespace {

using instrument::lignesconfiguration;
using instrument::nettoie;
using instrument::nombre;
using instrument::repond;
using instrument::tr;

using Horloge = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto attentebalayage = 4s;  // the first channel list waits this long at most
constexpr auto silence = 5s;          // a device silent this long is closed and opened again
constexpr auto attenteordre = 1s;     // a full scan takes its lines in order this long at most
constexpr uint64_t cadence = 10;      // samples per second where the device takes a rate
constexpr std::size_t lignemax = 120; // a device line as the texts show it, at most

// A text of the configuration as the messages quote it: bounded, so that a long one leaves
// room for the reason.
std::string cite(const std::string& texte) {
    return instrument::coupe(texte, lignemax);
}

struct Voie {
    std::string cle; // device line, its rank among equal lines, device rank and channel name:
                     // keeps its number on rescans
    std::string nom;
    bool present = false;  // its device was found at the last scan
    bool enmarche = false; // its device's session runs
};

struct Etat : instrument::Base {
    void reveille() override {
        std::lock_guard<std::mutex> verrou(m);
        if (contexte) g_main_context_wakeup(contexte);
        cv.notify_all();
    }

    // The first channel list after loading waits for the first scans and samples, bounded:
    // past the bound it names what was found by then.
    void attendvoies(std::unique_lock<std::mutex>& verrou) override {
        cv.wait_until(verrou, debut + attentebalayage,
                      [&] { return (balayages > 0 && prets) || enpanne || arret; });
    }
    std::size_t nombrevoies() const override { return voies.size(); }
    const std::string& nomdevoie(std::size_t voie) const override { return voies[voie].nom; }

    GMainContext* contexte = nullptr; // the thread's, while it runs
    bool rescan = false;              // calibration asked for a new scan
    int balayages = 0;                // full scans completed (every line scanned)
    bool prets = false;               // every line scanned once, every device delivered or failed
    Horloge::time_point debut = Horloge::now();
    std::vector<Voie> voies;
    int nappareils = 0;
    std::vector<std::string> detail; // the parts of the detail
};

// Created by the first call, deleted by the destructor below once the thread is joined. A
// pointer rather than a static object: nothing of it may be destroyed before the join.
std::atomic<Etat*> etat{nullptr};

void travail();

Etat& lance() {
    return instrument::lancefil(etat, travail);
}

} // namespace

instrument::Base& instrument::etatlibrairie() {
    return lance();
}

namespace {

__attribute__((destructor)) void arrete() {
    instrument::arretefil(etat);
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

// A KEY=VALUE setting as libsigrok wants it; null (with the reason in `erreur`) when the key is
// unknown or the value does not fit its type. The variant is owned by the caller.
GVariant* reglage(bool fr, const std::string& cle, const std::string& valeur, uint32_t& clesr,
                  std::string& erreur) {
    const sr_key_info* info = sr_key_info_name_get(SR_KEY_CONFIG, cle.c_str());
    if (!info) {
        erreur = fr ? "réglage « " + cite(cle) + " » inconnu de libsigrok"
                    : "setting \"" + cite(cle) + "\" unknown to libsigrok";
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
        if (instrument::lisnombre(valeur, n)) v = g_variant_new_uint64(n);
        break;
    }
    case SR_T_INT32: {
        int32_t n;
        if (instrument::lisnombre(valeur, n)) v = g_variant_new_int32(n);
        break;
    }
    case SR_T_FLOAT: {
        double x;
        if (instrument::lisnombre(valeur, x)) v = g_variant_new_double(x);
        break;
    }
    default:
        erreur = fr ? "réglage « " + cite(cle) + " » non pris en charge ici"
                    : "setting \"" + cite(cle) + "\" not supported here";
        return nullptr;
    }
    if (!v) {
        erreur = fr ? "valeur « " + cite(valeur) + " » invalide pour « " + cite(cle) + " »"
                    : "value \"" + cite(valeur) + "\" is invalid for \"" + cite(cle) + "\"";
        return nullptr;
    }
    return g_variant_ref_sink(v);
}

// ---- The library's thread -----------------------------------------------------------------

enum class Marche { ferme, enmarche, enarret };

// One device found, with its own session.
struct Appareil {
    std::size_t ligne = 0; // its device line
    int rang = 0;          // its rank in what the line's scan found
    std::string modele;    // its model's name, as its channels are named
    int numero = 0;        // its rank among the devices, in the order of the configuration
    sr_dev_inst* sdi = nullptr;
    std::vector<std::pair<uint32_t, GVariant*>> reglages; // set after opening
    bool cadencefixee = false; // the device line sets the sample rate itself
    sr_session* session = nullptr;
    Marche marche = Marche::ferme;
    bool arretee = false;          // its session reported that it stopped
    bool alivre = false;           // has delivered since the first scan
    Horloge::time_point essai{};   // the last start, or attempt to start
    Horloge::time_point dernier{}; // the last sample
    int echecs = 0;                // starts that failed in a row
    std::unordered_map<const sr_channel*, std::size_t> index; // channel -> number
    std::string description;
    std::vector<float> tampon; // the samples of a packet, as floats
    ~Appareil() {
        for (auto& r : reglages)
            g_variant_unref(r.second);
    }
};

// A device line and what its scan found.
struct Ligne {
    std::string texte;
    std::string pilote;      // its driver's name, the line's first part
    int occurrence = 0;      // equal lines before it
    std::string erreur;      // why nothing was found; empty when something was
    bool reessayer = false;  // nothing found for a reason that may pass (nothing plugged in)
    bool enbalayage = false; // a scan of it is in flight
    bool balayee = false;    // scanned once since the last full scan
    Horloge::time_point essai{};
};

// A scan in flight on a thread of its own: libsigrok's scan of a serial device waits for an
// answer (seconds for a silent meter), and the library's thread, which delivers every device's
// samples, must never wait for it. The thread calls sr_driver_scan only; scans of one driver
// follow one another (a driver keeps its devices in one list), those of two drivers do not wait.
struct Balayage {
    std::size_t ligne = 0;
    sr_dev_driver* pilote = nullptr;
    GSList* options = nullptr; // sr_config*, freed when it ends
    Appareil modele;           // the settings each device takes once opened
    std::string connexion;
    GSList* trouves = nullptr; // what the scan found
    std::atomic<bool> fini{false};
    std::thread fil;
};

struct Travail {
    bool fr = true;
    sr_context* sr = nullptr;
    GMainContext* contexte = nullptr;
    std::set<sr_dev_driver*> initialises;
    std::set<sr_dev_driver*> utilises; // drivers whose devices the next full scan clears
    std::vector<Ligne> lignes;
    std::list<Appareil> appareils; // stable addresses: each session's callbacks hold one
    std::list<std::unique_ptr<Balayage>> encours;                         // scans in flight
    std::map<sr_dev_driver*, std::unique_ptr<std::mutex>> verrouspilotes; // one scan at a time
    bool balayagecomplet = false; // a full scan waits for its lines' first scans
    Horloge::time_point debutbalayage{};
};

sr_dev_driver* pilotenomme(Travail& t, const std::string& nom) {
    sr_dev_driver** liste = sr_driver_list(t.sr);
    for (int i = 0; liste && liste[i]; ++i)
        if (nom == liste[i]->name) return liste[i];
    return nullptr;
}

std::string description(const sr_dev_inst* sdi) {
    std::string d;
    for (const char* s : {sr_dev_inst_vendor_get(sdi), sr_dev_inst_model_get(sdi)})
        if (s && *s) {
            if (!d.empty()) d += ' ';
            d += s;
        }
    if (const char* c = sr_dev_inst_connid_get(sdi); c && *c) {
        d += " (";
        d += c;
        d += ')';
    }
    return d;
}

// Why a port named by conn= cannot serve, before any scan waits on it; empty when it may.
std::string portimpossible(bool fr, const std::string& conn) {
    if (conn.empty() || conn[0] != '/') return {};
    if (access(conn.c_str(), F_OK) != 0)
        return fr ? "le port « " + cite(conn) + " » n'existe pas (appareil débranché ?)"
                  : "the port \"" + cite(conn) + "\" does not exist (device unplugged?)";
    if (access(conn.c_str(), R_OK | W_OK) != 0 && (errno == EACCES || errno == EPERM))
        return fr ? "permission refusée sur « " + cite(conn) +
                        " » : ajoutez-vous au groupe dialout (sudo usermod -aG dialout $USER) "
                        "puis rouvrez votre session"
                  : "permission denied on \"" + cite(conn) +
                        "\": join the dialout group (sudo usermod -aG dialout $USER), then log in "
                        "again";
    return {};
}

// Prepares the scan of a device line on the library's thread: its driver (started once), the
// scan options, and the settings each device takes once opened. Answers false, with the reason
// in `l.erreur`, when there is nothing to scan.
bool preparescan(Travail& t, Ligne& l, Balayage& b) {
    const bool fr = t.fr;
    const std::vector<std::string> parties = instrument::decoupe(l.texte, ':');
    if (sigrokprobe::temoinbalayage)
        sigrokprobe::temoinbalayage(static_cast<int>(&l - t.lignes.data()));
    // The reason of the last scan stays in the description until this one ends.
    std::string erreur;
    sr_dev_driver* pilote = pilotenomme(t, parties[0]);
    if (!pilote)
        erreur = fr ? "pilote « " + cite(parties[0]) + " » inconnu de libsigrok"
                    : "driver \"" + cite(parties[0]) + "\" unknown to libsigrok";
    if (pilote && !t.initialises.count(pilote)) {
        if (sr_driver_init(t.sr, pilote) == SR_OK)
            t.initialises.insert(pilote);
        else
            erreur = fr ? "le pilote « " + cite(parties[0]) + " » ne démarre pas"
                        : "the driver \"" + cite(parties[0]) + "\" does not start";
    }
    b.pilote = pilote;
    if (erreur.empty()) {
        GArray* cles = sr_driver_scan_options_list(pilote);
        for (std::size_t i = 1; i < parties.size() && erreur.empty(); ++i) {
            const std::size_t egal = parties[i].find('=');
            const std::string cle = parties[i].substr(0, egal);
            const std::string valeur = egal == std::string::npos ? "" : parties[i].substr(egal + 1);
            uint32_t clesr = 0;
            GVariant* v = reglage(fr, cle, valeur, clesr, erreur);
            if (!v) break;
            bool debalayage = false;
            for (guint k = 0; cles && k < cles->len; ++k)
                debalayage |= g_array_index(cles, uint32_t, k) == clesr;
            if (clesr == SR_CONF_CONN) b.connexion = valeur;
            if (debalayage) {
                auto* c = g_new0(sr_config, 1);
                c->key = clesr;
                c->data = v;
                b.options = g_slist_append(b.options, c);
            } else {
                b.modele.reglages.emplace_back(clesr, v);
                b.modele.cadencefixee |= clesr == SR_CONF_SAMPLERATE;
            }
        }
        if (cles) g_array_free(cles, TRUE);
    }
    if (erreur.empty()) {
        erreur = portimpossible(fr, b.connexion);
        l.reessayer = !erreur.empty();
    } else {
        l.reessayer = false;
    }
    if (erreur.empty()) return true;
    l.erreur = std::move(erreur);
    return false;
}

// Frees the options of a scan.
void libereoptions(Balayage& b) {
    for (GSList* o = b.options; o; o = o->next) {
        auto* c = static_cast<sr_config*>(o->data);
        g_variant_unref(c->data);
        g_free(c);
    }
    g_slist_free(b.options);
    b.options = nullptr;
}

// Starts the scan of line `i` on its own thread; a line with nothing to scan is done at once.
void lancescan(Travail& t, std::size_t i) {
    Ligne& l = t.lignes[i];
    auto b = std::make_unique<Balayage>();
    b->ligne = i;
    l.essai = Horloge::now();
    if (!preparescan(t, l, *b)) {
        libereoptions(*b);
        l.balayee = true;
        return;
    }
    auto& verrou = t.verrouspilotes[b->pilote];
    if (!verrou) verrou = std::make_unique<std::mutex>();
    Balayage* p = b.get();
    std::mutex* v = verrou.get();
    GMainContext* contexte = t.contexte;
    try {
        p->fil = std::thread([p, v, contexte] {
            {
                std::lock_guard<std::mutex> un(*v);
                if (!sigrokprobe::pendantbalayage ||
                    sigrokprobe::pendantbalayage(static_cast<int>(p->ligne)))
                    p->trouves = sr_driver_scan(p->pilote, p->options);
            }
            p->fini = true;
            g_main_context_wakeup(contexte);
        });
    } catch (...) {
        // No thread to be had: this scan waits on the library's thread, as one at a time did.
        p->trouves = sr_driver_scan(p->pilote, p->options);
        p->fini = true;
    }
    l.enbalayage = true;
    t.encours.push_back(std::move(b));
}

// Ends a finished scan on the library's thread: what it found, or why nothing.
GSList* finitscan(Travail& t, Balayage& b) {
    if (b.fil.joinable()) b.fil.join();
    libereoptions(b);
    Ligne& l = t.lignes[b.ligne];
    l.enbalayage = false;
    l.balayee = true;
    l.essai = Horloge::now();
    t.utilises.insert(b.pilote);
    l.erreur.clear();
    l.reessayer = false;
    if (!b.trouves) {
        l.erreur = b.connexion.empty() ? tr(t.fr, "aucun appareil trouvé", "no device found")
                   : t.fr              ? "rien n'a répondu sur " + cite(b.connexion)
                                       : "nothing answered on " + cite(b.connexion);
        l.reessayer = true;
    }
    GSList* trouves = b.trouves;
    b.trouves = nullptr;
    return trouves;
}

// Waits for every scan in flight (a full scan, the end), dropping what they found.
void attendscans(Travail& t) {
    for (auto& b : t.encours) {
        if (b->fil.joinable()) b->fil.join();
        // What it found is not taken: freed with its driver's devices (libere, sr_dev_clear).
        t.utilises.insert(b->pilote);
        g_slist_free(b->trouves);
        b->trouves = nullptr;
        libereoptions(*b);
        t.lignes[b->ligne].enbalayage = false;
    }
    t.encours.clear();
}

// Numbers the analog channels of a device found: those already known (by key) keep their
// numbers, new ones follow. Two devices of one model are named apart ("UT61E #1 A0") by `rang`,
// their rank in the order of the configuration, when `memes` (the devices of that name) is more
// than one. The caller holds the lock.
void numerote(Etat& e, Appareil& a, const std::string& cle, const std::string& modele, int rang,
              int memes) {
    a.index.clear();
    const std::string prefixe = memes > 1 ? modele + " #" + nombre(rang) : modele;
    for (GSList* c = sr_dev_inst_channels_get(a.sdi); c; c = c->next) {
        auto* canal = static_cast<const sr_channel*>(c->data);
        if (canal->type != SR_CHANNEL_ANALOG || !canal->enabled) continue;
        const std::string k = cle + "/" + canal->name;
        std::size_t n = 0;
        while (n < e.voies.size() && e.voies[n].cle != k)
            ++n;
        if (n == e.voies.size()) e.voies.push_back({k, {}});
        Voie& v = e.voies[n];
        v.nom = prefixe + " " + canal->name;
        v.present = true;
        e.valeurs.efface(n);
        a.index[canal] = n;
    }
}

std::string cledappareil(const Ligne& l, int rang) {
    return l.texte + "@" + nombre(l.occurrence) + "#" + nombre(rang);
}

std::string modelede(const Ligne& l, const sr_dev_inst* sdi) {
    const char* m = sr_dev_inst_model_get(sdi);
    return m && *m ? m : l.pilote;
}

// The places of model `modele` that the lines other than `i` hold, before line `i` (`avant`) and
// in all (`tous`), in the order of the configuration: a line holds one place for each device of
// that model it found, and a line that found nothing yet holds one place when it names the same
// driver as line `i` (its device is most likely of that model). So the device of the first line
// is "#1" whatever order the devices answer in, and one not there yet keeps its place.
void places(const Travail& t, std::size_t i, const std::string& modele, int& avant, int& tous) {
    avant = tous = 0;
    for (std::size_t k = 0; k < t.lignes.size(); ++k) {
        if (k == i) continue;
        int n = 0;
        bool trouve = false;
        for (const Appareil& a : t.appareils)
            if (a.ligne == k) {
                trouve = true;
                n += a.modele == modele;
            }
        if (!trouve && t.lignes[k].pilote == t.lignes[i].pilote) n = 1;
        tous += n;
        if (k < i) avant += n;
    }
}

// Clears the values of a device's channels at once (it stopped, vanished or closes) and marks
// them not running; the caller holds the lock.
void eteint(Etat& e, const Appareil& a) {
    for (const auto& [canal, n] : a.index) {
        e.valeurs.efface(n);
        if (n < e.voies.size()) e.voies[n].enmarche = false;
    }
}

// The parts of the detail, from the lines and the devices; the caller holds the lock.
void decrit(Travail& t, Etat& e) {
    e.detail.assign(1, "libsigrok " + std::string(sr_package_version_string_get()));
    for (std::size_t i = 0; i < t.lignes.size(); ++i) {
        const Ligne& l = t.lignes[i];
        const std::string texte = cite(l.texte);
        if (l.enbalayage && !l.balayee)
            e.detail.push_back(texte + tr(t.fr, " : recherche en cours", " : looking for it"));
        else if (!l.erreur.empty())
            e.detail.push_back(texte + " : " + l.erreur);
        for (const Appareil& a : t.appareils)
            if (a.ligne == i)
                e.detail.push_back(
                    texte + " : " + a.description +
                    (a.marche == Marche::enmarche
                         ? ""
                         : tr(t.fr, " (fermé, rouvert bientôt)", " (closed, opened again soon)")));
    }
    e.nappareils = static_cast<int>(t.appareils.size());
}

void recoitpaquet(const sr_datafeed_packet* paquet, void* donnees) {
    auto& a = *static_cast<Appareil*>(donnees);
    if (sigrokprobe::temoin && !sigrokprobe::temoin(a.numero)) return;
    const auto* analogique = static_cast<const sr_datafeed_analog*>(paquet->payload);
    const guint ncanaux = g_slist_length(analogique->meaning->channels);
    if (ncanaux == 0 || analogique->num_samples == 0) return;
    std::vector<float>& tampon = a.tampon;
    tampon.resize(std::size_t(ncanaux) * analogique->num_samples);
    if (sr_analog_to_float(analogique, tampon.data()) != SR_OK) return;
    const float* dernier = tampon.data() + std::size_t(analogique->num_samples - 1) * ncanaux;
    const auto maintenant = Horloge::now();
    a.dernier = maintenant;
    a.alivre = true;
    Etat& e = *etat.load();
    guint k = 0;
    for (GSList* l = analogique->meaning->channels; l; l = l->next, ++k) {
        const auto i = a.index.find(static_cast<const sr_channel*>(l->data));
        if (i == a.index.end()) continue;
        e.valeurs.publie(i->second, dernier[k], maintenant);
    }
}

// Called by libsigrok, through C: nothing may leave it. A packet that cannot be taken (for want
// of memory) is dropped; its channels fall silent if that goes on.
void recoit(const sr_dev_inst*, const sr_datafeed_packet* paquet, void* donnees) {
    if (paquet->type != SR_DF_ANALOG) return;
    try {
        recoitpaquet(paquet, donnees);
    } catch (...) {
    }
}

void arretee(void* donnees) {
    static_cast<Appareil*>(donnees)->arretee = true;
}

// Opens a device and starts its session in the thread's context; answers whether it runs.
bool demarre(Travail& t, Appareil& a) {
    a.essai = Horloge::now();
    a.arretee = false;
    if (sr_dev_open(a.sdi) != SR_OK) return false;
    for (GSList* c = sr_dev_inst_channels_get(a.sdi); c; c = c->next) {
        auto* canal = static_cast<sr_channel*>(c->data);
        if (canal->type != SR_CHANNEL_ANALOG) sr_dev_channel_enable(canal, FALSE);
    }
    for (auto& r : a.reglages)
        sr_config_set(a.sdi, nullptr, r.first, r.second);
    if (!a.cadencefixee &&
        (sr_dev_config_capabilities_list(a.sdi, nullptr, SR_CONF_SAMPLERATE) & SR_CONF_SET))
        sr_config_set(a.sdi, nullptr, SR_CONF_SAMPLERATE, g_variant_new_uint64(cadence));
    if (sr_session_new(t.sr, &a.session) == SR_OK &&
        sr_session_dev_add(a.session, a.sdi) == SR_OK &&
        sr_session_datafeed_callback_add(a.session, recoit, &a) == SR_OK &&
        sr_session_stopped_callback_set(a.session, arretee, &a) == SR_OK &&
        sr_session_start(a.session) == SR_OK) {
        a.marche = Marche::enmarche;
        a.dernier = {};
        Etat& e = *etat.load();
        std::lock_guard<std::mutex> verrou(e.m);
        for (const auto& [canal, n] : a.index)
            if (n < e.voies.size()) e.voies[n].enmarche = true;
        return true;
    }
    if (a.session) sr_session_destroy(a.session);
    a.session = nullptr;
    sr_dev_close(a.sdi);
    return false;
}

// Once its session stopped: destroys it and closes the device.
void ferme(Appareil& a) {
    {
        Etat& e = *etat.load();
        std::lock_guard<std::mutex> verrou(e.m);
        eteint(e, a);
    }
    if (a.session) sr_session_destroy(a.session);
    a.session = nullptr;
    if (a.sdi) sr_dev_close(a.sdi);
    a.marche = Marche::ferme;
}

// Stops every session and waits (bounded) for them to stop, then closes every device.
void arretetout(Travail& t) {
    for (Appareil& a : t.appareils)
        if (a.marche == Marche::enmarche) {
            a.marche = Marche::enarret;
            {
                Etat& e = *etat.load();
                std::lock_guard<std::mutex> verrou(e.m);
                eteint(e, a);
            }
            sr_session_stop(a.session);
        }
    const auto fin = Horloge::now() + 3s;
    for (;;) {
        bool attente = false;
        for (Appareil& a : t.appareils)
            attente |= a.marche == Marche::enarret && !a.arretee;
        if (!attente || Horloge::now() > fin) break;
        g_main_context_iteration(t.contexte, TRUE);
    }
    for (Appareil& a : t.appareils)
        if (a.marche != Marche::ferme) ferme(a);
}

// Frees what the scans made; every device must be closed.
void libere(Travail& t) {
    t.appareils.clear();
    for (sr_dev_driver* d : t.utilises)
        sr_dev_clear(d);
    t.utilises.clear();
}

// Takes the devices a line's scan found: each gets its channels, its name and its session.
void prends(Travail& t, Etat& e, std::size_t i, GSList* liste, const Appareil& modele) {
    std::map<std::string, int> parmodele, vus; // devices of each model in this line
    for (GSList* l = liste; l; l = l->next)
        parmodele[modelede(t.lignes[i], static_cast<sr_dev_inst*>(l->data))]++;
    std::map<std::string, std::pair<int, int>> placesavant; // before line i, in all
    for (const auto& [m, n] : parmodele) {
        int avant = 0, tous = 0;
        places(t, i, m, avant, tous);
        placesavant[m] = {avant, tous + n};
    }
    int rang = 0;
    for (GSList* l = liste; l; l = l->next, ++rang) {
        auto* sdi = static_cast<sr_dev_inst*>(l->data);
        Appareil& a = t.appareils.emplace_back();
        a.ligne = i;
        a.rang = rang;
        a.numero = static_cast<int>(t.appareils.size()) - 1;
        a.sdi = sdi;
        a.reglages = modele.reglages;
        for (auto& r : a.reglages)
            g_variant_ref(r.second);
        a.cadencefixee = modele.cadencefixee;
        a.description = description(sdi);
        a.modele = modelede(t.lignes[i], sdi);
        const auto [avant, tous] = placesavant[a.modele];
        {
            std::lock_guard<std::mutex> verrou(e.m);
            numerote(e, a, cledappareil(t.lignes[i], rang), a.modele, avant + ++vus[a.modele],
                     tous);
        }
        if (!demarre(t, a)) a.echecs++;
    }
}

// Reads the configuration and starts a scan of every device line; the devices found are taken
// as their scans end (recolte), each on its own.
void balaie(Travail& t, Etat& e) {
    attendscans(t);
    arretetout(t);
    libere(t);
    std::vector<std::string> entrees = lignesappareils();
    if (entrees.empty()) entrees.push_back("demo");
    t.lignes.clear();
    for (const std::string& texte : entrees) {
        Ligne l;
        l.texte = texte;
        l.pilote = instrument::decoupe(texte, ':')[0];
        for (const Ligne& avant : t.lignes)
            l.occurrence += avant.texte == texte;
        t.lignes.push_back(std::move(l));
    }
    {
        std::lock_guard<std::mutex> verrou(e.m);
        for (std::size_t n = 0; n < e.voies.size(); ++n) {
            e.voies[n].present = false;
            e.voies[n].enmarche = false;
            e.valeurs.efface(n);
        }
    }
    t.debutbalayage = Horloge::now();
    for (std::size_t i = 0; i < t.lignes.size(); ++i)
        lancescan(t, i);
    t.balayagecomplet = true;
}

// Takes what the scans that ended found; when the last line of a full scan is scanned, the
// channels of devices gone say so and the scan counts as done.
void recolte(Travail& t, Etat& e) {
    bool change = false;
    // In a full scan, lines are taken in the configuration's order, so that channels are
    // numbered alike from one session to the next; a line whose scan is slow (a silent meter)
    // holds up the lines after it for `attenteordre` at most.
    const bool enordre = t.balayagecomplet && Horloge::now() - t.debutbalayage < attenteordre;
    for (auto i = t.encours.begin(); i != t.encours.end();) {
        Balayage& b = **i;
        bool avant = false; // an earlier line of the full scan is still being scanned
        for (std::size_t k = 0; enordre && k < b.ligne; ++k)
            avant |= !t.lignes[k].balayee;
        if (!b.fini || avant) {
            ++i;
            continue;
        }
        GSList* liste = finitscan(t, b);
        if (liste) prends(t, e, b.ligne, liste, b.modele);
        g_slist_free(liste);
        i = t.encours.erase(i);
        change = true;
    }
    bool toutes = true;
    for (const Ligne& l : t.lignes)
        toutes &= l.balayee;
    std::lock_guard<std::mutex> verrou(e.m);
    if (t.balayagecomplet && toutes) {
        t.balayagecomplet = false;
        for (Voie& v : e.voies)
            if (!v.present && !v.nom.ends_with(" (absent)")) v.nom += " (absent)";
        e.balayages++;
        change = true;
    }
    if (change) {
        decrit(t, e);
        e.cv.notify_all();
    }
}

// What each device needs now, on its own: a silent or stopped one is closed and, a while later,
// opened again; a line that found nothing is scanned again. No other device waits for it.
void entretient(Travail& t, Etat& e) {
    const auto maintenant = Horloge::now();
    bool change = false;
    for (Appareil& a : t.appareils) {
        if (a.marche == Marche::enmarche &&
            (a.arretee || maintenant - std::max(a.essai, a.dernier) > silence)) {
            a.marche = Marche::enarret;
            {
                // Nothing of a device that stopped is answered as live while it closes.
                std::lock_guard<std::mutex> verrou(e.m);
                eteint(e, a);
            }
            sr_session_stop(a.session);
            change = true;
        }
        if (a.marche == Marche::enarret && a.arretee) {
            ferme(a);
            change = true;
        }
        if (a.marche == Marche::ferme && maintenant - a.essai > sigrokprobe::reessai) {
            a.echecs = demarre(t, a) ? 0 : a.echecs + 1;
            change = true;
        }
    }
    for (std::size_t i = 0; i < t.lignes.size(); ++i) {
        Ligne& l = t.lignes[i];
        if (!l.reessayer || l.enbalayage || maintenant - l.essai <= sigrokprobe::reessai) continue;
        lancescan(t, i);
        change = true;
    }
    bool prets = true;
    for (const Ligne& l : t.lignes)
        prets &= l.balayee;
    for (const Appareil& a : t.appareils)
        prets &= a.alivre || a.marche != Marche::enmarche;
    std::lock_guard<std::mutex> verrou(e.m);
    if (change) decrit(t, e);
    if (prets && !e.prets) {
        e.prets = true;
        e.cv.notify_all();
    }
}

gboolean battement(void*) {
    return G_SOURCE_CONTINUE;
}

void travail() {
    Etat& e = *etat.load();
    Travail t;
    t.fr = e.fr;
    t.contexte = g_main_context_new();
    g_main_context_push_thread_default(t.contexte);
    {
        std::lock_guard<std::mutex> verrou(e.m);
        e.contexte = t.contexte;
    }
    // The loop wakes at least this often to look after the devices.
    GSource* minuterie = g_timeout_source_new(100);
    g_source_set_callback(minuterie, battement, nullptr, nullptr);
    g_source_attach(minuterie, t.contexte);
    sr_log_loglevel_set(SR_LOG_ERR);
    const auto fin = [&] {
        g_source_destroy(minuterie);
        g_source_unref(minuterie);
        {
            std::lock_guard<std::mutex> verrou(e.m);
            e.contexte = nullptr;
        }
        g_main_context_pop_thread_default(t.contexte);
        g_main_context_unref(t.contexte);
    };
    if (sr_init(&t.sr) != SR_OK) {
        std::unique_lock<std::mutex> verrou(e.m);
        e.detail.assign(1, tr(t.fr, "libsigrok ne démarre pas", "libsigrok does not start"));
        e.balayages++;
        e.prets = true;
        e.cv.notify_all();
        e.cv.wait(verrou, [&] { return e.arret; });
        verrou.unlock();
        fin();
        return;
    }
    try {
        for (bool balayer = true;;) {
            if (balayer) balaie(t, e);
            recolte(t, e);
            entretient(t, e);
            g_main_context_iteration(t.contexte, TRUE);
            std::lock_guard<std::mutex> verrou(e.m);
            if (e.arret) break;
            balayer = e.rescan;
            e.rescan = false;
        }
    } catch (...) {
        // The barrier of the thread notes the failure; the devices are closed first.
        attendscans(t);
        arretetout(t);
        libere(t);
        sr_exit(t.sr);
        fin();
        throw;
    }
    attendscans(t);
    arretetout(t);
    libere(t);
    sr_exit(t.sr);
    fin();
}

} // namespace

// ---- Entry points (the shared ones call these: entrees.h) ---------------------------------

namespace instrument {

const char* titre() {
    Etat& e = lance();
    std::lock_guard<std::mutex> verrou(e.m);
    if (e.balayages == 0) return repond(e, "sigrok");
    const int n = e.nappareils;
    return repond(e, "sigrok (" + nombre(n) +
                         (e.fr ? (n > 1 ? " appareils)" : " appareil)")
                               : (n == 1 ? " device)" : " devices)")));
}

const char* detail() {
    Etat& e = lance();
    std::lock_guard<std::mutex> verrou(e.m);
    if (e.enpanne)
        return repond(e, e.panne.empty() ? tr(e.fr, "pilote en panne", "driver failed") : e.panne);
    if (e.balayages == 0 && e.voies.empty())
        return repond(e, tr(e.fr, "libsigrok : recherche des appareils en cours",
                            "libsigrok: looking for devices"));
    std::vector<std::string> parties = e.detail;
    // Why each channel of a running device has no value now.
    const auto maintenant = Horloge::now();
    for (std::size_t n = 0; n < e.voies.size(); ++n)
        if (e.voies[n].enmarche)
            if (std::string c = instrument::causevoie(e.fr, e.voies[n].nom, e.valeurs,
                                                      static_cast<int32_t>(n), maintenant);
                !c.empty())
                parties.push_back(std::move(c));
    return repond(e, instrument::joint(parties));
}

// Reads the configuration again and rescans; answers what was found. Devices already found
// keep their channel numbers; channels of devices gone say so in their names.
const char* calibration(const char* argument) {
    (void)argument;
    Etat& e = lance();
    std::unique_lock<std::mutex> verrou(e.m);
    const int avant = e.balayages;
    e.rescan = true;
    verrou.unlock();
    e.reveille();
    verrou.lock();
    e.cv.wait_for(verrou, 30s, [&] { return e.balayages > avant || e.enpanne; });
    if (e.enpanne) return repond(e, e.panne);
    std::vector<std::string> parties = e.detail;
    for (const Voie& v : e.voies)
        if (v.present) parties.push_back(v.nom);
    return repond(e, instrument::joint(parties));
}

} // namespace instrument
