// The run's progress line and the close question's text, without a window.
#include "fermeture.h"
#include "modele.h"
#include "progression.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// The first text takes points, bound, elapsed time, interval and mean as %1 to %5. The other two
// are added after a separating dot, only when a tick was late or the fault text is not empty.
const Modelesprogression francais{
    "%1 / %2 points \xC2\xB7 %3 \xC2\xB7 intervalle %4 s (moyen %5 s)", "%1 en retard",
    "Erreur : %1"};

// A mark whose value is not given stays in the text, and a percent sign with no valid number after
// it is plain text: "%%1" with "a" keeps the first sign and gives "%a".
TEST(Ajoutemodele, PlacesValuesOnceAndLeavesTheRest) {
    const struct {
        const char* modele;
        std::vector<std::string_view> valeurs;
        const char* attendu;
    } cas[] = {
        {"%1 / %2", {"3", "10"}, "3 / 10"},
        {"%2 avant %1", {"a", "b"}, "b avant a"},
        {"%1 (%2 points)", {"titre %2 %1", "4"}, "titre %2 %1 (4 points)"}, // a title stays as is
        {"%3 sans valeur", {"a"}, "%3 sans valeur"},
        {"100 % et %0 et %", {"a"}, "100 % et %0 et %"},
        {"%%1", {"a"}, "%a"},
        {"", {"a"}, ""},
    };
    for (const auto& c : cas) {
        // The text starts non-empty to prove that ajoutemodele appends and does not overwrite.
        std::string s = "<";
        // The values are passed as a braced list, whose length is fixed in the source, so each
        // count needs its own call. A case must hold one or two values; a third would need a new
        // branch here.
        switch (c.valeurs.size()) {
        case 1:
            ajoutemodele(s, c.modele, {c.valeurs[0]});
            break;
        default:
            ajoutemodele(s, c.modele, {c.valeurs[0], c.valeurs[1]});
            break;
        }
        EXPECT_EQ(s, std::string("<") + c.attendu) << c.modele;
    }
}

// A tick is late when its gap from the previous one, or from the start, exceeds one and a half
// intervals. With an interval of 1 s, ticks at 1000, 2501, 3000 and 4600 ms have gaps of 1000,
// 1501, 499 and 1600 ms, so two are late; a gap of exactly 1500 ms is not. The mean is the last
// tick's time over the number of ticks: 4600 / 4 gives 1,150 s.
TEST(Progression, LineForEachStateOfARun) {
    const struct {
        const char* quoi;
        double intervalle;
        std::size_t nbmax;
        std::vector<std::chrono::milliseconds> ticks; // from the start
        std::size_t points;
        const char* faute;
        char decimale;
        const char* attendu;
    } cas[] = {
        {"before the first tick",
         0.1,
         100,
         {},
         0,
         "",
         ',',
         "0 / 100 points · 0:00 · intervalle 0,1 s (moyen - s)"},
        {"on time",
         0.1,
         100,
         {100ms, 200ms, 300ms},
         3,
         "",
         '.',
         "3 / 100 points · 0:00 · intervalle 0.1 s (moyen 0.100 s)"},
        {"half an interval late is on time",
         1,
         5,
         {1000ms, 2500ms, 3500ms},
         3,
         "",
         ',',
         "3 / 5 points · 0:03 · intervalle 1 s (moyen 1,167 s)"},
        {"more than half an interval late",
         1,
         5,
         {1000ms, 2501ms, 3000ms, 4600ms},
         4,
         "",
         ',',
         "4 / 5 points · 0:04 · intervalle 1 s (moyen 1,150 s) · 2 en retard"},
        {"a late first tick",
         0.5,
         10,
         {900ms},
         1,
         "",
         '.',
         "1 / 10 points · 0:00 · intervalle 0.5 s (moyen 0.900 s) · 1 en retard"},
        {"a failed tick records nothing",
         0.25,
         8,
         {250ms, 500ms},
         1,
         "division par zéro",
         ',',
         "1 / 8 points · 0:00 · intervalle 0,25 s (moyen 0,250 s) · Erreur : division par zéro"},
        {"late and failing",
         1,
         8,
         {3000ms},
         0,
         "memo.txt: Permission denied",
         '.',
         "0 / 8 points · 0:03 · intervalle 1 s (moyen 3.000 s) · 1 en retard · "
         "Erreur : memo.txt: Permission denied"},
        {"hours",
         3723,
         1000000,
         {3723s},
         1,
         "",
         ',',
         "1 / 1000000 points · 1:02:03 · intervalle 3723 s (moyen 3723,000 s)"},
        {"no bound",
         0.001,
         Progression::sansborne,
         {1ms},
         1,
         "",
         '.',
         "1 / ∞ points · 0:00 · intervalle 0.001 s (moyen 0.001 s)"},
    };
    // Ticks are given as offsets from this one instant, so the test never waits and hours can be
    // covered at once.
    const Progression::Horloge::time_point debut = Progression::Horloge::now();
    for (const auto& c : cas) {
        Progression p;
        p.demarre(debut, c.intervalle, c.nbmax);
        for (auto t : c.ticks)
            p.tick(debut + t);
        // Leftover text shows that texte replaces the whole line, unlike ajoutemodele.
        std::string ligne = "ce qui était là";
        p.texte(ligne, francais, c.points, c.faute, c.decimale);
        EXPECT_EQ(ligne, c.attendu) << c.quoi;
        // Ticks are counted apart from points: the failed tick case has two ticks but one point,
        // and its mean is still 500 ms / 2.
        EXPECT_EQ(p.ticks(), c.ticks.size()) << c.quoi;
    }
}

