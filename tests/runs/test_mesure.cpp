// One tick of a run over a fixture driver, with a fake clock.
#include "mesure.h"

#include "branche.h"
#include "dossier.h"
#include "erreurmessage.h"
#include "uconfig.h"
#include "upilotes.h"
#include "uvariables.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// Test-side handle on the driver library. dlopen keeps one copy of an object per process, so
// values set here are the ones a device loaded from the same path reads.
struct Fixture {
    void* h = dlopen(FIXTURE_DEUXVOIES, RTLD_NOW);
    void (*fixe)(int, double) = reinterpret_cast<void (*)(int, double)>(dlsym(h, "fixture_fixe"));
    const char* (*journal)() = reinterpret_cast<const char* (*)()>(dlsym(h, "fixture_journal"));
    void (*efface)() = reinterpret_cast<void (*)()>(dlsym(h, "fixture_efface"));
};

// Built on first use and kept until the program ends, so the function pointers stay valid across
// tests.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Returns an empty string for a file that cannot be opened as well as for an empty one, which is
// why the tests for "no log" ask exists() instead.
std::string lis(const std::filesystem::path& p) {
    std::string s;
    if (FILE* f = std::fopen(p.c_str(), "rb")) {
        char tampon[4096];
        std::size_t n;
        // Appends by count, since fread does not end the buffer with a zero; binary mode leaves
        // the CR LF pairs to be compared as written.
        while ((n = std::fread(tampon, 1, sizeof tampon, f)) > 0)
            s.append(tampon, n);
        std::fclose(f);
    }
    return s;
}

class Tick : public ::testing::Test {
protected:
    // The reset comes first, since the devices are set up on top of it, and the run starts last,
    // once they are in place. The journal is emptied too, because the library outlives each test.
    void SetUp() override {
        reinitialisetout();
        ASSERT_NE(fixture().h, nullptr);
        fixture().efface();
        fixture().fixe(0, -0.5);
        fixture().fixe(1, 3);
        essai::branche(P, FIXTURE_DEUXVOIES, 0, "2*xp");     // -1
        essai::branche(S, FIXTURE_DEUXVOIES, 1, "xp*xp+XS"); // 3.25: other devices' raw values
        essai::branche(SAV, FIXTURE_DEUXVOIES, 1, "2*xt");
        SAV.pecsav = true;
        dossier = essai::creedossier("tavri_tick");
        memo = (dossier / "memo.txt").string();
        course = demarrecourse(t0);
    }
    void TearDown() override {
        reinitialisetout();
        std::filesystem::remove_all(dossier);
    }

    // Gives the tick a time counted from t0, so no test waits on a real clock.
    bool tick(std::chrono::milliseconds apres) {
        return tickmesure(course, tableau, t0 + apres, memo);
    }

    // Far from the clock's epoch, so a point's x comes out right only if the start is subtracted.
    Horloge::time_point t0 = Horloge::time_point{} + 1000h;
    std::filesystem::path dossier;
    std::string memo;
    Course course;
    Tableau tableau;
};

} // namespace

// Time has three decimals and values five. A device that is off leaves no empty field: the A
// column appears between P and S only once avecA is set.
TEST(Lignememo, FieldsOfTenRightAlignedWithCrLf) {
    Mesure m;
    m.t = 2.0034;
    m.avecP = m.avecS = true;
    m.vP = 0.5;
    m.vS = -12.25;
    EXPECT_EQ(lignememo(m), "     2.003;   0.50000; -12.25000;\r\n");
    m.avecA = true;
    m.vA = 123456789.125; // longer than its field: written in full
    m.t = 0;
    EXPECT_EQ(lignememo(m), "     0.000;   0.50000;123456789.12500; -12.25000;\r\n");
}

// The period is never below one millisecond: 0.0004 s would round to 0 and is raised to 1. The
// longest accepted interval, 2147483 s, gives 2147483000 ms, which still fits a 32-bit int.
TEST(Periodecourse, RoundsToMillisecondsAndRefusesWhatWouldSpinOrOverflow) {
    const struct {
        double intervalle;
        long ms; // 0: refused
    } cas[] = {
        {1, 1000},     {0.25, 250},           {0.0015, 2},      {0.0025, 2} /* halves to even */,
        {0.0004, 1},   {2147483, 2147483000}, {0, 0},           {-1, 0},
        {-0.0, 0},     {2147483.001, 0},      {1e10, 0},        {1e300, 0},
        {HUGE_VAL, 0}, {-HUGE_VAL, 0},        {std::nan(""), 0}};
    for (const auto& c : cas) {
        if (c.ms) {
            EXPECT_EQ(periodecourse(c.intervalle).count(), c.ms) << c.intervalle;
            // A zero in the table marks a refusal, so these rows go on to the exception check
            // below.
            continue;
        }
        try {
            periodecourse(c.intervalle);
            ADD_FAILURE() << c.intervalle << " was accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("is not a valid interval between measurements"),
                      std::string::npos);
        }
    }
}

