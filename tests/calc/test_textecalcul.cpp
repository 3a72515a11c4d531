/*
 * Checks the conversions between extended-precision numbers and nine-decimal text. Fixed cases pin
 * the accepted forms and the limits, then seeded random loops compare each quick routine with a
 * slower path: ecritneuf and litnombre with the standard library's conversions, arrondineuf with
 * writing then reading back, litchiffres with litnombre. The later tests thus rest on the earlier
 * ones: if ecritneuf or litnombre is wrong, the comparisons built on them lose their meaning.
 * Those comparisons work on bit patterns, to tell the two zeros apart.
 */
#include "textecalcul.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>

namespace {

// ecritneuf returns the end of what it wrote, so the string is built from that range and needs no
// terminating zero.
std::string neuf(long double v) {
    char tampon[tailleneuf];
    return std::string(tampon, ecritneuf(tampon, v));
}

TEST(Ecritneuf, Formes) {
    // The tenth decimal rounds the ninth up, the sign survives a rounding to zero, and large
    // values change form: 2^100 is still written in full while 1.5E40 takes an exponent.
    EXPECT_EQ(neuf(3.14159265358979323846L), "3.141592654");
    EXPECT_EQ(neuf(-0.5L), "-0.500000000");
    EXPECT_EQ(neuf(14), "14.000000000");
    EXPECT_EQ(neuf(-1E-12L), "-0.000000000");
    EXPECT_EQ(neuf(0.9999999996L), "1.000000000");
    EXPECT_EQ(neuf(0x1p100L), "1267650600228229401496703205376.000000000");
    EXPECT_EQ(neuf(1.5E40L), "1.50000000000000000000E+40");
    EXPECT_EQ(neuf(-0x1p200L), "-1.60693804425899027554E+60");
}

// The fast paths must give the digits of the exact conversions they stand in for, ties
// (multiples of 2^-10 fall exactly half-way between two ninth decimals) included.
TEST(Ecritneuf, CommeLaConversionExacte) {
    std::mt19937_64 hasard(20261215);
    std::uniform_real_distribution<double> mantisse(-1, 1);
    std::uniform_int_distribution<int> exposant(-12, 22);
    for (int k = 0; k < 20000; ++k) {
        long double v = mantisse(hasard) * std::pow(10.0L, exposant(hasard));
        // One value in four becomes a multiple of 1/1024. An odd multiple has ten decimals ending
        // in 5: 1/1024 = 0.0009765625 lies midway between 0.000976562 and 0.000976563. The 1E15
        // bound keeps v * 1024 near 1E18, within a long long.
        if (k % 4 == 0 && std::fabs(v) < 1E15L)
            v = static_cast<long double>(static_cast<long long>(v * 1024)) / 1024;
        char tampon[128];
        const auto fin =
            std::to_chars(tampon, tampon + sizeof tampon, v, std::chars_format::fixed, 9).ptr;
        ASSERT_EQ(neuf(v), std::string(tampon, fin)) << static_cast<double>(v);
    }
}

// Malformed text gives 0 instead of a fault. Leading blanks are accepted but a trailing one is
// not, 255 characters are read but 256 give 0, and a value too small gives 0 while one too large
// throws.
TEST(Litnombre, Formes) {
    const struct {
        std::string texte;
        long double attendu;
    } cas[] = {
        {"1.5E-3", 1.5E-3L},
        {"  -2", -2},
        {"\t+.5", 0.5L},
        {"5.", 5},
        {"4e3", 4000},
        {"2E+3", 2000},
        {"", 0},
        {"1.2.3", 0},
        {"2E", 0},
        {"E5", 0},
        {".", 0},
        {"-", 0},
        {"1 ", 0},
        {"1E-5000", 0},
        {"0.000000000", 0},
        {"-0.333333333", -0.333333333L},
        {std::string(255, '1'), 1.11111111111111111111E254L},
        {std::string(256, '1'), 0},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.texte.substr(0, 40));
        EXPECT_EQ(litnombre(c.texte), c.attendu);
    }
    EXPECT_THROW(litnombre("1E5000"), std::overflow_error);
}

