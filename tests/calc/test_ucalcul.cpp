#include "ucalcul.h"
#include "uconfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

struct CasValeur {
    const char* expression;
    double attendu;
};

// The evaluator's quirks are deliberate: every intermediate result is rounded to nine decimals,
// a number joins the text of a group written right after it, and an unknown character ends the
// evaluation where it stands.
const CasValeur casvaleurs[] = {
    {"", 0},
    {"   ", 0},
    {"2+3*4", 14},
    {"2^3^2", 512},
    {"(2+3)^2", 25},
    {"((1+1)*2)^2", 16},
    {"3!", 6},
    {"3!!", 720},
    {"2^3!", 64},
    {"3!^2", 36},
    {"-2^2", 4},    // the base is -2, and a whole exponent of a negative base is valid
    {"3*-2^2", 12}, // same base rule after an operator
    {"0-2^2", -4},  // here the sign is a subtraction
    {"-(2)^2", -4}, // a sign never belongs to a bracket group
    {"2*-3", -6},
    {"-2*-3", 6},
    {"2-3*-2", 8},
    {"8/2*2", 8},
    {"1/3", 0.333333333},
    {"1/3*3", 0.999999999},
    {"1/3+1/3+1/3", 0.999999999},
    {"1E-10*1", 0},
    {"1E-10", 1E-10},
    {"(1E-10)", 0},
    {"1E-10+1E-10", 2E-10}, // sums are not rounded
    {"2E+3*2", 4000},
    {"PI", 3.141592654},
    {"2*PI", 6.283185308},
    {"sin(pi/2)", 1},
    {"S I N ( 0 )", 0},
    {"LOG(100)", 2},
    {"LN(EXP(2))", 2},
    {"EXP(1)", 2.718281828},
    {"SQRT(16)*ABS(-3.25)", 13},
    {"INT(-2.7)", -2},
    {"TAN(0)+COS(0)", 1},
    {"ATAN(1)*4", 3.141592652}, // ATAN(1) is rounded before the product
    {"ACOS(0.5)", 1.047197551},
    {"ACOS(-0.5)", 2.094395102},
    {"ACOS(-1)", 3.141592654},
    {"ACOS(0)", 1.570796327},
    {"ASIN(1)", 1.570796327},
    {"ASIN(-1)", -1.570796327},
    {"2^0.5", 1.414213562},
    {"2^-1", 0.5},
    {"2^", 1}, // an empty exponent is 0
    {"(-0.5)^2", 0.25},
    {"(-2)^3", -8},
    {"(-2)^-1", -0.5},
    {"0^2", 0},
    {"0^0", 1},
    {"2(3)", 23},
    {"2SIN(0)", 20},
    {"2PI", 23.141592654},
    {")(", 0},
    {"SIN(2))(", 0.909297427},
    {"1,5", 1},
    {"1.2.3", 0},
    {"2*Q", 2},
    {"5-", 5},
    {"2*", 2},
    {"1+2\t+3", 3}, // a tab is no blank: it ends the first pass
    {"E", 0},
    {"I", 0},
    {"X", 0},
    {"0-3!", -6},
    {"1E20*1E20/1E30", 1E10},        // 1E40 travels in exponent form
    {"1E20/3", 1E20 / 3},            // beyond 64-bit integers, still nine decimals
    {"1754!/1E4928", 197.926189011}, // within the extended range
};

TEST(Calcule, Valeurs) {
    for (const CasValeur& c : casvaleurs) {
        SCOPED_TRACE(c.expression);
        EXPECT_DOUBLE_EQ(calcule(c.expression), c.attendu);
    }
}

enum class Faute { divisionparzero, invalide, depassement, imbrication };

struct CasFaute {
    std::string expression;
    Faute faute;
};

TEST(Calcule, Fautes) {
    const CasFaute cas[] = {
        {"1/0", Faute::divisionparzero},
        {"0/0", Faute::divisionparzero},
        {"1/(1-1)", Faute::divisionparzero},
        {"COT(0)", Faute::divisionparzero},
        {"LN(0)", Faute::divisionparzero},
        {"LOG(0)", Faute::divisionparzero},
        {"0^-1", Faute::divisionparzero},
        {"-3!", Faute::divisionparzero},
        {"SQRT(-1)", Faute::invalide},
        {"LN(-1)", Faute::invalide},
        {"LOG(-1)", Faute::invalide},
        {"(-2)^0.5", Faute::invalide},
        {"-8^(1/3)", Faute::invalide},
        {"ASIN(1.5)", Faute::invalide},
        {"ACOS(-1.01)", Faute::invalide},
        {"EXP(20000)", Faute::depassement},
        {"EXP(1000)", Faute::depassement}, // fits the extended range, not a double
        {"171!", Faute::depassement},
        {"1755!", Faute::depassement},
        {"65536!", Faute::depassement},
        {"1E5000", Faute::depassement},
        {"1E4000*1E4000", Faute::depassement},
        {"1E4932+1E4932", Faute::depassement},
        {"10^5000", Faute::depassement},
        {std::string(300, '(') + "1" + std::string(300, ')'), Faute::imbrication},
        {[] {
             std::string t;
             for (int i = 0; i < 300; ++i)
                 t += "SIN(";
             return t + "1" + std::string(300, ')');
         }(),
         Faute::imbrication},
    };
    for (const CasFaute& c : cas) {
        SCOPED_TRACE(c.expression.substr(0, 40));
        switch (c.faute) {
        case Faute::divisionparzero:
            try {
                calcule(c.expression);
                ADD_FAILURE() << "no fault";
            } catch (const std::domain_error& e) {
                EXPECT_STREQ(e.what(), "Division by zero");
            }
            break;
        case Faute::invalide:
            try {
                calcule(c.expression);
                ADD_FAILURE() << "no fault";
            } catch (const std::domain_error& e) {
                EXPECT_STREQ(e.what(), "Invalid floating point operation");
            }
            break;
        case Faute::depassement:
            try {
                calcule(c.expression);
                ADD_FAILURE() << "no fault";
            } catch (const std::overflow_error& e) {
                EXPECT_STREQ(e.what(), "Floating point overflow");
            }
            break;
        case Faute::imbrication:
            EXPECT_THROW(calcule(c.expression), std::length_error);
            break;
        }
    }
}

