// sigrokprobe.so on libsigrok's demo device: by dlopen, through the program's own binding, and
// through the built tavrilog-cli; configurations naming no device that answers.
#include "lance.h"
#include "outils.h"
#include "upilotes.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Noms = std::vector<std::string>;

bool contient(const std::string& texte, const std::string& morceau) {
    return texte.find(morceau) != std::string::npos;
}

const Noms demo{"Demo device A0", "Demo device A1", "Demo device A2", "Demo device A3",
                "Demo device A4"};

TEST(Sigrokprobe, ProgramBindsTheDemoDevice) {
    configurationvide();
    setenv("SIGROKPROBE_DEVICES", "demo", 1);
    Tpilote p(Genre::mesure), a(Genre::mesure);
    chargepilote(p, SIGROKPROBE);
    chargepilote(a, SIGROKPROBE);
    ASSERT_NE(p.hpilote, nullptr) << dernierreurchargement();
    EXPECT_EQ(listevoies(p), demo);
    EXPECT_EQ(titrede(p), "sigrok (1 appareil)");
    const std::string detail = detailde(p);
    // The version the library runs with, which is the one it was built against here.
    ASSERT_STRNE(LIBSIGROK_VERSION, "");
    EXPECT_NE(detail.find("libsigrok " LIBSIGROK_VERSION), std::string::npos) << detail;
    EXPECT_NE(detail.find("Demo device"), std::string::npos) << detail;
    EXPECT_TRUE(p.calibrable);

    // Two slots read two channels of the one instrument; values move and stay within ±10.
    p.utilise = a.utilise = true;
    p.numvoie = 1; // a sine
    a.numvoie = 4;
    std::vector<double> vus;
    for (int i = 0; i < 12; ++i) {
        for (double x : {lirex(p), lirex(a)}) {
            EXPECT_FALSE(std::isnan(x));
            EXPECT_LE(std::fabs(x), 10.0) << x;
        }
        vus.push_back(lirex(p));
        std::this_thread::sleep_for(100ms);
    }
    std::sort(vus.begin(), vus.end());
    EXPECT_GT(vus.back() - vus.front(), 0.5) << "the value changes over time";

    // Rescan: the channels keep their numbers, and the answer names them.
    const std::string reponse = calibre(p, "qlsj");
    EXPECT_NE(reponse.find("Demo device A4"), std::string::npos) << reponse;
    EXPECT_EQ(listevoies(p), demo);
    EXPECT_TRUE(attends([&] { return !std::isnan(lirex(p)); }, 2s));
    EXPECT_EQ(nomvoie(p, 5), "");
}