TEST(Litnombre, CommeLaConversionExacte) {
    std::mt19937_64 hasard(1215);
    std::uniform_int_distribution<unsigned long long> chiffres;
    std::uniform_int_distribution<int> virgule(0, 19), exposant(-40, 40);
    for (int k = 0; k < 20000; ++k) {
        std::string t = std::to_string(chiffres(hasard));
        // Characters, not texts, inserted and appended: GCC 12 at -O3 warns (-Wrestrict), wrongly,
        // on a text inserted into a string.
        t.insert(t.size() - static_cast<std::size_t>(virgule(hasard)) % t.size(), 1, '.');
        if (k % 2) (t += 'E') += std::to_string(exposant(hasard));
        long double attendu = 0;
        std::from_chars(t.data(), t.data() + t.size(), attendu);
        ASSERT_EQ(litnombre(t), attendu) << t;
    }
}

} // namespace

namespace {

std::uint64_t bits(long double v) {
    // The 80 bits of an x87 value: the significand and the sign with the exponent.
    std::uint64_t b[2] = {0, 0};
    // A long double takes more room than its 10 meaningful bytes, and the padding holds arbitrary
    // content, so it must stay out of the comparison. For -0.0 the significand is 0 and b[1] is
    // 0x8000, which sets it apart from 0.0.
    std::memcpy(b, &v, 10);
    return b[0] ^ (b[1] * 0x9e3779b97f4a7c15u);
}

// arrondineuf gives what reading the written text gives, to the last bit and with the sign of
// zero: about the ninth decimal, at 10^10 where it turns to the texts, near 2^64 and beyond.
TEST(Arrondineuf, CommeLeTexteRelu) {
    std::mt19937_64 hasard(20261216);
    std::uniform_real_distribution<long double> mantisse(-10, 10);
    std::uniform_int_distribution<int> exposant(-14, 22);
    const long double fixes[] = {0.0L,
                                 -0.0L,
                                 1e-12L,
                                 -1e-12L,
                                 0.0000000005L,
                                 -0.0000000015L,
                                 9999999999.9999999995L,
                                 1e10L,
                                 18446744073709551615.0L,
                                 1e40L,
                                 3.141592653589793238L};
    auto compare = [](long double v) {
        char tampon[tailleneuf];
        // The view ends where ecritneuf stopped; the rest of the buffer is uninitialised and must
        // not be read.
        const long double relu = litnombre(
            std::string_view(tampon, static_cast<std::size_t>(ecritneuf(tampon, v) - tampon)));
        EXPECT_EQ(bits(arrondineuf(v)), bits(relu)) << static_cast<double>(v);
    };
    for (long double v : fixes)
        compare(v);
    for (int k = 0; k < 100000; ++k)
        compare(mantisse(hasard) * std::pow(10.0L, exposant(hasard)));
}

// litchiffres reads a number token as litnombre does.
TEST(Litchiffres, CommeLitnombre) {
    std::mt19937_64 hasard(1216);
    // Zeros and points are repeated to make them frequent: 4 and 2 draws in 15. Leading zeros and
    // texts with several points, which litnombre reads as 0, therefore come up often.
    const std::string alphabet = "0000123456789..";
    std::uniform_int_distribution<std::size_t> lettre(0, alphabet.size() - 1), longueur(0, 30);
    const std::string fixes[] = {"",
                                 ".",
                                 "5.",
                                 ".5",
                                 "0.0000000000000000000000000001",
                                 "12345678901234567890",
                                 std::string(300, '0') + "1"};
    auto compare = [](const std::string& t) {
        EXPECT_EQ(bits(litchiffres(t)), bits(litnombre(t))) << t;
    };
    for (const std::string& t : fixes)
        compare(t);
    for (int k = 0; k < 100000; ++k) {
        // The length may be 0, so the empty text is drawn too.
        std::string t(longueur(hasard), '0');
        for (char& c : t)
            c = alphabet[lettre(hasard)];
        compare(t);
    }
}

} // namespace