TEST(Calcule, ImbricationRaisonnable) {
    EXPECT_DOUBLE_EQ(calcule(std::string(200, '(') + "2" + std::string(200, ')')), 2);
}

// Tests that replace the diagnostic hook: the fixture puts it back even when an assertion fails.
class Diagnostic : public ::testing::Test {
protected:
    void TearDown() override { reinitialisetout(); }
};

TEST_F(Diagnostic, CrochetsManquants) {
    std::vector<std::string> lignes;
    fixediagnosticcalcul([&](std::string_view ligne) { lignes.emplace_back(ligne); });
    EXPECT_EQ(calcule("(1+2"), -777);
    EXPECT_EQ(calcule("SIN(1))"), -777);
    EXPECT_EQ(calcule("))(("), 0); // only the counts are compared
    EXPECT_EQ(lignes, (std::vector<std::string>{"Missing brackets", "Missing brackets"}));

    fixediagnosticcalcul({});
    testing::internal::CaptureStdout();
    EXPECT_EQ(calcule("(("), -777);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Missing brackets\n");
}

// Any text gives a finite value or a standard exception, and reads nothing outside itself (the
// sanitizer build checks the latter).
TEST_F(Diagnostic, TextesQuelconques) {
    const std::string alphabet = "0123456789.E+-*/^!()((()))PISNCOTAGLXQ,\t ";
    std::mt19937 hasard(15);
    std::uniform_int_distribution<std::size_t> lettre(0, alphabet.size() - 1), longueur(0, 24);
    fixediagnosticcalcul([](std::string_view) {});
    for (int k = 0; k < 20000; ++k) {
        std::string texte(longueur(hasard), ' ');
        for (char& c : texte)
            c = alphabet[lettre(hasard)];
        try {
            EXPECT_TRUE(std::isfinite(calcule(texte))) << texte;
        } catch (const std::exception&) {
        }
    }
}

struct CasSubstitution {
    const char* expression;
    double xp, xa, xs;
    const char* attendu;
};

TEST(Substitue, EcritLesValeurs) {
    const CasSubstitution cas[] = {
        {"2*xp+1", 1.5, 0, 0, "2*1.5+1"},
        {"XP+Xa+xS", 1, 2, -3, "1+2+-3"},
        {"EXP(xp)", 1E-6, 0, 0, "EXP(1E-6)"},
        {"xpxa+maxp(xs)", 1, 2, 3, "xpxa+maxp(3)"}, // names inside longer words stay
        {"xp^2", -0.25, 0, 0, "-0.25^2"},
        {"1/xa", 0, 1E20, 0, "1/1E20"},
        {"xt*xp", 7, 0, 0, "xt*7"}, // no time here
    };
    for (const CasSubstitution& c : cas) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(substitue(c.expression, c.xp, c.xa, c.xs), c.attendu);
    }
    EXPECT_EQ(substitue("xT/2+Xp", 1, 2, 3, 12.5), "12.5/2+1");
}

TEST(Substitue, ValeursNegativesDansLesExpressions) {
    EXPECT_DOUBLE_EQ(calcule(substitue("xp^2", -3, 0, 0)), 9);
    EXPECT_DOUBLE_EQ(calcule(substitue("xp^3", -0.5, 0, 0)), -0.125);
    EXPECT_DOUBLE_EQ(calcule(substitue("1-xp", -2, 0, 0)), 3);
    // EXP(1E-6) is rounded to 1.000001000 before the product.
    EXPECT_DOUBLE_EQ(calcule(substitue("EXP(xp)*1E6", 1E-6, 0, 0)), 1000001);
}

// A raw value that is not a number must not reach the evaluator as "NAN" or "INF": calcule
// would stop at it and 2*xp+1 would answer 2.
TEST(Substitue, ValeurNonNumeriqueEstUneFaute) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* expression;
        double xp, xa, xs;
    } fautes[] = {
        {"2*xp+1", nan, 0, 0},
        {"2*xp+1", inf, 0, 0},
        {"xa-1", 0, -inf, 0},
        {"XS", 0, 0, -nan},
    };
    for (const auto& f : fautes) {
        SCOPED_TRACE(f.expression);
        try {
            substitue(f.expression, f.xp, f.xa, f.xs);
            ADD_FAILURE() << "no fault";
        } catch (const std::domain_error& e) {
            EXPECT_STREQ(e.what(), "The driver answered a value that is not a number");
        }
    }
    EXPECT_THROW(substitue("xt", 0, 0, 0, nan), std::domain_error);
    // A value the expression does not ask for is not looked at; -777 is an ordinary value.
    EXPECT_EQ(substitue("2*xp+1", 3, nan, inf), "2*3+1");
    EXPECT_DOUBLE_EQ(calcule(substitue("2*xp+1", -777, nan, 0)), -1553);
}

} // namespace
