/*
 * Checks the conversions between numbers and text: the general and fixed formats, the strict
 * readers used for settings, and the lenient reader used for data. The decimal separator is state
 * shared by the settings reader and writer, so the tests that change it run in a fixture that
 * resets it afterwards. Tables of cases give the expected text or value, and one test compares the
 * data reader with the standard library on generated texts.
 */
#include "nombres.h"
#include "uconfig.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <locale.h>

#include <charconv>
#include <cmath>
#include <random>
#include <stdexcept>

namespace {

// Puts the shared settings back after a test, so that a comma set as separator does not reach the
// next one.
class Separateur : public ::testing::Test {
protected:
    void TearDown() override { reinitialisetout(); }
};

// The format keeps 15 significant digits and drops trailing zeros. It changes to an exponent below
// 0.00001 and from 1E15 up: 999999999999999 stays plain, 1e15 does not. Negative zero loses its
// sign.
TEST(Textevaleur, GeneralFormat) {
    const struct {
        double valeur;
        const char* texte;
    } cas[] = {
        {0, "0"},
        {-0.0, "0"},
        {1.5, "1.5"},
        {-250, "-250"},
        {0.00001, "0.00001"},
        {0.000001, "1E-6"},
        {1.5e-7, "1.5E-7"},
        {-1.5e-7, "-1.5E-7"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {1.5e17, "1.5E17"},
        {1e15, "1E15"},
        {2e15, "2E15"},
        {999999999999999, "999999999999999"},
        {123456789012345.6, "123456789012346"},
        {0.1 + 0.2, "0.3"},
        {100, "100"},
        {1e-300, "1E-300"},
        {1.7976931348623157e308, "1.79769313486232E308"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(textevaleur(c.valeur), c.texte) << c.valeur;
}

TEST(Textevaleur, ReadsBackThroughTheSettingsReader) {
    // The tolerance is relative because 15 digits do not hold a whole double: 1/3 comes back as
    // 0.333333333333333, about 3.3e-16 away, where 3.3e-15 is allowed.
    for (double v : {0.5, -2.25, 1e-6, 1.5e17, 1.0 / 3, 123.456, 1e-5})
        EXPECT_NEAR(lirereel(textevaleur(v)), v, std::abs(v) * 1e-14) << v;
}

TEST_F(Separateur, FixedDecimals) {
    EXPECT_EQ(textefixe(1.5, 3, '.'), "1.500");
    EXPECT_EQ(textefixe(1.5, 3, ','), "1,500");
    EXPECT_EQ(textefixe(-12.25, 5), "-12.25000");
    EXPECT_EQ(textefixe(2.0034, 3), "2.003");
    EXPECT_EQ(textefixe(0.0005, 3), "0.001"); // rounded, not cut
    EXPECT_EQ(textefixe(-777, 3), "-777.000");
    // The widest texts: every digit of the largest double and many decimals, never cut short.
    const std::string large = textefixe(-1.7976931348623157e308, 100);
    // The sign, 309 digits before the separator, the separator and 100 decimals: 411 characters.
    EXPECT_EQ(large.size(), 1 + 309 + 1 + 100u);
    EXPECT_TRUE(large.starts_with("-17976931348623157")) << large;
    EXPECT_EQ(large.substr(large.size() - 101), "." + std::string(100, '0'));
}

// The regional separator comes from the environment's numeric locale, as a desktop session sets
// it; a locale that is not installed gives '.'.
TEST(Separateurregional, FollowsTheEnvironment) {
    const char* const avant = std::getenv("LC_ALL");
    // A copy is needed because setenv may invalidate the pointer from getenv. After this, avant
    // only tells whether the variable was set.
    const std::string sauve = avant ? avant : "";
    // The locale is opened only to learn whether it is installed, and is freed without being used.
    const locale_t fr = ::newlocale(LC_NUMERIC_MASK, "fr_FR.UTF-8", static_cast<locale_t>(0));
    const bool francais = fr != static_cast<locale_t>(0);
    if (francais) ::freelocale(fr);
    const struct {
        const char* lcall;
        char attendu;
    } cas[] = {{"C", '.'}, {"C.UTF-8", '.'}, {"xx_YY.nulle-part", '.'}, {"fr_FR.UTF-8", ','}};
    for (const auto& c : cas) {
        // Without the French locale the comma row cannot hold; the other rows still run.
        if (c.attendu == ',' && !francais) continue; // scripts/setup.sh generates it
        ::setenv("LC_ALL", c.lcall, 1);
        EXPECT_EQ(separateurregional(), c.attendu) << c.lcall;
    }
    // The environment is put back before the skip below, which leaves the function at once.
    if (avant)
        ::setenv("LC_ALL", sauve.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
    if (!francais) GTEST_SKIP() << "fr_FR.UTF-8 is not installed";
}

TEST_F(Separateur, SettingsDecimalsFollowTheRegionalSeparator) {
    EXPECT_EQ(textereelconfig(0.5), "0.5");
    fixeseparateurdecimal(',');
    EXPECT_EQ(textereelconfig(0.5), "0,5");
    // A whole number has no decimals, so no separator appears.
    EXPECT_EQ(textereelconfig(1), "1");
    EXPECT_EQ(textereelconfig(1.5e-7), "1,5E-7");
}

// Blanks are accepted before the number but not after it, and one sign at most. Both ends of the
// int range are read, and one past the top is refused. The lowest value is written as a
// subtraction because 2147483648 does not fit an int.
TEST(Lireentier, AcceptsBlanksAndSignsOnly) {
    const struct {
        const char* texte;
        int valeur;
    } bons[] = {{"12", 12},
                {"-1", -1},
                {"  7", 7},
                {"+3", 3},
                {"2147483647", 2147483647},
                {"-2147483648", -2147483647 - 1}};
    for (const auto& c : bons)
        EXPECT_EQ(lireentier(c.texte), c.valeur) << c.texte;
    for (const char* mauvais :
         {"", "abc", "1.5", "12 ", "1e3", "--1", "+-1", "2147483648", " ", "-"}) {
        try {
            lireentier(mauvais);
            // Reached when nothing was thrown; it records the failure and lets the remaining texts
            // run.
            ADD_FAILURE() << mauvais;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(e.what(), "\"" + std::string(mauvais) + "\" is an invalid integer");
        }
    }
}

// Unlike the integer reader, this one accepts blanks on both sides. The point is refused while the
// separator is a comma, and the reverse. Infinities, NaN, hexadecimal and values too large for a
// double are refused as well.
TEST_F(Separateur, DecimalReaderUsesOnlyTheRegionalSeparator) {
    const struct {
        char separateur;
        const char* texte;
        double valeur;
    } bons[] = {
        {'.', "0.5", 0.5},       {'.', " 2.5 ", 2.5}, {'.', "1E-6", 1e-6},     {'.', "-3", -3},
        {'.', "1.5E17", 1.5e17}, {',', "0,5", 0.5},   {',', "1,5E-7", 1.5e-7}, {',', "1", 1},
    };
    for (const auto& c : bons) {
        // Set for each row, since the rows mix both separators.
        fixeseparateurdecimal(c.separateur);
        EXPECT_DOUBLE_EQ(lirereel(c.texte), c.valeur) << c.texte;
    }
    const struct {
        char separateur;
        const char* texte;
    } mauvais[] = {{'.', "0,5"}, {',', "0.5"}, {'.', "1,000.5"}, {'.', ""},      {'.', "abc"},
                   {'.', "1E"},  {'.', "inf"}, {'.', "nan"},     {'.', "1e999"}, {'.', "0x10"}};
    for (const auto& c : mauvais) {
        fixeseparateurdecimal(c.separateur);
        try {
            lirereel(c.texte);
            ADD_FAILURE() << c.texte;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(e.what(), "\"" + std::string(c.texte) + "\" is an invalid float");
        }
    }
}

// A comma or a point serves as separator whatever the settings say, and control characters around
// the number are ignored. A blank between digits is still an error.
TEST(Lirereeldonnees, LenientAboutCommasAndControlCharacters) {
    EXPECT_DOUBLE_EQ(lirereeldonnees("1,25"), 1.25);
    EXPECT_DOUBLE_EQ(lirereeldonnees("\t 2.5\r"), 2.5);
    EXPECT_DOUBLE_EQ(lirereeldonnees("1E-3"), 0.001);
    EXPECT_DOUBLE_EQ(lirereeldonnees("+2e+1"), 20);
    for (const char* mauvais : {"", "abc", "1,2,3", "1 000", "--1"}) {
        EXPECT_THROW(lirereeldonnees(mauvais), std::invalid_argument) << mauvais;
    }
    try {
        lirereeldonnees("1,2,3");
    } catch (const std::invalid_argument& e) {
        // The message shows points where the input had commas: it quotes the text after the
        // replacement, whereas the settings reader quotes the text as given.
        EXPECT_STREQ(e.what(), "\"1.2.3\" is an invalid float");
    }
}

TEST(Lirereeldonnees, RoundsLikeTheExactReader) {
    // Every text reads as the exact reader reads it, the short ones included.
    std::mt19937_64 alea(7);
    // With up to 20 digits and exponents within 30, values stay far from overflow and underflow,
    // so the reference reader gives a result for every text.
    std::uniform_int_distribution<int> chiffres(1, 20), exposant(-30, 30), chiffre(0, 9);
    for (int essai = 0; essai < 20000; ++essai) {
        std::string texte = alea() % 2 ? "-" : "";
        const int n = chiffres(alea);
        // The point may fall at 0, giving a text such as ".5", or at n, which the loop does not
        // reach, giving no point at all.
        const int point = static_cast<int>(alea() % static_cast<unsigned>(n + 1));
        for (int i = 0; i < n; ++i) {
            if (i == point) texte += '.';
            texte += static_cast<char>('0' + chiffre(alea));
        }
        // Appended in two steps: GCC 12 at -O3 warns (-Wrestrict), wrongly, on "E" + text.
        if (alea() % 2) (texte += 'E') += std::to_string(exposant(alea));
        double attendu = 0;
        std::from_chars(texte.data(), texte.data() + texte.size(), attendu);
        // Compared exactly, not within a tolerance: a difference in the last bit is a failure.
        EXPECT_EQ(lirereeldonnees(texte), attendu) << texte;
    }
}

} // namespace
