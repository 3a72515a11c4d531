// serialprobe.so loaded by dlopen and fed by the test through a pseudo-terminal pair, as a board
// would print its readings on a USB serial port.
#include "carte.h"
#include "outils.h"
#include "pilote.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

using essai::Carte;

// The library's entry points, looked up by their "std" names as the program does.
struct Serialprobe {
    explicit Serialprobe(const char* fichier = SERIALPROBE) {
        handle = dlopen(fichier, RTLD_NOW | RTLD_LOCAL);
        if (!handle) return;
        nom = cherche<pilote_nom_t>("stdnead");
        valeur = cherche<pilote_lecture_t>("stdead");
        nomsa = cherche<pilote_nom_t>("stdnsad");
        nomsb = cherche<pilote_nom_t>("stdnsb");
        sortie = cherche<pilote_sortie_t>("stdsad");
        sortiebin = cherche<pilote_sortiebin_t>("stdsb");
        relit = cherche<double (*)(int32_t)>("stdrsad");
        relitbin = cherche<int32_t (*)(int32_t)>("stdrsb");
        titre = cherche<pilote_texte_t>("stdtitre");
        detail = cherche<pilote_texte_t>("stddetail");
        calibration = cherche<pilote_calibration_t>("stdcalibration");
    }
    ~Serialprobe() {
        if (handle) dlclose(handle);
    }
    template <class F> F cherche(const char* n) {
        F f = reinterpret_cast<F>(dlsym(handle, n));
        if (!f) ADD_FAILURE() << n << " is not exported";
        return f;
    }
    std::vector<std::string> voies() const {
        std::vector<std::string> v;
        for (int i = 0; i < 64; ++i) {
            const std::string n = nom(i);
            if (n.size() < 2) break;
            v.push_back(n);
        }
        return v;
    }
    void* handle = nullptr;
    pilote_nom_t nom = nullptr, nomsa = nullptr, nomsb = nullptr;
    pilote_lecture_t valeur = nullptr;
    pilote_sortie_t sortie = nullptr;
    pilote_sortiebin_t sortiebin = nullptr;
    double (*relit)(int32_t) = nullptr;
    int32_t (*relitbin)(int32_t) = nullptr;
    pilote_texte_t titre = nullptr, detail = nullptr;
    pilote_calibration_t calibration = nullptr;
};

using Noms = std::vector<std::string>;

// A board that prints `ligne` again and again, in two writes `coupe` bytes apart, until it is
// destroyed: the port may open or reopen at any point of a line.
class Emetteur {
public:
    Emetteur(const Carte& carte, std::string ligne, std::size_t coupe)
        : fil_([this, &carte, ligne, coupe] {
              while (!fin_) {
                  carte.ecris(std::string_view(ligne).substr(0, coupe));
                  std::this_thread::sleep_for(1ms);
                  carte.ecris(std::string_view(ligne).substr(coupe));
                  std::this_thread::sleep_for(2ms);
              }
          }) {}
    ~Emetteur() {
        fin_ = true;
        fil_.join();
    }

private:
    std::atomic<bool> fin_{false};
    std::thread fil_;
};

bool contient(const std::string& texte, const std::string& morceau) {
    return texte.find(morceau) != std::string::npos;
}