// Seconds are cut, not rounded, and hours appear only from 3600 s on. Negative and NaN durations
// give zero, and a huge one is capped at 9e15 s, which is 2500000000000 hours.
TEST(Progression, ElapsedTime) {
    const struct {
        double secondes;
        const char* attendu;
    } cas[] = {{0, "0:00"},
               {7.9, "0:07"},
               {59.999, "0:59"},
               {750, "12:30"},
               {3599, "59:59"},
               {3600, "1:00:00"},
               {3723, "1:02:03"},
               {360000, "100:00:00"},
               {-5, "0:00"},
               {std::nan(""), "0:00"},
               {1e300, "2500000000000:00:00"}};
    for (const auto& c : cas) {
        std::string s;
        ajouteduree(s, c.secondes);
        EXPECT_EQ(s, c.attendu) << c.secondes;
    }
}

// In the braces, the first value is false for an import, the second is the number of points
// already saved, and the third is true once the user let the run go. Only a run with more points
// than were saved asks: 7 against 5 does, 5 against 5 does not.
TEST(Fermeture, OnlyRunsWithPointsNoFileHoldsAsk) {
    const struct {
        const char* quoi;
        Sauvegarde sauvegarde;
        std::size_t points;
        bool demande;
    } cas[] = {
        {"a run with new points", {true, 0, false}, 5, true},
        {"a run with no point", {true, 0, false}, 0, false},
        {"a run saved since its last point", {true, 5, false}, 5, false},
        {"a run with points after its export", {true, 5, false}, 7, true},
        {"an import", {false, 0, false}, 5, false},
        {"a run the user let go", {true, 0, true}, 5, false},
    };
    std::vector<Fenetrefermee> fenetres;
    std::vector<std::size_t> attendus;
    for (const auto& c : cas) {
        EXPECT_EQ(c.sauvegarde.aperdre(c.points), c.demande) << c.quoi;
        // Taken before the push, the size is the index this window is about to get; the expected
        // indices are 0 and 3.
        if (c.demande) attendus.push_back(fenetres.size());
        fenetres.push_back({c.quoi, c.points, c.sauvegarde});
    }
    EXPECT_EQ(aquestionner(fenetres), attendus);
    // One line per index follows the question, with no line break at the end.
    EXPECT_EQ(textefermeture("Des points :", "%1 (%2 points)", fenetres, attendus),
              "Des points :\na run with new points (5 points)\n"
              "a run with points after its export (7 points)");
    // A title is written as it is, whatever it holds.
    const std::vector<Fenetrefermee> bizarre{{"%1 %2\xC3\xA9", 12, {true, 0, false}}};
    // If the result were scanned again after the title went in, the title's own %2 would turn into
    // 12.
    EXPECT_EQ(textefermeture("Q", "- %1 : %2", bizarre, {0}), "Q\n- %1 %2\xC3\xA9 : 12");
}

} // namespace
