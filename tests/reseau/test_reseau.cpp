// The classroom's network side without a broker: addresses and bench names, the payloads and
// their bounded reader, and a client whose broker is away.
#include "adresse.h"
#include "charge.h"
#include "erreurmessage.h"
#include "lance.h"
#include "publieur.h"

#include <gtest/gtest.h>

#include <cmath>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Turns the outcome of `f` into a string a test can compare: the code of a Messagecode, "?" for
// any other exception, empty when nothing was thrown. Comparing with an expected code therefore
// also fails when the call is wrongly accepted or throws another type.
std::string code(const std::function<void()>& f) {
    try {
        f();
    } catch (const Messagecode& e) {
        return e.code();
    } catch (...) {
        return "?";
    }
    return {};
}

TEST(Adresse, BrokerAddresses) {
    // A null `hote` selects the refusal branch below, so accepted and refused addresses share one
    // table. An address without a port expects 1883 for mqtt and 8883 for mqtts, and an IPv6 host
    // comes back without its brackets.
    const struct {
        const char* url;
        const char* hote; // null: refused with `refus`
        int port;
        const char* refus;
    } cas[] = {
        {"mqtt://127.0.0.1:1884", "127.0.0.1", 1884, ""},
        {"mqtt://broker.classe", "broker.classe", 1883, ""},
        {"mqtt://[::1]:8883", "::1", 8883, ""},
        {"mqtt://h:65535", "h", 65535, ""},
        {"mqtts://h:8884", "h", 8884, ""},
        {"mqtts://h", "h", 8883, ""},
        {"mqtts:/h", nullptr, 0, "reseau_adresse"},
        {"http://h:1883", nullptr, 0, "reseau_adresse"},
        {"mqtt://", nullptr, 0, "reseau_adresse"},
        {"mqtt://h:", nullptr, 0, "reseau_adresse"},
        {"mqtt://h:0", nullptr, 0, "reseau_adresse"},
        {"mqtt://h:65536", nullptr, 0, "reseau_adresse"},
        {"mqtt://h:12x", nullptr, 0, "reseau_adresse"},
        {"mqtt://h/chemin", nullptr, 0, "reseau_adresse"},
        {"mqtt://user@h", nullptr, 0, "reseau_adresse"},
        {"mqtt://[::1", nullptr, 0, "reseau_adresse"},
        {"mqtt://h h", nullptr, 0, "reseau_adresse"},
    };
    for (const auto& c : cas) {
        if (c.hote) {
            const Adressebroker a = lisadresse(c.url);
            EXPECT_EQ(a.hote, c.hote) << c.url;
            EXPECT_EQ(a.port, c.port) << c.url;
            EXPECT_EQ(a.tls, std::string_view(c.url).starts_with("mqtts://")) << c.url;
        } else {
            EXPECT_EQ(code([&] { lisadresse(c.url); }), c.refus) << c.url;
        }
    }
}

TEST(Adresse, BenchNames) {
    for (const char* bon : {"banc-3", "poste 12", "Établi_α", "x", "$a"})
        EXPECT_TRUE(nompostevalable(bon)) << bon;
    // These are std::string because the last one holds a NUL: as a C string "a\0b" would be cut to
    // "a", a valid name. "\xc3" is a UTF-8 sequence cut short, while "\xc2\x85" is well-formed
    // UTF-8 for a control character; both must be refused.
    for (const std::string& mauvais :
         {std::string(), std::string("a/b"), std::string("a+"), std::string("#"), std::string(" a"),
          std::string("a "), std::string("a\tb"), std::string("a\nb"), std::string("\x7f"),
          std::string("\xc3"), std::string("\xc2\x85"), std::string(65, 'a'),
          std::string("a\0b", 3)})
        EXPECT_FALSE(nompostevalable(mauvais)) << mauvais;
    // Pins the length limit from its accepted side: 64 passes, and the list above refuses 65.
    EXPECT_TRUE(nompostevalable(std::string(64, 'a')));
    EXPECT_EQ(code([] { verifieposte("a/b"); }), "reseau_poste");
    EXPECT_TRUE(nompostevalable(posteparnormal()));
    EXPECT_EQ(sujetinfo("b", "r"), "tavrilog/b/run/r/info");
}

// The quote in the first channel and the backslash in the second force the writer to escape.
// Values are matched to these devices by position, so a test passes its values in the order P, S.
const std::vector<Appareilpublie> appareils{{"P", "voie \"0\"", "xp*2"}, {"S", "s\\1", "xs"}};

