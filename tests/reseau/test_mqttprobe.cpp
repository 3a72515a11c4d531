// mqttprobe.so against a real broker: a bench's devices become channels, its values arrive on
// them, a record run takes one as its device, and a value whose bench stopped publishing, or
// whose broker went away, answers NaN with its cause in the description, never the last value.
#include "abonne.h"
#include "broker.h"
#include "dossier.h"
#include "lance.h"
#include "nombres.h"
#include "publieur.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include <dlfcn.h>
#include <stdlib.h>

namespace {

using namespace std::chrono_literals;
using Horloge = std::chrono::steady_clock;

template <class F> bool avant(std::chrono::milliseconds delai, F condition) {
    const auto limite = Horloge::now() + delai;
    while (Horloge::now() < limite) {
        if (condition()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return condition();
}

TEST(Mqttprobe, BenchDevicesAsChannelsWithTheFreshnessRule) {
    Broker broker;
    ASSERT_TRUE(broker.enmarche()) << broker.journal();
    Publieur banc({broker.url(), "banc-7", {}, 10000, {}});
    const std::vector<Appareilpublie> appareils{{"P", "voie 0", "xp"}, {"S", "voie 1", "xs"}};
    Descriptioncourse d;
    d.course = "20270102T213800Z-1";
    d.appareils = appareils;
    d.intervalle = 0.1;
    banc.ouvre(d);
    {
        Abonne temoin(broker.port(), "tavrilog/banc-7/run/+/info");
        ASSERT_TRUE(temoin.attends([](const auto& r) { return !r.empty(); }, 10s));
    }

    // Two channels of any publisher named in the configuration file, and a line that names none.
    essai::Dossier config("tavrilog-mqttprobe-conf");
    std::filesystem::create_directories(config.racine() / "tavrilog");
    config.ecris("tavrilog/mqttprobe.conf",
                 "# channels\nvoie=salle T;capteurs/salle;mesure.temperature\n"
                 "voie = nombre nu ; capteurs/nu\nvoie=mauvaise;capteurs/+\n");
    setenv("XDG_CONFIG_HOME", config.racine().c_str(), 1);
    setenv("MQTTPROBE_BROKER", broker.url().c_str(), 1);
    // English texts: LANGUAGE counts only with a locale that is not C, as gettext reads it.
    setenv("LANGUAGE", "en", 1);
    setenv("LC_ALL", "en_US.UTF-8", 1);
    void* bib = dlopen(MQTTPROBE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(bib) << dlerror();
    using Nom = const char* (*)(int32_t);
    using Valeur = double (*)(int32_t);
    using Texte = const char* (*)();
    const auto nom = reinterpret_cast<Nom>(dlsym(bib, "stdnead"));
    const auto valeur = reinterpret_cast<Valeur>(dlsym(bib, "stdead"));
    const auto detail = reinterpret_cast<Texte>(dlsym(bib, "stddetail"));
    ASSERT_TRUE(nom && valeur && detail);

    // The first channel list: the configuration's, then the devices of the bench's open run (its
    // retained description).
    EXPECT_STREQ(nom(0), "salle T");
    EXPECT_STREQ(nom(1), "nombre nu");
    EXPECT_STREQ(nom(2), "banc-7 P");
    EXPECT_STREQ(nom(3), "banc-7 S");
    EXPECT_STREQ(nom(4), "");
    EXPECT_TRUE(std::isnan(valeur(2))); // nothing received yet
    EXPECT_NE(std::string(detail()).find("\"voie=\" lines refused in mqttprobe.conf: 1"),
              std::string::npos)
        << detail();

    // Any publisher's topics: a field of a JSON object, a bare number, a field that is missing.
    banc.publie("capteurs/salle", "{\"mesure\":{\"temperature\":21.5}}", 0, false);
    banc.publie("capteurs/nu", "3.25", 0, false);
    EXPECT_TRUE(avant(10s, [&] { return valeur(0) == 21.5 && valeur(1) == 3.25; })) << detail();
    banc.publie("capteurs/salle", "{\"mesure\":{\"pression\":1013}}", 0, false);
    EXPECT_TRUE(avant(10s, [&] { return std::isnan(valeur(0)); }));
    EXPECT_NE(std::string(detail()).find("salle T: no field \"temperature\""), std::string::npos)
        << detail();

    // The bench publishes every 0.1 s; S's device has a fault.
    std::mutex verrou;
    std::set<std::string> publies;
    std::atomic<bool> publie{true};
    std::thread course([&] {
        for (int k = 1; publie; ++k) {
            const double v = k / 3.0;
            {
                std::lock_guard<std::mutex> l(verrou);
                publies.insert(textevaleur(v));
            }
            banc.publiepoint(d.course,
                             chargepoint(k * 0.1, appareils, {{v, ""}, {NAN, "sonde débranchée"}}));
            std::this_thread::sleep_for(100ms);
        }
    });
    EXPECT_TRUE(avant(10s, [&] { return std::isfinite(valeur(2)); })) << detail();
    {
        const double v = valeur(2);
        std::lock_guard<std::mutex> l(verrou);
        EXPECT_TRUE(publies.count(textevaleur(v))) << v;
    }
    EXPECT_TRUE(std::isnan(valeur(3)));
    EXPECT_NE(std::string(detail()).find("banc-7 S: sonde débranchée"), std::string::npos)
        << detail();

    // A run of the companion records the bench's P as its principal device.
    essai::Dossier dossier("tavrilog-mqttprobe");
    dossier.ecris("essai.cfg",
                  std::string("pilotep=") + MQTTPROBE + "\nnumvoiep=2\nchfonctionp=xp\n");
    const Resultat r =
        lance(TAVRILOG_CLI,
              {"record", "essai.cfg", "--count", "5", "--interval", "0.2", "--csv", "out.csv"}, {},
              dossier.racine().string());
    EXPECT_EQ(r.statut, 0) << r.erreurs;
    std::size_t lignes = 0;
    for (std::size_t debut = 0, fin; (fin = r.sortie.find('\n', debut)) != std::string::npos;
         debut = fin + 1) {
        const std::string ligne = r.sortie.substr(debut, fin - debut);
        const std::string champ = ligne.substr(ligne.find('\t') + 1);
        std::lock_guard<std::mutex> l(verrou);
        EXPECT_TRUE(publies.count(champ)) << ligne;
        ++lignes;
    }
    EXPECT_EQ(lignes, 5u) << r.sortie << r.erreurs;
    EXPECT_NE(dossier.lis("out.csv").find("banc-7 P"), std::string::npos);

    // The bench stops publishing: NaN within the freshness bound (3 intervals, at least 1 s).
    publie = false;
    course.join();
    ASSERT_TRUE(std::isfinite(valeur(2)));
    const auto arret = Horloge::now();
    EXPECT_TRUE(avant(10s, [&] { return std::isnan(valeur(2)); }));
    EXPECT_LT(Horloge::now() - arret, 3s);
    EXPECT_NE(std::string(detail()).find("the bench stopped publishing"), std::string::npos)
        << detail();

    // It publishes again, then the broker goes away: NaN, and the description says why.
    banc.publiepoint(d.course, chargepoint(99, appareils, {{42, ""}, {1, ""}}));
    EXPECT_TRUE(avant(10s, [&] { return valeur(2) == 42; }));
    broker.arrete();
    EXPECT_TRUE(avant(10s, [&] { return std::isnan(valeur(2)); }));
    EXPECT_NE(std::string(detail()).find("broker unreachable"), std::string::npos) << detail();
    unsetenv("LANGUAGE");
    unsetenv("LC_ALL");
    unsetenv("XDG_CONFIG_HOME");
}

} // namespace
