// The evaluator against the text-rewriting one it replaced: the same double, bit for bit, or the
// same fault with the same text, on generated expressions and on the documented quirks.
#include "generateurexpressions.h"
#include "reference/ucalcul_ref.h"
#include "ucalcul.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>
#include <typeinfo>

namespace {

// Outcome of one evaluation, in a form that can be compared exactly. A fault leaves bits at 0 and
// a value leaves nature empty, so comparing all the fields never meets a leftover.
struct Sortie {
    bool faute = false;
    std::string nature; // the exception's type and text
    std::uint64_t bits = 0;

    // Compares bits as an integer: 0.0 and -0.0 differ here, though == on doubles would call them
    // equal.
    bool operator==(const Sortie&) const = default;
};

template <typename Evaluateur> Sortie evalue(Evaluateur evaluateur, const std::string& texte) {
    Sortie sortie;
    try {
        const double v = evaluateur(texte);
        // Every NaN counts as one.
        sortie.bits = std::isnan(v) ? 0x7ff8000000000000u : std::bit_cast<std::uint64_t>(v);
    } catch (const std::exception& e) {
        // Through a reference to a polymorphic class, typeid gives the type actually thrown, so
        // two exception classes carrying the same text still count as different faults.
        sortie.faute = true;
        sortie.nature = std::string(typeid(e).name()) + ": " + e.what();
    }
    return sortie;
}

std::string decrit(const Sortie& sortie) {
    if (sortie.faute) return sortie.nature;
    return std::to_string(std::bit_cast<double>(sortie.bits)) + " (bits " +
           std::to_string(sortie.bits) + ")";
}

// Runs both evaluators on the same text. EXPECT_EQ rather than ASSERT_EQ lets the remaining
// expressions run after a difference.
void compare(const std::string& texte) {
    const Sortie attendu = evalue(reference::calcule, texte);
    const Sortie obtenu = evalue(calcule, texte);
    EXPECT_EQ(obtenu, attendu) << "expression: " << texte << "\nreference: " << decrit(attendu)
                               << "\nnow:       " << decrit(obtenu);
}

class Differentiel : public ::testing::Test {
protected:
    void SetUp() override {
        // Unbalanced texts such as ")" would otherwise print a diagnostic line each time; the
        // empty function given in TearDown brings the printing back.
        fixediagnosticcalcul([](std::string_view) {});
    }
    void TearDown() override { fixediagnosticcalcul({}); }
};

TEST_F(Differentiel, CasParticuliers) {
    // Each text is one where order, sign, rounding or joining matters: "2(3)" reads as 23, for
    // example, not as 6.
    const char* const cas[] = {
        "2(3)",
        "2SIN(0)",
        "2PI",
        "PI2",
        "(2)3",
        "(2)(3)",
        "SIN(0)2",
        "SIN(0)(2)",
        "2E(3)",
        "2E-(3)",
        "2E+-3*4",
        "1-2E+*3",
        "-2^2",
        "(-2^2)",
        "(-2^2)^3",
        "1+-2^2",
        "1-2^2",
        "SIN(-1)^2",
        "(SIN(-1)^2)",
        "2^SIN(-1)^2",
        "-3!",
        "0-3!",
        "2^-3!",
        "3!^2",
        "2^3!",
        "2^3!^2",
        "-0*5",
        "-0*5+1",
        "--2*3*4",
        "1--2*3",
        "1+-2*3",
        "-(2)^2",
        "3*(1/3+1/3)",
        "(1/3+1/3)*3",
        "1E-10*1",
        "(1E-10)",
        "-1E-12*1",
        "0-1E-12*1",
        "1E20*1E20/1E30",
        "1E20/3",
        "12345678901.5*1",
        "1754!/1E4928",
        "1/0+LN(-1)",
        "LN(-1)+1/0",
        "5-",
        "2*",
        ")(",
        "SIN(2))(",
        "ACOS(-0.5)",
        "2^(1/3+1/3)",
        "1E5000",
        "EXP(1000)",
        "0.0000000005*1",
        "0.0000000015*1",
    };
    for (const char* c : cas)
        compare(c);
}

TEST_F(Differentiel, ExpressionsEngendrees) {
    // The constant seed keeps the run repeatable, and compare prints the text of each expression
    // that differs.
    Generateurexpressions generateur(20261216);
    for (int k = 0; k < 100000; ++k)
        compare(generateur.suivante());
}

} // namespace