TEST(Charge, PointsAsValueTextsAndNullForAFault) {
    // 1/3 is written with 15 significant digits and 0.1 stays "0.1". A NaN has no JSON form, so it
    // becomes null with its cause under "fault"; a device whose cause is empty gets no "fault"
    // key.
    EXPECT_EQ(chargepoint(0.1, appareils, {{1.0 / 3, ""}, {NAN, "le pilote \"muet\""}}),
              "{\"t\":0.1,\"devices\":[{\"device\":\"P\",\"channel\":\"voie \\\"0\\\"\","
              "\"expression\":\"xp*2\",\"value\":0.333333333333333},{\"device\":\"S\","
              "\"channel\":\"s\\\\1\",\"expression\":\"xs\",\"value\":null,"
              "\"fault\":\"le pilote \\\"muet\\\"\"}]}");
    // Numbers at their extremes stay valid JSON numbers; a name not in UTF-8 stays valid JSON.
    const std::string s = chargepoint(1e300, {{"P", "\xe9t\xe9", "x"}}, {{-1.5e-7, ""}});
    // One set of counters serves both reads of this test, so the zero total at the end covers the
    // two of them.
    Comptesreception c;
    const auto m = lischarge("tavrilog/b/run/r", s, c);
    ASSERT_TRUE(m) << s;
    EXPECT_EQ(m->t, 1e300);
    EXPECT_EQ(m->voies.at(0).valeur, -1.5e-7);
    // The lone byte 0xE9 is not UTF-8: each one is replaced by U+FFFD (EF BF BD), and the "t"
    // between them survives.
    EXPECT_EQ(m->voies.at(0).voie, "\xef\xbf\xbdt\xef\xbf\xbd");
    // Infinity cannot be written in JSON either: it reads back as NaN and keeps its cause.
    const auto inf =
        lischarge("tavrilog/b/live", chargepoint(0, appareils, {{INFINITY, "x"}, {2, ""}}), c);
    ASSERT_TRUE(inf);
    EXPECT_TRUE(std::isnan(inf->voies.at(0).valeur));
    EXPECT_EQ(inf->voies.at(0).faute, "x");
    EXPECT_EQ(c.total(), 0u);
}

TEST(Charge, DescriptionReadBack) {
    Descriptioncourse d;
    d.course = "20270102T213800Z-1";
    d.debut = "2027-01-02T21:38:00Z";
    d.appareils = appareils;
    d.intervalle = 0.1;
    d.borne = 200;
    d.terminee = true;
    d.points = 200;
    Comptesreception c;
    // The dropped count, 7 here, is not part of the description: it is a separate argument of
    // chargeinfo and comes back as `perdus`.
    const auto m = lischarge(sujetinfo("b", d.course), chargeinfo(d, 7), c);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->genre, Genremessage::info);
    EXPECT_EQ(m->course, d.course);
    EXPECT_TRUE(m->terminee);
    EXPECT_EQ(m->perdus, 7u);
    EXPECT_EQ(m->voies.size(), 2u);
    // The interval has to appear as 0.1, not as the longer digits of its binary value, and the
    // bound and the points as bare numbers.
    EXPECT_NE(chargeinfo(d, 0).find("\"interval\":0.1,\"bound\":200,\"points\":200"),
              std::string::npos);
}