// 65536 must stay 65536: cut to 16 bits it would become 0, the value that also stands for no
// points at all.
TEST(Nbmax, KeepsTheWholeCountAndNoneWhenNegative) {
    const struct {
        int reglage;
        std::size_t nbmax;
    } cas[] = {{-1, 0}, {0, 0}, {1, 1}, {65535, 65535}, {65536, 65536}, {70000, 70000}};
    for (const auto& c : cas)
        EXPECT_EQ(nbmaxde(c.reglage), c.nbmax) << c.reglage;
}

// Traced at 1.5 s: raw values -0.5 and 3 give P = 2 * -0.5 = -1 and S = 0.25 + 3 = 3.25, then the
// output 2 * 1.5 = 3. At 2.5 s raw P is 1, hence 2, 4 and 5.
TEST_F(Tick, RecordsPointsLogLineAndOutputOnEveryRecordedTickOnly) {
    nbmaxmesures = 2;
    // SetUp has already started a run, so it is started again for the new limit to count.
    course = demarrecourse(t0);
    EXPECT_TRUE(tick(1500ms));
    fixture().fixe(0, 1);
    EXPECT_TRUE(tick(2500ms));
    // The tick that fills the series still returns true; the one after it returns false and, as
    // the journal shows, does not even read the devices.
    EXPECT_FALSE(tick(3500ms)); // CLSP holds nbmax points

    ASSERT_EQ(tableau.clsp.taille(), 2u);
    EXPECT_EQ(tableau.clsa.taille(), 0u);
    ASSERT_EQ(tableau.clss.taille(), 2u);
    EXPECT_DOUBLE_EQ(tableau.clsp[0].x, 1.5);
    EXPECT_DOUBLE_EQ(tableau.clsp[0].y, -1);
    EXPECT_DOUBLE_EQ(tableau.clss[0].y, 3.25);
    EXPECT_DOUBLE_EQ(tableau.clsp[1].x, 2.5);
    EXPECT_DOUBLE_EQ(tableau.clsp[1].y, 2);
    EXPECT_DOUBLE_EQ(tableau.clss[1].x, 2.5);
    EXPECT_DOUBLE_EQ(tableau.clss[1].y, 4);
    EXPECT_EQ(lis(memo), "     1.500;  -1.00000;   3.25000;\r\n"
                         "     2.500;   2.00000;   4.00000;\r\n");
    // Each device read once per recorded tick, then the output: 2*t on channel 1.
    EXPECT_STREQ(fixture().journal(), "ead 0;ead 1;sad 1 3;ead 0;ead 1;sad 1 5;");
}

// Two ways to have no run: the flag cleared after a start, and a start with a negative limit,
// which counts as zero points.
TEST_F(Tick, StoppedOrUnstartedRunRecordsNothing) {
    course.enmesure = false;
    EXPECT_FALSE(tick(1000ms));
    nbmaxmesures = -1;
    course = demarrecourse(t0);
    EXPECT_FALSE(tick(1000ms));
    EXPECT_EQ(tableau.clsp.taille() + tableau.clss.taille(), 0u);
    EXPECT_FALSE(std::filesystem::exists(memo));
    EXPECT_STREQ(fixture().journal(), "");
}

// The limit is counted on the points of P. With P out of use its series stays empty, so a limit of
// 1 does not stop three ticks from being recorded for S.
TEST_F(Tick, WithoutPTheRunGoesOnUntilStopped) {
    P.utilise = false;
    nbmaxmesures = 1;
    course = demarrecourse(t0);
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(tick(i * 1000ms));
    EXPECT_EQ(tableau.clsp.taille(), 0u);
    EXPECT_EQ(tableau.clss.taille(), 3u);
    course.enmesure = false;
    EXPECT_FALSE(tick(4000ms));
}