TEST(Serialprobe, ReadsABoardsLinesAndWritesItsOutputs) {
    configurationvide();
    const int fils = nombrefils();
    {
        Carte carte;
        ASSERT_FALSE(carte.port().empty());
        setenv("SERIALPROBE_PORT", carte.port().c_str(), 1);
        setenv("SERIALPROBE_BAUD", "115200", 1);
        Serialprobe s;
        ASSERT_NE(s.handle, nullptr) << dlerror();
        EXPECT_STREQ(s.titre(), "serie");

        // The first line end after the port opens only ends what may be the tail of a line.
        ASSERT_TRUE(carte.ecris("\ntemp:21.5,hum:40\n"));
        EXPECT_EQ(s.voies(), (Noms{"temp", "hum"}));
        EXPECT_EQ(s.valeur(0), 21.5);
        EXPECT_EQ(s.valeur(1), 40);
        EXPECT_TRUE(std::isnan(s.valeur(2)));
        const std::string detail = s.detail();
        EXPECT_NE(detail.find(carte.port()), std::string::npos) << detail;
        EXPECT_NE(detail.find("115200"), std::string::npos) << detail;
        EXPECT_NE(detail.find("ouvert"), std::string::npos) << detail;

        // Labels in another order and a third, unlabelled field: the list grows at its end.
        ASSERT_TRUE(carte.ecris("hum=41;temp=22;3.5\r\n"));
        EXPECT_TRUE(attends([&] { return s.valeur(2) == 3.5; }, 2s));
        EXPECT_EQ(s.voies(), (Noms{"temp", "hum", "valeur 3"}));
        EXPECT_EQ(s.valeur(0), 22);

        // A line in two writes, then garbage and an overlong line between good ones.
        ASSERT_TRUE(carte.ecris("temp:2"));
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(s.valeur(0), 22) << "half a line is not a reading";
        ASSERT_TRUE(carte.ecris("3.5\n"));
        EXPECT_TRUE(attends([&] { return s.valeur(0) == 23.5; }, 2s));
        std::string longue = "temp:99";
        while (longue.size() <= 4096)
            longue += ",1";
        ASSERT_TRUE(
            carte.ecris(std::string("\x01\xff\xfe bonjour\n") + longue + "\ntemp:1 hum:2 3 4\n"));
        EXPECT_TRUE(attends([&] { return s.voies().size() == 4; }, 2s));
        EXPECT_EQ(s.valeur(0), 1) << "the overlong line was dropped, the good one after read";
        EXPECT_EQ(s.valeur(3), 4);
        EXPECT_TRUE(contient(s.detail(), "lignes lues, 2 rejetées")) << s.detail();

        // Outputs: lines the board reads, values read back.
        EXPECT_EQ(s.nomsa(0), std::string("SA0"));
        EXPECT_EQ(s.nomsa(3), std::string("SA3"));
        EXPECT_EQ(s.nomsa(4), std::string(""));
        EXPECT_EQ(s.nomsb(7), std::string("SB7"));
        EXPECT_EQ(s.nomsb(8), std::string(""));
        s.sortie(1, 2.5);
        s.sortie(3, -1e-7);
        s.sortiebin(0, 1);
        s.sortiebin(5, 0);
        EXPECT_EQ(carte.lis("SB5=0\n"), "SA1=2.5\nSA3=-1E-7\nSB0=1\nSB5=0\n");
        EXPECT_EQ(s.relit(1), 2.5);
        EXPECT_EQ(s.relit(3), -1e-7);
        EXPECT_EQ(s.relitbin(0), 1);
        EXPECT_EQ(s.relitbin(5), 0);

        // The board goes away: its channels answer NaN at once, and nothing crashes.
        carte.ferme();
        EXPECT_TRUE(attends([&] { return std::isnan(s.valeur(0)); }, 1s));
        EXPECT_TRUE(std::isnan(s.valeur(3)));
        EXPECT_EQ(s.voies().size(), 4u) << "the list never shrinks";
        EXPECT_TRUE(contient(s.detail(), "s'est fermé")) << s.detail();
        s.sortie(0, 1); // nowhere to write: nothing happens
        EXPECT_EQ(s.relit(0), 1);
    }
    EXPECT_EQ(nombrefils(), fils) << "the reading thread ends with the library";
}

TEST(Serialprobe, CalibrationReopensThePort) {
    configurationvide();
    Carte carte;
    setenv("SERIALPROBE_PORT", carte.port().c_str(), 1);
    unsetenv("SERIALPROBE_BAUD");
    Serialprobe s;
    ASSERT_NE(s.handle, nullptr) << dlerror();
    ASSERT_TRUE(carte.ecris("\nx1:1 x2:2\n"));
    EXPECT_EQ(s.voies(), (Noms{"x1", "x2"}));
    EXPECT_TRUE(contient(s.detail(), " 9600 ")) << s.detail();
    Emetteur carteplus(carte, "x1:5 x2:6 x3:7\n", 4);
    EXPECT_STREQ(s.calibration("qlsj"), "x1 ; x2 ; x3");
}

// Field i of a line is input i, empty or not; a line with ';' reads ',' as its decimal mark.
TEST(Serialprobe, EmptyFieldsKeepPositionsAndSemicolonLinesReadDecimalCommas) {
    configurationvide();
    Carte carte;
    setenv("SERIALPROBE_PORT", carte.port().c_str(), 1);
    Serialprobe s;
    ASSERT_TRUE(carte.ecris("\n1,2,3\n"));
    EXPECT_EQ(s.voies(), (Noms{"valeur 1", "valeur 2", "valeur 3"}));
    ASSERT_TRUE(carte.ecris("4,,5\n"));
    ASSERT_TRUE(attends([&] { return s.valeur(2) != 3; }, 2s));
    EXPECT_EQ(s.valeur(2), 5) << "the third field is the third input";
    EXPECT_EQ(s.valeur(1), 2) << "an empty field keeps the last value";
    EXPECT_EQ(s.valeur(0), 4);
    ASSERT_TRUE(carte.ecris("21,5;40,25\n"));
    ASSERT_TRUE(attends([&] { return s.valeur(0) != 4; }, 2s));
    EXPECT_EQ(s.valeur(0), 21.5);
    EXPECT_EQ(s.valeur(1), 40.25);
    EXPECT_EQ(s.valeur(2), 5);
    EXPECT_EQ(s.voies().size(), 3u);
}