// What a subscriber drops, by cause; nothing of it throws.
TEST(Charge, BoundedReader) {
    const std::string petit = chargepoint(1, {{"P", "v", "x"}}, {{2, ""}});
    std::string grand = petit;
    // Pads with spaces just before the closing brace, where JSON allows them, so the text stays
    // valid and reaches exactly `chargemax` bytes. One more space then fails for its size alone.
    grand.insert(grand.size() - 1, std::string(chargemax - grand.size(), ' '));
    std::vector<Appareilpublie> beaucoup(voiesrecuesmax + 1, {"P", "v", "x"});
    std::vector<Valeurpubliee> valeurs(voiesrecuesmax + 1, {1, ""});
    const std::string trop = chargepoint(1, beaucoup, valeurs);
    // Both vectors shrink together, since values go with devices by position; `assez` then holds
    // exactly the largest accepted number of channels and `trop` one more.
    beaucoup.pop_back();
    valeurs.pop_back();
    const std::string assez = chargepoint(1, beaucoup, valeurs);
    // 60000 bytes are under the size limit, so the nesting itself has to be refused, as malformed,
    // without exhausting the stack.
    const std::string profond = std::string(30000, '[') + std::string(30000, ']');
    // "tavrilog/b/run/" is 15 characters, so the subject is exactly 256 long and its run name 241.
    const std::string sujet256 = "tavrilog/b/run/" + std::string(256 - 15, 'r');
    const struct {
        std::string sujet, charge;
        // A pointer to member names the counter that must move, so the loop can check any cause in
        // the same way.
        std::uint64_t Comptesreception::*cause; // null: read
    } cas[] = {
        {"tavrilog/b/live", petit, nullptr},
        {"tavrilog/b/live", grand, nullptr}, // exactly 64 KiB
        {"tavrilog/b/live", grand + " ", &Comptesreception::tropgros},
        {"tavrilog/b/live", assez, nullptr},
        {"tavrilog/b/live", trop, &Comptesreception::tropdevoies},
        {sujet256, petit, &Comptesreception::sujetlong}, // a run's name over 64 bytes
        {sujet256 + "r", petit, &Comptesreception::sujetlong},
        {"tavrilog/b\x01/live", petit, &Comptesreception::sujetlong},
        {"autre/b/live", petit, &Comptesreception::sujetlong},
        {"tavrilog/b/autre", petit, &Comptesreception::sujetlong},
        {"tavrilog/b/run//info", petit, &Comptesreception::sujetlong},
        {"tavrilog/b/live", "{\"t\":1,\"devices\":[", &Comptesreception::malformes},
        {"tavrilog/b/live", profond, &Comptesreception::malformes},
        {"tavrilog/b/live", "{\"t\":\"1\",\"devices\":[]}", &Comptesreception::malformes},
        {"tavrilog/b/live",
         "{\"t\":1,\"devices\":[{\"device\":\"P\",\"channel\":\"v\",\"expression\":\"x\","
         "\"value\":\"2\"}]}",
         &Comptesreception::malformes},
        {"tavrilog/b/live",
         "{\"t\":1,\"devices\":[{\"device\":\"P\",\"channel\":\"v\\u0007\",\"expression\":\"x\","
         "\"value\":2}]}",
         &Comptesreception::malformes},
        {"tavrilog/b/live", "{\"t\":1,\"devices\":[{\"device\":\"P\"}]}",
         &Comptesreception::malformes},
        {"tavrilog/b/live", std::string("{\"t\":1,\"devices\":[]}\xff"),
         &Comptesreception::malformes},
        {"tavrilog/b/run/r/info", "{\"state\":\"perdu\",\"devices\":[]}",
         &Comptesreception::malformes},
        {"tavrilog/b/run/r/info", "{\"state\":\"ended\",\"dropped\":-1,\"devices\":[]}",
         &Comptesreception::malformes},
        {"tavrilog/b/status", "online", nullptr},
        {"tavrilog/b/status", "ONLINE", &Comptesreception::malformes},
    };
    for (const auto& c : cas) {
        // Fresh counters for each case: a total of 1 together with 1 in the expected counter
        // proves that no other cause was counted.
        Comptesreception comptes;
        const auto m = lischarge(c.sujet, c.charge, comptes);
        EXPECT_EQ(m.has_value(), c.cause == nullptr) << c.sujet << " " << c.charge.substr(0, 80);
        EXPECT_EQ(comptes.total(), c.cause ? 1u : 0u) << c.sujet;
        if (c.cause) {
            EXPECT_EQ(comptes.*c.cause, 1u) << c.sujet << " " << c.charge.substr(0, 80);
        }
    }
}

// Finds a local port on which nothing listens: binding to port 0 lets the kernel choose one,
// getsockname reads which, and closing the socket gives it up. The port is returned in host order,
// ready to be put in an address.
int portferme() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    close(s);
    return ntohs(a.sin_port);
}