// Loaded and unloaded repeatedly: each load starts a thread and a libsigrok context, each unload
// stops the acquisition, ends the context (and the USB event thread it started) and joins the
// thread. libsigrok itself is kept loaded, as the program's own dependencies would be: its and
// GLib's one-time allocations then stay reachable instead of leaking at each unload.
TEST(Sigrokprobe, LoadsAndUnloadsRepeatedly) {
    configurationvide();
    setenv("SIGROKPROBE_DEVICES", "demo", 1);
    ASSERT_NE(dlopen(LIBSIGROK, RTLD_NOW | RTLD_NODELETE), nullptr) << dlerror();
    const int fils = nombrefils();
    for (int i = 0; i < 5; ++i) {
        void* h = dlopen(SIGROKPROBE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(h, nullptr) << dlerror();
        auto nom = reinterpret_cast<pilote_nom_t>(dlsym(h, "stdnead"));
        auto valeur = reinterpret_cast<pilote_lecture_t>(dlsym(h, "stdead"));
        ASSERT_TRUE(nom && valeur);
        EXPECT_STREQ(nom(0), "Demo device A0");
        if (i % 2 == 0) {
            EXPECT_LE(std::fabs(valeur(0)), 10.0);
        }
        ASSERT_EQ(dlclose(h), 0);
        EXPECT_EQ(nombrefils(), fils) << "no thread outlives the library, load " << i;
    }
}

// The test build of the library (temoin.cpp), loaded and unloaded by each test.
struct Essai {
    Essai() {
        dlopen(LIBSIGROK, RTLD_NOW | RTLD_NODELETE);
        handle = dlopen(SIGROKPROBE_ESSAI, RTLD_NOW | RTLD_LOCAL);
        if (!handle) return;
        nom = reinterpret_cast<pilote_nom_t>(dlsym(handle, "stdnead"));
        valeur = reinterpret_cast<pilote_lecture_t>(dlsym(handle, "stdead"));
        detail = reinterpret_cast<pilote_texte_t>(dlsym(handle, "stddetail"));
        calibration = reinterpret_cast<pilote_calibration_t>(dlsym(handle, "stdcalibration"));
        arrivees = reinterpret_cast<int (*)(int, double*, int)>(dlsym(handle, "essai_arrivees"));
        balayages = reinterpret_cast<int (*)(int)>(dlsym(handle, "essai_balayages"));
    }
    ~Essai() {
        if (handle) dlclose(handle);
    }
    Noms voies() const {
        Noms v;
        for (int i = 0; i < 64; ++i) {
            const std::string n = nom(i);
            if (n.size() < 2) break;
            v.push_back(n);
        }
        return v;
    }
    // The arrival times of the packets of `appareil` (seconds on the steady clock), from `depuis`
    // on.
    std::vector<double> temps(int appareil, double depuis = 0) const {
        std::vector<double> t(100000);
        t.resize(std::min<std::size_t>(t.size(), arrivees(appareil, t.data(), 100000)));
        std::erase_if(t, [depuis](double x) { return x < depuis; });
        return t;
    }
    void* handle = nullptr;
    pilote_nom_t nom = nullptr;
    pilote_lecture_t valeur = nullptr;
    pilote_texte_t detail = nullptr;
    pilote_calibration_t calibration = nullptr;
    int (*arrivees)(int, double*, int) = nullptr;
    int (*balayages)(int) = nullptr;
};

// Two devices of one model: each has its own session (libsigrok's timer sources of two demo
// devices clash in one session) and its own channels, named apart in the configuration's order.
TEST(Sigrokprobe, TwoDemoDevicesEachDeliver) {
    configurationvide();
    setenv("SIGROKPROBE_DEVICES", "demo;demo", 1);
    Essai s;
    ASSERT_NE(s.handle, nullptr) << dlerror();
    Noms attendus;
    for (const char* rang : {"#1", "#2"})
        for (const char* canal : {"A0", "A1", "A2", "A3", "A4"})
            attendus.push_back(std::string("Demo device ") + rang + " " + canal);
    EXPECT_EQ(s.voies(), attendus);
    for (int voie = 0; voie < 10; ++voie)
        EXPECT_TRUE(attends([&] { return !std::isnan(s.valeur(voie)); }, 2s)) << voie;
    EXPECT_TRUE(attends([&] { return s.temps(1).size() >= 10; }, 3s));
    EXPECT_GE(s.temps(0).size(), 10u);
}

// An absent multimeter beside a demo device: it is looked for again and again, and the demo
// device's samples keep arriving meanwhile (its values may hold for several samples by design,
// so arrivals are judged, not values).
TEST(Sigrokprobe, AbsentDeviceNeverStallsAnother) {
    configurationvide();
    setenv("SIGROKPROBE_DEVICES", "demo;uni-t-ut61e:conn=1a86.e008", 1);
    Essai s;
    ASSERT_NE(s.handle, nullptr) << dlerror();
    ASSERT_EQ(s.voies().size(), 5u);
    const int avant = s.balayages(1);
    EXPECT_TRUE(attends([&] { return s.balayages(1) >= avant + 8; }, 10s));
    EXPECT_TRUE(contient(s.detail(), "rien n'a répondu sur 1a86.e008")) << s.detail();
    const std::vector<double> t = s.temps(0);
    ASSERT_GE(t.size(), 10u);
    double ecart = 0;
    for (std::size_t i = 1; i < t.size(); ++i)
        ecart = std::max(ecart, t[i] - t[i - 1]);
    // The demo device sends every 100 ms: a few periods at most between two packets.
    EXPECT_LT(ecart, 0.5) << "largest gap between packets, over " << t.size();
    EXPECT_FALSE(std::isnan(s.valeur(0)));
}

// After a rescan, a device no longer there keeps its channels' numbers; they answer a fault and
// their names say it is absent.
TEST(Sigrokprobe, DeviceGoneAfterRescanAnswersAFault) {
    configurationvide();
    setenv("SIGROKPROBE_DEVICES", "demo;demo", 1);
    Essai s;
    ASSERT_EQ(s.voies().size(), 10u);
    EXPECT_TRUE(attends([&] { return !std::isnan(s.valeur(7)); }, 2s));
    setenv("SIGROKPROBE_DEVICES", "demo", 1);
    const std::string reponse = s.calibration("qlsj");
    EXPECT_TRUE(contient(reponse, "Demo device A4")) << reponse;
    const Noms noms = s.voies();
    ASSERT_EQ(noms.size(), 10u);
    EXPECT_EQ(noms[0], "Demo device A0");
    EXPECT_EQ(noms[7], "Demo device #2 A2 (absent)");
    EXPECT_TRUE(std::isnan(s.valeur(7)));
    EXPECT_TRUE(attends([&] { return !std::isnan(s.valeur(2)); }, 2s));
    EXPECT_TRUE(std::isnan(s.valeur(7)));
}

// Seconds on the steady clock, as the test build records arrivals.
double horloge() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// An environment variable set for one test.
struct Variable {
    Variable(const char* nom, const std::string& valeur) : nom(nom) {
        setenv(nom, valeur.c_str(), 1);
    }
    ~Variable() { unsetenv(nom); }
    const char* nom;
};

// The longest gap between two arrivals of `t`, in seconds.
double plusgrandecart(const std::vector<double>& t) {
    double ecart = 0;
    for (std::size_t i = 1; i < t.size(); ++i)
        ecart = std::max(ecart, t[i] - t[i - 1]);
    return ecart;
}

// Two serial meters plugged in but silent beside the demo device: their scans (held 3 s each,
// as a silent meter's scan waits for its answer) run on threads of their own, so the demo's
// samples keep arriving at its rate, and the first channel list names the demo within its bound.
TEST(Sigrokprobe, SilentMetersNeverStallTheDemo) {
    configurationvide();
    setenv("SIGROKPROBE_DEVICES", "uni-t-ut61e:conn=1a86.e008;demo;uni-t-ut61e:conn=1a86.e009", 1);
    const Variable muettes("ESSAI_LIGNES_MUETTES", "0,2");
    const double depuis = horloge();
    Essai s;
    ASSERT_NE(s.handle, nullptr) << dlerror();
    const auto debut = std::chrono::steady_clock::now();
    EXPECT_EQ(s.voies(), demo);
    EXPECT_LT(std::chrono::steady_clock::now() - debut, 4500ms);
    // Several rounds of the meters' scans (6 s each, one driver scans one line at a time).
    const int avant = s.balayages(2);
    EXPECT_TRUE(attends([&] { return s.balayages(2) >= avant + 2; }, 20s));
    const std::vector<double> t = s.temps(0, depuis);
    ASSERT_GE(t.size(), 50u);
    // The demo sends every 100 ms: a 0.1 s run sees a new sample at every tick after the first.
    EXPECT_LT(plusgrandecart(t), 0.25) << "over " << t.size() << " packets";
    EXPECT_FALSE(std::isnan(s.valeur(1)));
}

// `#1` and `#2` follow the order of the configuration, whatever order the devices answer in:
// here the first line's device is switched on 1 s after the second's.
TEST(Sigrokprobe, RanksFollowTheConfigurationOrder) {
    configurationvide();
    setenv("SIGROKPROBE_DEVICES", "demo;demo", 1);
    char quand[32];
    const auto fin =
        std::to_chars(quand, quand + sizeof quand, horloge() + 1, std::chars_format::fixed, 3);
    const Variable absente("ESSAI_ABSENTE", "0@" + std::string(quand, fin.ptr));
    Essai s;
    ASSERT_NE(s.handle, nullptr) << dlerror();
    EXPECT_EQ(s.voies().size(), 5u);
    ASSERT_TRUE(attends([&] { return s.voies().size() == 10; }, 5s));
    const Noms noms = s.voies();
    // The second line's device answered first: its channels come first, under its rank.
    EXPECT_EQ(noms[0], "Demo device #2 A0");
    EXPECT_EQ(noms[5], "Demo device #1 A0");
    EXPECT_TRUE(attends([&] { return !std::isnan(s.valeur(5)); }, 2s));
}

// A device that vanishes (its packets stop) answers NaN within its freshness bound, with the
// cause in the detail; the other device keeps its values.
TEST(Sigrokprobe, VanishedDeviceIsNaNWithinItsBound) {
    configurationvide();
    setenv("SIGROKPROBE_DEVICES", "demo;demo", 1);
    char quand[32];
    const auto fin =
        std::to_chars(quand, quand + sizeof quand, horloge() + 1.5, std::chars_format::fixed, 3);
    const Variable disparu("ESSAI_DISPARU", "1@" + std::string(quand, fin.ptr));
    Essai s;
    ASSERT_NE(s.handle, nullptr) << dlerror();
    ASSERT_EQ(s.voies().size(), 10u);
    ASSERT_TRUE(attends([&] { return !std::isnan(s.valeur(6)); }, 2s));
    ASSERT_TRUE(attends([&] { return std::isnan(s.valeur(6)); }, 3s));
    const double nan = horloge();
    const std::vector<double> t = s.temps(1);
    ASSERT_FALSE(t.empty());
    // The demo's cadence is 100 ms: its bound is the floor, 0.5 s.
    EXPECT_LT(nan - t.back(), 0.7) << "from its last packet to its first NaN";
    EXPECT_GT(nan - t.back(), 0.4);
    EXPECT_TRUE(contient(s.detail(), "Demo device #2 A1 : pas de valeur depuis ")) << s.detail();
    EXPECT_FALSE(std::isnan(s.valeur(1)));
}

Resultat cli(const std::vector<std::string>& arguments, const std::string& dossier = {}) {
    return lance(TAVRILOG_CLI, arguments, {}, dossier);
}

TEST(SigrokprobeCli, ListsTheDemoDevice) {
    configurationvide();
    setenv("SIGROKPROBE_DEVICES", "demo", 1);
    const Resultat r = cli({"driver", SIGROKPROBE});
    EXPECT_EQ(r.statut, 0) << r.erreurs;
    EXPECT_NE(r.sortie.find("title: sigrok (1 appareil)\n"), std::string::npos) << r.sortie;
    EXPECT_NE(r.sortie.find("analog inputs: 5\n  0 Demo device A0 = "), std::string::npos)
        << r.sortie;
    EXPECT_NE(r.sortie.find("\n  4 Demo device A4 = "), std::string::npos) << r.sortie;
    EXPECT_EQ(r.sortie.find("NAN"), std::string::npos) << r.sortie;
}

TEST(SigrokprobeCli, DevicesThatDoNotAnswer) {
    configurationvide();
    const std::string longue = "/nonexistent/" + std::string(100000, 'x');
    const struct {
        std::string devices;
        std::string raison;
    } cas[] = {
        {"frobnicator", "pilote « frobnicator » inconnu de libsigrok"},
        {"uni-t-ut61e:conn=1a86.e008", "rien n'a répondu sur 1a86.e008"},
        {"demo:frob=1", "réglage « frob » inconnu de libsigrok"},
        {"uni-t-ut61e-ser:conn=/nonexistent/ttyUSB9",
         "le port « /nonexistent/ttyUSB9 » n'existe pas (appareil débranché ?)"},
        // A detail cut at its bound keeps its first reason whole.
        {"uni-t-ut61e-ser:conn=" + longue, "… » n'existe pas (appareil débranché ?)"},
    };
    for (const auto& c : cas) {
        setenv("SIGROKPROBE_DEVICES", c.devices.c_str(), 1);
        const Resultat r = cli({"driver", SIGROKPROBE});
        const std::string quoi = c.devices.substr(0, 60);
        EXPECT_EQ(r.statut, 0) << quoi;
        EXPECT_TRUE(contient(r.sortie, "title: sigrok (0 appareil)\n")) << r.sortie.substr(0, 500);
        EXPECT_TRUE(contient(r.sortie, c.raison)) << r.sortie.substr(0, 500);
        EXPECT_TRUE(contient(r.sortie, "analog inputs: 0\n")) << r.sortie.substr(0, 500);
        const std::size_t detail = r.sortie.find("detail: ");
        EXPECT_LT(r.sortie.find('\n', detail) - detail, 4096u) << quoi;
    }
}

// The configuration file of the working folder names the devices when the environment does not.
TEST(SigrokprobeCli, ConfigurationFileAndRecordedSeries) {
    const std::string dossier = configurationvide();
    unsetenv("SIGROKPROBE_DEVICES");
    std::ofstream(dossier + "/sigrokprobe.conf") << "# the bench\n\ndemo\nfrobnicator\n";
    std::ofstream(dossier + "/essai.cfg")
        << "pilotep=" SIGROKPROBE "\nnumvoiep=1\nchfonctionp=xp\nnbmaxmesures=4\n"
           "intervalle=0.2\n";
    const Resultat r = cli({"record", "essai.cfg"}, dossier);
    EXPECT_EQ(r.statut, 0) << r.erreurs;
    int lignes = 0;
    for (std::size_t debut = 0, fin; (fin = r.sortie.find('\n', debut)) != std::string::npos;
         debut = fin + 1, ++lignes) {
        const std::string ligne = r.sortie.substr(debut, fin - debut);
        const std::string champ = ligne.substr(ligne.rfind('\t') + 1);
        double x = NAN;
        const auto f = std::from_chars(champ.data(), champ.data() + champ.size(), x);
        EXPECT_TRUE(f.ec == std::errc() && std::fabs(x) <= 10) << ligne;
    }
    EXPECT_EQ(lignes, 4) << r.sortie;
    // The same folder through the driver command: the file's second line is reported.
    const Resultat d = cli({"driver", SIGROKPROBE}, dossier);
    EXPECT_NE(d.sortie.find("frobnicator : pilote"), std::string::npos) << d.sortie;
    EXPECT_NE(d.sortie.find("analog inputs: 5\n"), std::string::npos) << d.sortie;
}

} // namespace