// A tail of a line waiting in the port before it opens ("ere:" of "lumiere:") is no reading.
TEST(Serialprobe, TailOfALineBeforeOpeningMakesNoChannel) {
    configurationvide();
    Carte carte;
    setenv("SERIALPROBE_PORT", carte.port().c_str(), 1);
    ASSERT_TRUE(carte.ecris("ere:13478,temp:21.5\n"));
    Serialprobe s;
    ASSERT_TRUE(carte.ecris("lumiere:1,temp:2\n"));
    EXPECT_EQ(s.voies(), (Noms{"lumiere", "temp"}));
    EXPECT_EQ(s.valeur(1), 2);
    EXPECT_TRUE(contient(s.detail(), "1 lignes lues, 0 rejetées")) << s.detail();
}

// The port reopened again and again while a board prints: no tail of a line gives a channel or
// a value to another input.
TEST(Serialprobe, ReopeningMidLineGivesNoValueToAnotherInput) {
    configurationvide();
    Carte carte;
    setenv("SERIALPROBE_PORT", carte.port().c_str(), 1);
    Serialprobe s;
    Emetteur emetteur(carte, "lumiere:13478,temp:21.5,7\n", 11);
    ASSERT_EQ(s.voies(), (Noms{"lumiere", "temp", "valeur 3"}));
    for (int i = 0; i < 30; ++i) {
        const std::string noms = s.calibration("qlsj");
        ASSERT_EQ(noms, "lumiere ; temp ; valeur 3") << "reopening " << i;
        for (const auto& [voie, attendu] : {std::pair{0, 13478.0}, {1, 21.5}, {2, 7.0}}) {
            const double x = s.valeur(voie);
            EXPECT_TRUE(std::isnan(x) || x == attendu) << voie << " " << x << " reopening " << i;
        }
    }
    EXPECT_TRUE(contient(s.detail(), " 0 rejetées")) << s.detail();
}

// Outputs go to the library's thread: a port that takes nothing (the board does not read) holds
// neither the caller nor the reading, and the last value set is the one written in the end.
TEST(Serialprobe, OutputsThePortDoesNotTakeHoldNothing) {
    configurationvide();
    Carte carte;
    setenv("SERIALPROBE_PORT", carte.port().c_str(), 1);
    Serialprobe s;
    ASSERT_TRUE(carte.ecris("\nv:0\n"));
    ASSERT_EQ(s.voies(), Noms{"v "});
    for (int i = 1; i <= 20000; ++i) {
        s.sortie(0, i);
        if (i % 2000 == 0) {
            // Reading goes on meanwhile.
            ASSERT_TRUE(carte.ecris("v:" + std::to_string(i) + "\n"));
            ASSERT_TRUE(attends([&] { return s.valeur(0) == i; }, 2s)) << i;
        }
    }
    EXPECT_EQ(s.relit(0), 20000);
    const std::string recu = carte.lis("SA0=20000\n", 5s);
    EXPECT_TRUE(recu.ends_with("SA0=20000\n"))
        << recu.substr(recu.size() - std::min<std::size_t>(recu.size(), 200));
}

TEST(Serialprobe, MissingPortAnswersEmptyListAndSaysSo) {
    configurationvide();
    setenv("SERIALPROBE_PORT", "/nonexistent/ttyACM9", 1);
    Serialprobe s;
    ASSERT_NE(s.handle, nullptr) << dlerror();
    EXPECT_EQ(s.voies(), Noms{});
    EXPECT_TRUE(std::isnan(s.valeur(0)));
    const std::string detail = s.detail();
    EXPECT_TRUE(contient(detail, "« /nonexistent/ttyACM9 » n'existe pas")) << detail;
}

