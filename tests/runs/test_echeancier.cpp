// The schedule of a run, shared by the measurement window and `tavrilog-cli record`: deadlines
// at k periods from the start, late ticks kept, missed deadlines skipped and counted.
#include "echeancier.h"
#include "progression.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ms = std::chrono::milliseconds;
using us = std::chrono::microseconds;

struct Pas {
    us quand;           // the tick runs this long after the start
    unsigned sautees;   // deadlines it skipped
    long long pour;     // the deadline it stood for, in ms from the start
    long long suivante; // the next deadline, in ms from the start
};

TEST(Echeancier, LateTicksKeepTheirDeadlinesMissedOnesAreSkipped) {
    const struct {
        const char* quoi;
        long long periode; // ms
        std::vector<Pas> ticks;
        unsigned long long total;
    } cas[] = {
        {"on time, a few microseconds after each deadline",
         100,
         {{us(100'050), 0, 100, 200}, {us(200'020), 0, 200, 300}, {us(300'900), 0, 300, 400}},
         0},
        // A late tick does not move the ones after it: no drift.
        {"late by less than a period",
         100,
         {{us(100'000), 0, 100, 200}, {us(290'000), 0, 200, 300}, {us(300'500), 0, 300, 400}},
         0},
        // The deadlines that went by during a stall are skipped, not caught up in a burst.
        {"a stall of three periods",
         100,
         {{us(100'000), 0, 100, 200}, {us(530'000), 3, 500, 600}, {us(600'100), 0, 600, 700}},
         3},
        {"exactly on a later deadline", 100, {{us(300'000), 2, 300, 400}}, 2},
        // A tick that comes early (a timer rounding, a tick run by hand) stands for the next
        // deadline and skips nothing.
        {"early", 100, {{us(99'500), 0, 100, 200}, {us(150'000), 0, 200, 300}}, 0},
        {"one millisecond",
         1,
         {{us(1'000), 0, 1, 2}, {us(2'400), 0, 2, 3}, {us(9'700), 6, 9, 10}},
         6},
        {"a long period",
         60'000,
         {{us(60'000'100), 0, 60'000, 120'000}, {us(250'000'000), 2, 240'000, 300'000}},
         2},
    };
    const Horloge::time_point debut{std::chrono::hours(1000)};
    for (const auto& c : cas) {
        Echeancier e(debut, ms(c.periode));
        EXPECT_EQ(e.prochaine(), debut + ms(c.periode)) << c.quoi;
        for (const Pas& p : c.ticks) {
            EXPECT_EQ(e.tick(debut + p.quand), p.sautees) << c.quoi << " at " << p.quand.count();
            EXPECT_EQ(e.derniere(), debut + ms(p.pour)) << c.quoi << " at " << p.quand.count();
            EXPECT_EQ(e.prochaine(), debut + ms(p.suivante)) << c.quoi << " at " << p.quand.count();
        }
        EXPECT_EQ(e.sautees(), c.total) << c.quoi;
    }
}

// What a single-shot timer is armed with: whole milliseconds rounded down, never late on that
// account and at most a millisecond early (the tick waits out the rest), 0 once due.
TEST(Echeancier, WaitIsRoundedDownAndZeroOnceDue) {
    const Horloge::time_point debut{std::chrono::hours(1)};
    const Echeancier e(debut, ms(10));
    const struct {
        us quand;
        int attente;
    } cas[] = {{us(0), 10},    {us(1), 9},      {us(499), 9},   {us(501), 9},
               {us(1'000), 9}, {us(1'001), 8},  {us(9'000), 1}, {us(9'001), 0},
               {us(9'999), 0}, {us(10'000), 0}, {us(25'000), 0}};
    for (const auto& c : cas)
        EXPECT_EQ(e.attente(debut + c.quand), c.attente) << c.quand.count();
}

// A run of a million ticks at 1 ms, each 0.3 ms late: the deadlines stay at k ms.
TEST(Echeancier, NoDriftOverALongRun) {
    const Horloge::time_point debut{};
    Echeancier e(debut, ms(1));
    for (long long k = 1; k <= 1'000'000; ++k)
        ASSERT_EQ(e.tick(debut + ms(k) + us(300)), 0u) << k;
    EXPECT_EQ(e.prochaine(), debut + ms(1'000'001));
    EXPECT_EQ(e.sautees(), 0u);
}

} // namespace

namespace {

// The progress line counts the skipped deadlines after the late ticks; without its text (an old
// language file's caller) it says nothing of them.
TEST(Echeancier, ProgressLineCountsSkippedDeadlines) {
    const Horloge::time_point debut{};
    Echeancier e(debut, ms(100));
    Progression p;
    p.demarre(debut, 0.1, 10);
    for (us quand : {us(100'200), us(530'000), us(600'300)}) {
        const Horloge::time_point t = debut + quand;
        p.tick(t, e.tick(t));
    }
    EXPECT_EQ(p.sautees(), 3u);
    std::string ligne;
    p.texte(ligne, {"%1 / %2 points", "%1 en retard", "Erreur : %1", "%1 sautée(s)"}, 3, "", ',');
    EXPECT_EQ(ligne, "3 / 10 points \xC2\xB7 1 en retard \xC2\xB7 3 sautée(s)");
    p.texte(ligne, {"%1 / %2 points", "%1 en retard", "Erreur : %1"}, 3, "", ',');
    EXPECT_EQ(ligne, "3 / 10 points \xC2\xB7 1 en retard");
}

} // namespace
