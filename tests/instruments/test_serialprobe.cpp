// serialprobe.so loaded by dlopen and fed by the test through a pseudo-terminal pair, as a board
// would print its readings on a USB serial port.
#include "carte.h"
#include "outils.h"
#include "pilote.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

using essai::Carte;

// The library's entry points, looked up by their "std" names as the program does.
struct Serialprobe {
    Serialprobe() {
        handle = dlopen(SERIALPROBE, RTLD_NOW | RTLD_LOCAL);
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
    pilote_nom_t nom, nomsa, nomsb;
    pilote_lecture_t valeur;
    pilote_sortie_t sortie;
    pilote_sortiebin_t sortiebin;
    double (*relit)(int32_t);
    int32_t (*relitbin)(int32_t);
    pilote_texte_t titre, detail;
    pilote_calibration_t calibration;
};

using Noms = std::vector<std::string>;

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

        ASSERT_TRUE(carte.ecris("temp:21.5,hum:40\n"));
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
        ASSERT_TRUE(carte.ecris(std::string("\x01\xff\xfe bonjour\n") + longue + "\n1,2,3,4\n"));
        EXPECT_TRUE(attends([&] { return s.voies().size() == 4; }, 2s));
        EXPECT_EQ(s.valeur(0), 1) << "the overlong line was dropped, the good one after read";
        EXPECT_EQ(s.valeur(3), 4);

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
        EXPECT_NE(std::string(s.detail()).find("ferm"), std::string::npos) << s.detail();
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
    ASSERT_TRUE(carte.ecris("x1:1 x2:2\n"));
    EXPECT_EQ(s.voies(), (Noms{"x1", "x2"}));
    EXPECT_NE(std::string(s.detail()).find(" 9600 "), std::string::npos) << s.detail();
    ASSERT_TRUE(carte.ecris("x1:5 x2:6 x3:7\n"));
    EXPECT_STREQ(s.calibration("qlsj"), "x1 ; x2 ; x3");
}

TEST(Serialprobe, NoPortAnswersEmptyListQuickly) {
    configurationvide();
    setenv("SERIALPROBE_PORT", "/nonexistent/ttyACM9", 1);
    const auto debut = std::chrono::steady_clock::now();
    Serialprobe s;
    ASSERT_NE(s.handle, nullptr) << dlerror();
    EXPECT_EQ(s.voies(), Noms{});
    EXPECT_TRUE(std::isnan(s.valeur(0)));
    EXPECT_LT(std::chrono::steady_clock::now() - debut, 2500ms);
    const std::string detail = s.detail();
    EXPECT_NE(detail.find("/nonexistent/ttyACM9"), std::string::npos) << detail;
    EXPECT_NE(detail.find("ferm"), std::string::npos) << detail;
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
        ASSERT_TRUE(carte.ecris("v:" + std::to_string(i) + "\n"));
        ASSERT_TRUE(attends([&] { return s.valeur(0) == i; }, 2s)) << i;
    }
    EXPECT_EQ(nombrefils(), fils);
}

} // namespace
