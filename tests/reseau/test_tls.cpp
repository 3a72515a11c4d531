// Publishing over TLS (mqtts://) to a mosquitto that shows a self-signed certificate made for the
// test by openssl: the client given that certificate as its CA file connects and its run arrives
// (through the library and through tavrilog-cli record, with --cafile or the preferences'
// fichier_ac); a client given another CA never connects and says why; an unreadable CA file is
// refused at once; mqttprobe.so given fichier_ac= listens over TLS.
#include "broker.h"
#include "charge.h"
#include "dossier.h"
#include "lance.h"
#include "publieur.h"

#include <gtest/gtest.h>
#include <mosquitto.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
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

// A self-signed certificate for 127.0.0.1 (its own CA) in `dossier`: NOM.pem and NOM.key.
bool certificat(const essai::Dossier& dossier, const std::string& nom) {
    const Resultat r = lance(OPENSSL,
                             {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                              "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                              "-keyout", nom + ".key", "-out", nom + ".pem"},
                             {}, dossier.racine().string());
    return r.statut == 0 && std::filesystem::exists(dossier.racine() / (nom + ".pem"));
}

// A subscriber over TLS that keeps the payloads received on `filtre`.
class Abonnetls {
public:
    Abonnetls(int port, const std::string& ca, const std::string& filtre) : filtre_(filtre) {
        m_ = mosquitto_new(nullptr, true, this);
        mosquitto_tls_set(m_, ca.c_str(), nullptr, nullptr, nullptr, nullptr);
        mosquitto_connect_callback_set(m_, [](mosquitto* m, void* o, int rc) {
            if (rc == 0)
                mosquitto_subscribe(m, nullptr, static_cast<Abonnetls*>(o)->filtre_.c_str(), 1);
        });
        mosquitto_message_callback_set(m_, [](mosquitto*, void* o, const mosquitto_message* msg) {
            auto* a = static_cast<Abonnetls*>(o);
            std::lock_guard<std::mutex> v(a->verrou_);
            a->recus_.emplace_back(static_cast<const char*>(msg->payload),
                                   static_cast<std::size_t>(msg->payloadlen));
        });
        mosquitto_connect_async(m_, "127.0.0.1", port, 10);
        mosquitto_loop_start(m_);
    }
    ~Abonnetls() {
        mosquitto_disconnect(m_);
        mosquitto_loop_stop(m_, true);
        mosquitto_destroy(m_);
    }
    bool recu(const std::string& morceau) {
        std::lock_guard<std::mutex> v(verrou_);
        return std::any_of(recus_.begin(), recus_.end(), [&](const std::string& c) {
            return c.find(morceau) != std::string::npos;
        });
    }

private:
    mosquitto* m_;
    std::string filtre_;
    std::mutex verrou_;
    std::vector<std::string> recus_;
};

class Tls : public ::testing::Test {
protected:
    static void SetUpTestSuite() { mosquitto_lib_init(); }
    void SetUp() override {
        ASSERT_TRUE(certificat(certs, "serveur"));
        ASSERT_TRUE(certificat(certs, "autre"));
        broker = std::make_unique<Broker>("allow_anonymous true\ncertfile " +
                                          certs.chemin("serveur.pem") + "\nkeyfile " +
                                          certs.chemin("serveur.key") + "\n");
        ASSERT_TRUE(broker->enmarche()) << broker->journal();
        url = "mqtts://127.0.0.1:" + std::to_string(broker->port());
    }
    essai::Dossier certs{"tavrilog-tls"};
    std::unique_ptr<Broker> broker;
    std::string url;
};

TEST_F(Tls, LibraryConnectsOnlyWithTheBrokersCa) {
    Abonnetls temoin(broker->port(), certs.chemin("serveur.pem"), "tavrilog/banc-tls/run/#");
    Publieur bon({url, "banc-tls", {}, 100, {}, certs.chemin("serveur.pem")});
    Descriptioncourse d;
    d.course = "c";
    d.appareils = {{"P", "voie 0", "xp"}};
    bon.ouvre(d);
    EXPECT_TRUE(avant(10s, [&] { return bon.connecte(); })) << broker->journal();
    bon.publiepoint("c", chargepoint(0.5, d.appareils, {{4.25, ""}}));
    EXPECT_TRUE(avant(10s, [&] { return temoin.recu("4.25"); })) << broker->journal();

    // Another CA: the handshake fails, said as the refusal, and it never connects.
    Publieur faux({url, "banc-faux", {}, 100, {}, certs.chemin("autre.pem")});
    EXPECT_TRUE(avant(10s, [&] { return faux.refus().starts_with("TLS"); })) << faux.refus();
    EXPECT_FALSE(faux.connecte());

    // A CA file that cannot be read is refused before any connection.
    EXPECT_THROW(Publieur({url, "b", {}, 10, {}, certs.chemin("absent.pem")}),
                 std::invalid_argument);
}

TEST_F(Tls, RecordPublishesWithCafileOrThePreferences) {
    essai::Dossier dossier("tavrilog-tls-cli");
    dossier.ecris("essai.cfg",
                  std::string("pilotep=") + FIXTURE_COMPTEUR + "\nnumvoiep=0\nchfonctionp=xp\n");
    Abonnetls temoin(broker->port(), certs.chemin("serveur.pem"), "tavrilog/+/run/+/info");
    const auto record = [&](const std::string& poste, std::vector<std::string> plus) {
        std::vector<std::string> a{"record", "essai.cfg", "--count", "3",       "--interval",
                                   "0.05",   "--publish", url,       "--bench", poste};
        a.insert(a.end(), plus.begin(), plus.end());
        return lance(TAVRILOG_CLI, a, {}, dossier.racine().string());
    };
    // The run's end description (retained, with its 3 points) is what arrives last; banc-a is
    // the only bench that has published yet.
    const std::string fin = "\"points\":3";
    Resultat r = record("banc-a", {"--cafile", certs.chemin("serveur.pem")});
    EXPECT_EQ(r.statut, 0) << r.erreurs;
    EXPECT_TRUE(avant(10s, [&] { return temoin.recu(fin); }));

    // From the preferences file, without --cafile.
    std::filesystem::create_directories(dossier.racine() / "config" / "tavrilog");
    dossier.ecris("config/tavrilog/tavrilog.conf", "fichier_ac=" + certs.chemin("serveur.pem"));
    setenv("XDG_CONFIG_HOME", dossier.chemin("config").c_str(), 1);
    r = record("banc-b", {});
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(r.statut, 0) << r.erreurs;
    Abonnetls apres(broker->port(), certs.chemin("serveur.pem"), "tavrilog/banc-b/run/+/info");
    EXPECT_TRUE(avant(10s, [&] { return apres.recu(fin); }));

    // Another CA: the run is recorded, nothing is handed over, and the progress line says why.
    r = record("banc-c", {"--cafile", certs.chemin("autre.pem"), "--interval", "0.5"});
    EXPECT_EQ(r.statut, 0) << r.erreurs;
    EXPECT_NE(r.erreurs.find("TLS"), std::string::npos) << r.erreurs;

    // --cafile belongs to an mqtts:// address.
    r = lance(TAVRILOG_CLI, {"record", "--publish", "mqtt://h", "--cafile", "x.pem"});
    EXPECT_EQ(r.statut, 2);
    EXPECT_NE(r.erreurs.find("--cafile needs --publish mqtts://"), std::string::npos) << r.erreurs;
}

TEST_F(Tls, MqttprobeListensOverTls) {
    Publieur banc({url, "banc-p", {}, 100, {}, certs.chemin("serveur.pem")});
    Descriptioncourse d;
    d.course = "c";
    d.intervalle = 0.1;
    d.appareils = {{"P", "voie 0", "xp"}};
    banc.ouvre(d);
    ASSERT_TRUE(avant(10s, [&] { return banc.connecte(); }));
    std::atomic<bool> publie{true};
    std::thread course([&] {
        for (int k = 1; publie; ++k) {
            banc.publiepoint("c", chargepoint(k * 0.1, d.appareils, {{7.5, ""}}));
            std::this_thread::sleep_for(100ms);
        }
    });
    essai::Dossier config("tavrilog-tls-probe");
    std::filesystem::create_directories(config.racine() / "tavrilog");
    config.ecris("tavrilog/mqttprobe.conf",
                 "broker=" + url + "\nfichier_ac=" + certs.chemin("serveur.pem") + "\n");
    setenv("XDG_CONFIG_HOME", config.racine().c_str(), 1);
    void* bib = dlopen(MQTTPROBE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(bib) << dlerror();
    const auto nom = reinterpret_cast<const char* (*)(int32_t)>(dlsym(bib, "stdnead"));
    const auto valeur = reinterpret_cast<double (*)(int32_t)>(dlsym(bib, "stdead"));
    ASSERT_TRUE(nom && valeur);
    EXPECT_STREQ(nom(0), "banc-p P");
    EXPECT_TRUE(avant(10s, [&] { return valeur(0) == 7.5; }));
    publie = false;
    course.join();
    unsetenv("XDG_CONFIG_HOME");
}

} // namespace