// With the broker away, the queue keeps its bound: what does not fit is dropped and counted,
// and the end says what was not delivered. Descriptions are never dropped.
TEST(Publieur, BrokerAwayQueueBoundedAndCounted) {
    Reglagesreseau r;
    r.adresse = "mqtt://127.0.0.1:" + std::to_string(portferme());
    r.poste = "banc";
    // The bound counts points: of the 250 below, 100 stay queued and 150 are dropped, although the
    // opening description is already waiting.
    r.file = 100;
    Publieur p(r);
    EXPECT_EQ(p.poste(), "banc");
    Descriptioncourse d;
    d.course = "c";
    p.ouvre(d);
    for (int i = 0; i < 250; ++i)
        p.publiepoint("c", "{}");
    EXPECT_EQ(p.perdus(), 150u);
    p.ferme(d);
    // The closing description arrives on a full queue and is still accepted, so the dropped count
    // does not move.
    EXPECT_EQ(p.perdus(), 150u);
    EXPECT_FALSE(p.connecte());
    // 102 undelivered messages: the 100 queued points and the two descriptions, opening and
    // closing. The 150 dropped points are not counted again, and a second call has nothing left to
    // report.
    EXPECT_EQ(p.termine(std::chrono::milliseconds(300)), 102u);
    EXPECT_EQ(p.termine(std::chrono::milliseconds(300)), 0u);
}

// A broker whose connection attempt hangs (an address that answers nothing) holds only the
// client's thread: queueing returns at once, and the end comes within its delay and a margin,
// the stuck thread left to end by itself.
TEST(Publieur, AHangingConnectionHoldsOnlyItsThread) {
    // A listener that never accepts, its backlog filled: the next connection attempt waits.
    const int ecoute = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    ASSERT_EQ(bind(ecoute, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // The smallest backlog, so that a few connections are enough to fill it.
    ASSERT_EQ(listen(ecoute, 0), 0);
    getsockname(ecoute, reinterpret_cast<sockaddr*>(&a), &n);
    std::vector<int> pleins;
    for (int i = 0; i < 3; ++i) {
        // Non-blocking, because once the backlog is full a blocking connect would hold the test
        // itself. The result of connect is not checked: an attempt still in progress is what is
        // wanted here.
        pleins.push_back(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
        connect(pleins.back(), reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    Publieur p({"mqtt://127.0.0.1:" + std::to_string(ntohs(a.sin_port)), "banc", {}, 10, {}});
    // Starts once the client exists, so the limit below covers the queueing and the end. With a
    // bound of 10, the 20 points leave 10 dropped and 10 undelivered.
    const auto debut = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i)
        p.publiepoint("c", "{}");
    EXPECT_EQ(p.perdus(), 10u);
    EXPECT_EQ(p.termine(std::chrono::milliseconds(200)), 10u);
    EXPECT_LT(std::chrono::steady_clock::now() - debut, std::chrono::seconds(5));
    // Closed only after the measurement: they must keep the backlog full while the client tries to
    // connect.
    for (const int s : pleins)
        close(s);
    close(ecoute);
}

TEST(Publieur, RefusesBadSettings) {
    // Bad settings are refused by the constructor itself, before anything is queued: a CA file
    // that cannot be read, then a bench name holding a wildcard.
    EXPECT_EQ(code([] {
                  Publieur p({"mqtts://h", "b", {}, 10, {}, "/nonexistent/ca.pem"});
              }),
              "fichier_lire");
    EXPECT_EQ(code([] { Publieur p({"mqtt://h", "a+b", {}, 10, {}}); }), "reseau_poste");
}

Resultat cli(const std::vector<std::string>& arguments) {
    return lance(TAVRILOG_CLI, arguments);
}

TEST(CliPublish, UsageErrors) {
    // `dans` is a piece of the expected error text. In the first case --cafile is refused although
    // --publish is given, its address being plain mqtt.
    const struct {
        std::vector<std::string> arguments;
        const char* dans;
    } cas[] = {
        {{"record", "--publish", "mqtt://h", "--cafile", "ca.pem"}, "--cafile needs --publish"},
        {{"record", "--publish", "tcp://h"}, "n'est pas une adresse de broker"},
        {{"record", "--publish", "mqtt://h", "--bench", "a/b"}, "n'est pas un nom de poste"},
        {{"record", "--bench", "a"}, "--bench needs --publish"},
        {{"record", "--publish"}, "option '--publish' needs a value"},
    };
    for (const auto& c : cas) {
        const Resultat r = cli(c.arguments);
        // A usage error has its own exit status, 2, and its message goes to the error output; the
        // help below is looked for on the standard output.
        EXPECT_EQ(r.statut, 2) << c.dans;
        EXPECT_NE(r.erreurs.find(c.dans), std::string::npos) << r.erreurs;
    }
    const Resultat aide = cli({"record", "--help"});
    EXPECT_NE(aide.sortie.find("--publish URL [--bench NAME]"), std::string::npos);
}

} // namespace
