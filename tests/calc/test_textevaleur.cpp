// The value text and the fixed decimals take the shortest round-trip conversion when it gives
// the rounded digits, and the full fixed-precision one otherwise: both must write exactly the
// bytes the full conversion alone wrote (reference/nombres_ref.cpp). Millions of doubles: random
// bits, typical measured values (short decimals), the neighbours of every power of ten (where
// the rounding to 15 digits changes the exponent), the format's switch points 1E-5 and 1E15,
// the edges of the subnormals and the largest values.
#include "nombres.h"
#include "reference/nombres_ref.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Compares the writers on `v` and -v; counts the mismatches and shows the first few.
struct Comparaison {
    long ecarts = 0;
    long vus = 0;

    void valeur(double v) {
        for (double w : {v, -v}) {
            ++vus;
            std::string a = "x", b = "x"; // appends to what is there
            ajoutetextevaleur(a, w);
            reference::ajoutetextevaleur(b, w);
            if (a != b && ++ecarts <= 5)
                ADD_FAILURE() << std::bit_cast<std::uint64_t>(w) << ": " << a << " != " << b;
        }
    }
    void fixe(double v, int d, char marque = '.') {
        for (double w : {v, -v}) {
            ++vus;
            const std::string a = textefixe(w, d, marque), b = reference::textefixe(w, d, marque);
            if (a != b && ++ecarts <= 5)
                ADD_FAILURE() << std::bit_cast<std::uint64_t>(w) << " (" << d << "): " << a
                              << " != " << b;
        }
    }
};

// `n` ulps either side of `v`, `v` included.
template <class F> void voisins(double v, int n, F&& f) {
    double bas = v, haut = v;
    f(v);
    for (int i = 0; i < n; ++i) {
        bas = std::nextafter(bas, 0.0);
        haut = std::nextafter(haut, std::numeric_limits<double>::infinity());
        f(bas);
        if (std::isfinite(haut)) f(haut);
    }
}

// A decimal of `n` random significant digits times 10^e, read as the nearest double: what a
// device or a data file gives.
double decimal(std::mt19937_64& alea, int n, int e) {
    char texte[40];
    char* p = texte;
    *p++ = static_cast<char>('1' + alea() % 9);
    for (int i = 1; i < n; ++i)
        *p++ = static_cast<char>('0' + alea() % 10);
    *p++ = 'e';
    p = std::to_chars(p, texte + sizeof texte, e - (n - 1)).ptr;
    double v = 0;
    std::from_chars(texte, p, v);
    return v;
}

TEST(Textevaleur, SameBytesAsTheFullConversion) {
    Comparaison c;
    std::mt19937_64 alea(20270102);
    // Random bits: every exponent, mostly 16 or 17 digits (the full conversion).
    for (int i = 0; i < 1'500'000; ++i) {
        const double v = std::bit_cast<double>(alea());
        if (!std::isnan(v)) c.valeur(v);
    }
    // Short decimals of 1 to 17 digits over the whole range: the shortest path and its edge.
    for (int i = 0; i < 1'500'000; ++i)
        c.valeur(
            decimal(alea, 1 + static_cast<int>(alea() % 17), static_cast<int>(alea() % 600) - 300));
    // Measured values: 1 to 16 digits within 1E-7 .. 1E17, across both switch points.
    for (int i = 0; i < 500'000; ++i)
        c.valeur(
            decimal(alea, 1 + static_cast<int>(alea() % 16), static_cast<int>(alea() % 25) - 7));
    // Every power of ten and 64 ulps either side (1E-5 and 1E15 among them), and 15-digit
    // numbers just below it that round up to it (9.99999999999999..E(k-1)).
    for (int k = -323; k <= 308; ++k) {
        double p = 0;
        const std::string t = "1e" + std::to_string(k);
        std::from_chars(t.data(), t.data() + t.size(), p);
        voisins(p, 64, [&](double v) { c.valeur(v); });
        for (const char* m : {"9.99999999999999", "9.999999999999995", "9.9999999999999951",
                              "9.9999999999999949", "5", "1.00000000000001", "1.000000000000005"}) {
            const std::string u = std::string(m) + "e" + std::to_string(k - 1);
            double v = 0;
            std::from_chars(u.data(), u.data() + u.size(), v);
            voisins(v, 8, [&](double w) { c.valeur(w); });
        }
    }
    // The ends of the range: the subnormals, the smallest normals, the largest values.
    const double min = std::numeric_limits<double>::min();
    voisins(min, 1000, [&](double v) { c.valeur(v); });
    voisins(std::numeric_limits<double>::denorm_min(), 1000, [&](double v) { c.valeur(v); });
    voisins(std::numeric_limits<double>::max(), 1000, [&](double v) { c.valeur(v); });
    for (int i = 0; i < 100'000; ++i)
        c.valeur(std::bit_cast<double>(alea() >> 12)); // random subnormals
    for (double v :
         {0.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        c.valeur(v);
    EXPECT_EQ(c.ecarts, 0) << "of " << c.vus;
}

TEST(Textefixe, SameBytesAsTheFullConversion) {
    Comparaison c;
    std::mt19937_64 alea(31);
    const int decimales[] = {0, 1, 2, 3, 3, 3, 4, 5, 6, 9, 12, 15, 16, 20};
    // Measured values (short decimals) and random bits in the range the log shows.
    for (int i = 0; i < 600'000; ++i) {
        const int d = decimales[alea() % std::size(decimales)];
        c.fixe(decimal(alea, 1 + static_cast<int>(alea() % 17), static_cast<int>(alea() % 24) - 8),
               d);
        const double v = std::bit_cast<double>(alea());
        if (std::isfinite(v) && std::fabs(v) < 1e30) c.fixe(v, d, i % 2 ? ',' : '.');
    }
    // Half-way values and their neighbours (x.xxx5 at every scale the ulp limit allows), and
    // where that limit lies (the ulp reaches 10^-d near 2^52 × 10^-d).
    for (int d = 1; d <= 15; ++d) {
        for (int i = 0; i < 20'000; ++i) {
            const double demi =
                (static_cast<double>(alea() % 2'000'000) + 0.5) * std::pow(10.0, -d);
            voisins(demi, 2, [&](double v) { c.fixe(v, d); });
        }
        const double limite = std::ldexp(1.0, 52) * std::pow(10.0, -d);
        for (double f : {0.25, 0.5, 1.0, 2.0, 4.0})
            voisins(limite * f, 200, [&](double v) { c.fixe(v, d); });
    }
    for (double v : {0.0, 0.0005, 2.0625, 1e-300, std::numeric_limits<double>::denorm_min(),
                     std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()})
        for (int d : decimales)
            c.fixe(v, d);
    EXPECT_EQ(c.ecarts, 0) << "of " << c.vus;
}

} // namespace