// The detail names the cause, in the language of the environment's message locale.
TEST(Serialprobe, DetailNamesTheCauseInTheUsersLanguage) {
    Carte occupee;
    const int prise = open(occupee.port().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(prise, 0);
    ASSERT_EQ(flock(prise, LOCK_EX | LOCK_NB), 0);
    const std::string longue = "/nonexistent/" + std::string(100000, 'x');
    const struct {
        const char* variables; // NAME=VALUE;...
        std::string port;
        std::string attendu;
    } cas[] = {
        {"", "/nonexistent/ttyACM9",
         "port série fermé : le port « /nonexistent/ttyACM9 » n'existe pas"},
        {"", occupee.port(), "est occupé par un autre programme"},
        {"LANG=en_GB.UTF-8", "/nonexistent/ttyACM9",
         "serial port closed: the port \"/nonexistent/ttyACM9\" does not exist"},
        {"LANG=de_DE.UTF-8;LANGUAGE=fr:en", "/x/y", "« /x/y » n'existe pas"},
        {"LANG=fr_FR.UTF-8;LANGUAGE=en", "/x/y", "\"/x/y\" does not exist"},
        {"LC_ALL=C;LANGUAGE=en", "/x/y", "« /x/y » n'existe pas"},
        {"LC_ALL=POSIX", "/x/y", "« /x/y » n'existe pas"},
        {"LANG=en_US.UTF-8;LC_MESSAGES=fr_CA.UTF-8", "/x/y", "« /x/y » n'existe pas"},
        {"LANG=fr_FR.UTF-8;LC_ALL=en_US.UTF-8", "/x/y", "\"/x/y\" does not exist"},
        {"", longue, " n'existe pas (carte débranchée ?)"},
    };
    for (const auto& c : cas) {
        configurationvide();
        for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"})
            unsetenv(v);
        std::string variables = c.variables;
        for (std::size_t debut = 0; debut < variables.size();) {
            std::size_t fin = variables.find(';', debut);
            if (fin == std::string::npos) fin = variables.size();
            const std::string v = variables.substr(debut, fin - debut);
            setenv(v.substr(0, v.find('=')).c_str(), v.substr(v.find('=') + 1).c_str(), 1);
            debut = fin + 1;
        }
        setenv("SERIALPROBE_PORT", c.port.c_str(), 1);
        {
            Serialprobe s;
            EXPECT_EQ(s.voies(), Noms{});
            const std::string detail = s.detail();
            EXPECT_TRUE(contient(detail, c.attendu))
                << c.variables << ": " << detail.substr(0, 300);
            EXPECT_LT(detail.size(), 4096u);
        }
    }
    configurationvide();
    close(prise);
}

// A system that cannot start the library's thread (a seam of a test build of the library, as
// CI runs as root, which thread limits do not hold): faults, never a crash.
TEST(Serialprobe, ThreadThatCannotStartIsAFault) {
    configurationvide();
    Carte carte;
    setenv("SERIALPROBE_PORT", carte.port().c_str(), 1);
    Serialprobe s(SERIALPROBE_SANSFIL);
    ASSERT_NE(s.handle, nullptr) << dlerror();
    EXPECT_TRUE(std::isnan(s.valeur(0)));
    EXPECT_EQ(s.voies(), Noms{});
    EXPECT_TRUE(contient(s.detail(), "le fil du pilote ne démarre pas")) << s.detail();
    EXPECT_EQ(s.sortie(1, 2.5), 2.5);
    EXPECT_EQ(s.relit(1), 2.5);
    EXPECT_TRUE(contient(s.calibration("qlsj"), "ne démarre pas"));
}

// Loaded and unloaded many times in one process: each load starts a reading thread, each
// unload joins it.
TEST(Serialprobe, LoadsAndUnloadsRepeatedly) {
    configurationvide();
    Carte carte;
    setenv("SERIALPROBE_PORT", carte.port().c_str(), 1);
    const int fils = nombrefils();
    for (int i = 0; i < 10; ++i) {
        Serialprobe s;
        ASSERT_NE(s.handle, nullptr) << dlerror();
        ASSERT_TRUE(carte.ecris("\nv:" + std::to_string(i) + "\n"));
        ASSERT_TRUE(attends([&] { return s.valeur(0) == i; }, 2s)) << i;
    }
    EXPECT_EQ(nombrefils(), fils);
}

// Freshness: a value older than its channel's bound (from the channel's own cadence) is NaN,
// never the last number. A fast board that stops is caught within a fraction of a second.
TEST(Serialprobe, FastBoardThatStopsIsNaNWithinItsBound) {
    configurationvide();
    Carte carte;
    setenv("SERIALPROBE_PORT", carte.port().c_str(), 1);
    Serialprobe s;
    ASSERT_TRUE(contient(s.detail(), ", ouvert")) << s.detail(); // the port is open and read
    ASSERT_TRUE(carte.ecris("\n"));
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(carte.ecris("v:" + std::to_string(i) + "\n"));
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(attends([&] { return s.valeur(0) == 29; }, 2s));
    const auto arret = std::chrono::steady_clock::now();
    ASSERT_TRUE(attends([&] { return std::isnan(s.valeur(0)); }, 2s));
    const auto delai = std::chrono::steady_clock::now() - arret;
    // The bound of a 20 ms cadence is its floor, 0.5 s (with the machine's slack).
    EXPECT_LT(delai, 800ms);
    EXPECT_GT(delai, 400ms);
    EXPECT_TRUE(contient(s.detail(), "v  : pas de valeur depuis ")) << s.detail();
}

// A slow board (a line every 2 s) stays live between its lines.
TEST(Serialprobe, SlowBoardStaysLive) {
    configurationvide();
    Carte carte;
    setenv("SERIALPROBE_PORT", carte.port().c_str(), 1);
    Serialprobe s;
    ASSERT_TRUE(carte.ecris("\nv:0\n"));
    ASSERT_TRUE(attends([&] { return s.valeur(0) == 0; }, 2s));
    for (int i = 1; i <= 3; ++i) {
        const auto prochaine = std::chrono::steady_clock::now() + 2s;
        while (std::chrono::steady_clock::now() < prochaine) {
            ASSERT_EQ(s.valeur(0), i - 1) << "line " << i;
            std::this_thread::sleep_for(50ms);
        }
        ASSERT_TRUE(carte.ecris("v:" + std::to_string(i) + "\n"));
        ASSERT_TRUE(attends([&] { return s.valeur(0) == i; }, 1s));
    }
}

// A field "nan" (a failed sensor) is that channel's fault only, with its cause in the detail.
TEST(Serialprobe, NanFieldIsItsChannelsFaultOnly) {
    configurationvide();
    Carte carte;
    setenv("SERIALPROBE_PORT", carte.port().c_str(), 1);
    Serialprobe s;
    ASSERT_TRUE(carte.ecris("\nk1:1 k2:2 k3:3\n"));
    ASSERT_EQ(s.voies(), (Noms{"k1", "k2", "k3"}));
    ASSERT_TRUE(carte.ecris("k1:4,k2:5,k3:nan\n"));
    ASSERT_TRUE(attends([&] { return std::isnan(s.valeur(2)); }, 2s));
    EXPECT_EQ(s.valeur(0), 4);
    EXPECT_EQ(s.valeur(1), 5);
    EXPECT_TRUE(contient(s.detail(), "k3 : le capteur a répondu « nan »")) << s.detail();
    ASSERT_TRUE(carte.ecris("k1:6,k2:7,k3:8\n"));
    ASSERT_TRUE(attends([&] { return s.valeur(2) == 8; }, 2s));
    EXPECT_FALSE(contient(s.detail(), "k3 :")) << s.detail();
}

// A board that goes away and comes back silent (an Arduino after its reset): nothing from
// before the unplug is answered after the port reopens, until the board prints again.
TEST(Serialprobe, NoValueFromBeforeAReopen) {
    const std::string dossier = configurationvide();
    const std::string lien = dossier + "/ttyACM-essai";
    auto premiere = std::make_unique<Carte>();
    std::filesystem::remove(lien);
    std::filesystem::create_symlink(premiere->port(), lien);
    setenv("SERIALPROBE_PORT", lien.c_str(), 1);
    Serialprobe s;
    ASSERT_TRUE(premiere->ecris("\nv:5\n"));
    ASSERT_TRUE(attends([&] { return s.valeur(0) == 5; }, 2s));
    // Unplugged; plugged in again at once, silent.
    premiere.reset();
    Carte seconde;
    std::filesystem::remove(lien);
    std::filesystem::create_symlink(seconde.port(), lien);
    ASSERT_TRUE(attends([&] { return std::isnan(s.valeur(0)); }, 1s));
    // Wait for the reopen (the detail says the port is open), then a while more: never 5.
    ASSERT_TRUE(attends([&] { return contient(s.detail(), ", ouvert"); }, 5s)) << s.detail();
    const auto fin = std::chrono::steady_clock::now() + 1500ms;
    while (std::chrono::steady_clock::now() < fin) {
        ASSERT_TRUE(std::isnan(s.valeur(0)));
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(seconde.ecris("\nv:6\n"));
    EXPECT_TRUE(attends([&] { return s.valeur(0) == 6; }, 2s));
    std::filesystem::remove(lien);
}

} // namespace