// Raw S is 3, so the formula divides by zero. P could be evaluated, yet its point is not kept
// either: a tick adds all its points or none, and neither log nor output follows.
TEST_F(Tick, FaultOfAnyEvaluationAddsNothingAndTheNextTickRecords) {
    S.chfonction = "1/(xs-3)";
    EXPECT_THROW(tick(1000ms), std::domain_error);
    EXPECT_EQ(tableau.clsp.taille(), 0u);
    EXPECT_EQ(tableau.clss.taille(), 0u);
    EXPECT_FALSE(std::filesystem::exists(memo));
    EXPECT_EQ(std::string(fixture().journal()).find("sad"), std::string::npos);

    // With raw S at 4 the same formula gives 1 / (4 - 3) = 1, and the run goes on without a
    // restart.
    fixture().fixe(1, 4);
    EXPECT_TRUE(tick(2000ms));
    EXPECT_EQ(tableau.clsp.taille(), 1u);
    EXPECT_EQ(tableau.clss.taille(), 1u);
}

// Fixes the order inside a tick: points first, then the log line, then the output. A log failure
// therefore finds the points stored and the output not yet written.
TEST_F(Tick, UnwritableLogKeepsThePointsAndSkipsTheOutput) {
    // The folder "absent" is not created, so the log cannot be opened.
    memo = (dossier / "absent" / "memo.txt").string();
    try {
        tick(1000ms);
        FAIL() << "the log failure must reach the caller";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("absent/memo.txt"), std::string::npos) << e.what();
    }
    EXPECT_EQ(tableau.clsp.taille(), 1u);
    EXPECT_EQ(tableau.clss.taille(), 1u);
    EXPECT_EQ(std::string(fixture().journal()).find("sad"), std::string::npos);
}

// The fixture's journal is the same under a French numeric locale (as a window test has it once
// Qt set the locale): the tests that read it hold on any desktop.
TEST_F(Tick, OutputJournalIgnoresTheNumericLocale) {
    // Copied into a string because a later setlocale call may overwrite the text its result points
    // to.
    const std::string avant = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) GTEST_SKIP() << "fr_FR.UTF-8 is not installed";
    chargepilote(SAV, FIXTURE_DEUXVOIES);
    SAV.utilise = SAV.pecsav = true;
    SAV.numvoie = 1;
    SAV.chfonction = "xt/4";
    fixture().efface();
    ecritsav(0, 0, 0, 10);
    // Restored before the check, so the other tests get their locale back whatever its outcome.
    std::setlocale(LC_NUMERIC, avant.c_str());
    EXPECT_STREQ(fixture().journal(), "sad 1 2.5;");
}

// A channel of -1 means none, while 0 is a real channel.
TEST_F(Tick, OutputOnlyWhenSwitchedOnWithAChannel) {
    // SAV in use but off, or without channel: nothing written. Unbalanced brackets write -777.
    SAV.pecsav = false;
    ecritsav(1, 2, 3, 4);
    SAV.pecsav = true;
    SAV.numvoie = -1;
    ecritsav(1, 2, 3, 4);
    EXPECT_STREQ(fixture().journal(), "");
    SAV.numvoie = 0;
    // Variable names are read in either case, and the four arguments are P, A, S and time in that
    // order: 1 + 2 + 3 + 4 = 10.
    SAV.chfonction = "xP+xa+xS+XT";
    ecritsav(1, 2, 3, 4);
    SAV.chfonction = "(1";
    ecritsav(1, 2, 3, 4);
    EXPECT_STREQ(fixture().journal(), "sad 0 10;sad 0 -777;");
}

