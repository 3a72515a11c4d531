// The analysis behind the dialogs' preview: where the evaluator stops reading, and what counts.
// What it says counts must be what the evaluator computes: for every case, the counted text
// evaluates to the same value as the whole expression.
#include "apercu.h"
#include "ucalcul.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct Cas {
    const char* expression;
    bool avecxt;
    std::size_t position; // 0: no stop
    const char* caractere;
    const char* compte;
};

const Cas cas[] = {
    {"2*xp+1", false, 0, "", ""},
    {"SIN(xp) + 2*PI - LOG(100)", false, 0, "", ""},
    {"1.5E-3*xp", false, 0, "", ""},
    {"", false, 0, "", ""},
    {"2,5*xp", false, 2, ",", "2"},
    {"2*Q", false, 3, "Q", "2*"},
    {"  3 ; 4", false, 5, ";", "3"},
    {"2*xt", false, 3, "x", "2*"}, // the device's expression knows no time
    {"2*xt", true, 0, "", ""},
    {"XP*Xa+xS", false, 0, "", ""},
    {"exp(xp)", false, 0, "", ""},
    {"xpy*2", false, 1, "x", ""},              // a longer run of letters is no variable
    {"SIN(2,5)*3", false, 6, ",", "SIN(2)*3"}, // an argument stops, the rest goes on
    {"SIN(1;2)+COS(3,4),5", false, 6, ";", "SIN(1)+COS(3)"},
    {"SIN (1)", false, 0, "", ""}, // blanks go before the names are read
    {"SINX(1)", false, 1, "S", ""},
    {"2é+1", false, 2, "é", "2"}, // one character, not its bytes
    {"1\t+2", false, 2, "\t", "1"},
    {"(2,5)*3", false, 3, ",", "(2"},
};

TEST(Analyseexpression, Arrets) {
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.expression);
        const Analyse a = analyseexpression(c.expression, c.avecxt);
        EXPECT_FALSE(a.desequilibre());
        if (c.position == 0) {
            EXPECT_FALSE(a.arret.has_value());
            continue;
        }
        ASSERT_TRUE(a.arret.has_value());
        EXPECT_EQ(a.arret->position, c.position);
        EXPECT_EQ(a.arret->caractere, c.caractere);
        EXPECT_EQ(a.arret->compte, c.compte);
        // What the preview says counts is what the evaluator computes (a bracket group left
        // open by the stop is read to the end; alone, its text would not balance).
        const auto valeur = [&](const std::string& e) {
            return calcule(c.avecxt ? substitue(e, 1.5, 2.5, 3.5, 4.5)
                                    : substitue(e, 1.5, 2.5, 3.5));
        };
        if (!analyseexpression(a.arret->compte, c.avecxt).desequilibre()) {
            EXPECT_EQ(valeur(c.expression), valeur(a.arret->compte));
        }
    }
}

TEST(Analyseexpression, Parentheses) {
    const struct {
        const char* expression;
        int ouvrantes, fermantes;
    } table[] = {{"2*(xp", 1, 0}, {"2*xp)", 0, 1}, {"((1)", 2, 1}, {")(", 1, 1}};
    for (const auto& c : table) {
        SCOPED_TRACE(c.expression);
        const Analyse a = analyseexpression(c.expression, false);
        EXPECT_EQ(a.ouvrantes, c.ouvrantes);
        EXPECT_EQ(a.fermantes, c.fermantes);
        EXPECT_EQ(a.desequilibre(), c.ouvrantes != c.fermantes);
        if (a.desequilibre()) {
            EXPECT_FALSE(a.arret.has_value());
            EXPECT_EQ(calcule(substitue(c.expression, 1, 1, 1)), -777);
        }
    }
}

} // namespace