// A device without a value (its driver answers NaN, or its library did not load) beside a live
// one: the live one keeps its point, the log line keeps its layout with a blank field, the output
// is written only when its expression does not need the missing value, and the fault comes last
// with the driver's description of its state.
TEST_F(Tick, DeviceWithoutValueLosesItsPointOnlyAndTheFaultSaysWhy) {
    const struct {
        const char* nom;
        const char* sav;     // the output's expression
        bool noncharge;      // P's library did not load (else P's driver answers NaN)
        const char* journal; // the fixture's calls
    } cas[] = {
        {"NaN, output without xp", "2*xt", false, "ead 0;ead 1;sad 1 3;"},
        {"NaN, output needs xp", "xp+xt", false, "ead 0;ead 1;"},
        {"not loaded", "2*xt", true, "ead 1;sad 1 3;"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        std::filesystem::remove(memo);
        tableau = Tableau{};
        fixture().efface();
        fixture().fixe(0, c.noncharge ? 1 : NAN);
        S.chfonction = "xs";
        SAV.chfonction = c.sav;
        if (c.noncharge) essai::branche(P, "/nonexistent/pilote.so", 0, "2*xp");
        try {
            tick(1500ms);
            ADD_FAILURE() << "no fault";
        } catch (const std::domain_error& e) {
            const auto* m = dynamic_cast<const Messagecode*>(&e);
            ASSERT_NE(m, nullptr);
            if (c.noncharge) {
                EXPECT_EQ(m->code(), "pilote_noncharge");
                EXPECT_EQ(m->arguments(), std::vector<std::string>{"/nonexistent/pilote.so"});
            } else {
                EXPECT_EQ(m->code(), "pilote_nonnombre_cause");
                EXPECT_EQ(m->arguments(), std::vector<std::string>{"Pilote de test à deux voies"});
            }
        }
        EXPECT_EQ(tableau.clsp.taille(), 0u);
        ASSERT_EQ(tableau.clss.taille(), 1u);
        EXPECT_DOUBLE_EQ(tableau.clss[0].y, 3);
        EXPECT_EQ(lis(memo), "     1.500;          ;   3.00000;\r\n");
        EXPECT_STREQ(fixture().journal(), c.journal);
        if (c.noncharge) essai::branche(P, FIXTURE_DEUXVOIES, 0, "2*xp");
    }
    // The value comes back: so does the point.
    fixture().fixe(0, 4);
    EXPECT_TRUE(tick(2500ms));
    ASSERT_EQ(tableau.clsp.taille(), 1u);
    EXPECT_DOUBLE_EQ(tableau.clsp[0].y, 8);
}

// The tick reads the slots it is given, not the globals.
TEST_F(Tick, ReadsTheSlotsItIsGiven) {
    Tpilote p(Genre::mesure, "xp+1"), a(Genre::mesure), s(Genre::mesure), sav(Genre::analogique);
    chargepilote(p, FIXTURE_DEUXVOIES);
    p.utilise = true;
    p.numvoie = 1;
    P.utilise = S.utilise = SAV.utilise = false;
    const Postes postes{p, a, s, sav};
    EXPECT_TRUE(tickmesure(postes, course, tableau, t0 + 1000ms, memo));
    ASSERT_EQ(tableau.clsp.taille(), 1u);
    EXPECT_DOUBLE_EQ(tableau.clsp[0].y, 4);
    EXPECT_EQ(tableau.clss.taille(), 0u);
    EXPECT_STREQ(fixture().journal(), "ead 1;");
}

TEST(Etatvoie, TheChannelsOwnCauseLeads) {
    const struct {
        const char* detail;
        const char* nom;
        const char* attendu;
    } cas[] = {
        {"port ouvert ; v  : pas de valeur depuis 2,1 s ; 3 lignes lues", "v ",
         "v  : pas de valeur depuis 2,1 s ; port ouvert ; 3 lignes lues"},
        {"libsigrok 0.5.2 ; demo : Demo device ; Demo device A1 : no value yet ; Demo device A10: "
         "x",
         "Demo device A1",
         "Demo device A1 : no value yet ; libsigrok 0.5.2 ; demo : Demo device ; Demo device A10: "
         "x"},
        {"port closed ; 0 lines read", "temp", "port closed ; 0 lines read"},
        {"temp : a ; hum : b", "", "temp : a ; hum : b"},
        {"", "temp", ""},
    };
    for (const auto& c : cas)
        EXPECT_EQ(etatvoie(c.detail, c.nom), c.attendu) << c.detail;
}

// The table's rows run along P's points: a value of A or S is exported in the row of its own
// tick, never in another's, whichever device had no value in some tick.
TEST(Ajoutemesure, EachValueStaysInTheRowOfItsTick) {
    Tableau tableau;
    const struct {
        double t, vP, vA, vS;
    } ticks[] = {
        {1, 10, 100, 1000}, {2, NAN, 200, 2000}, // P without a value: the tick has no row
        {3, 30, NAN, 3000},                      // A without a value: an empty field
        {4, 40, 400, NAN},  {5, 50, 500, 5000},
    };
    for (const auto& k : ticks) {
        Mesure m;
        m.t = k.t;
        m.avecP = m.avecA = m.avecS = true;
        m.vP = k.vP;
        m.vA = k.vA;
        m.vS = k.vS;
        ajoutemesure(tableau, m);
    }
    EXPECT_EQ(tableau.clsa.taille(), 4u); // every value is drawn
    Optionsexport o;
    o.separateur = ';';
    o.avecA = o.avecS = true;
    EXPECT_EQ(texteexport(tableau, o, Entetes{}),
              "1;10;100;1000\r\n3;30;;3000\r\n4;40;400\r\n5;50;500;5000\r\n");
}
