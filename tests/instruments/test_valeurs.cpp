// The instruments' shared freshness bound: measured from the input's cadence, taken from a known
// interval (held between its floor and bornemax), or fixed by the user whatever the cadence.
#include "instrument.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace std::chrono_literals;
using instrument::Valeurs;
using H = Valeurs::Horloge;

TEST(Valeurs, BoundFromCadenceKnownIntervalOrFixed) {
    Valeurs v;
    const H::time_point t0 = H::now();
    // Measured: three values 0.4 s apart, bound 1.2 s.
    for (int k = 0; k < 4; ++k)
        v.publie(0, k, t0 + k * 400ms);
    EXPECT_EQ(v.borne(0), 1200ms);
    const auto fin = t0 + 1200ms;
    EXPECT_EQ(v.lit(0, fin + 1200ms), 3.0);
    EXPECT_TRUE(std::isnan(v.lit(0, fin + 1201ms)));

    // Known beforehand: three times it, held to its floor and to bornemax; it holds against
    // the measured cadence.
    struct Cas {
        H::duration intervalle, minimum, attendu;
    };
    for (const Cas& c :
         {Cas{100ms, Valeurs::bornemin, 500ms}, Cas{100ms, 1s, 1s}, Cas{400ms, 1s, 1200ms},
          Cas{10s, 1s, Valeurs::bornemax}, Cas{100ms, 0ms, Valeurs::bornemin}}) {
        Valeurs w;
        w.intervalleconnu(1, c.intervalle, c.minimum);
        for (int k = 0; k < 5; ++k)
            w.publie(1, k, t0 + k * 10ms);
        EXPECT_EQ(w.borne(1), c.attendu) << c.intervalle.count() << " " << c.minimum.count();
        EXPECT_EQ(w.lit(1, t0 + 40ms + c.attendu), 4.0);
        EXPECT_TRUE(std::isnan(w.lit(1, t0 + 40ms + c.attendu + 1ms)));
    }

    // Fixed by the user (even above bornemax), then back to the cadence.
    v.fixeborne(0, 7s);
    v.publie(0, 9, fin + 400ms);
    EXPECT_EQ(v.borne(0), 7s);
    EXPECT_EQ(v.lit(0, fin + 7400ms), 9.0);
    EXPECT_TRUE(std::isnan(v.lit(0, fin + 7401ms)));
    v.fixeborne(0, H::duration::zero());
    EXPECT_EQ(v.borne(0), 1200ms);
    // An interval of nothing changes nothing; an input past the last one is ignored.
    v.intervalleconnu(0, H::duration::zero());
    EXPECT_EQ(v.borne(0), 1200ms);
    v.fixeborne(Valeurs::max, 1s);
    EXPECT_EQ(v.borne(Valeurs::max), Valeurs::bornemax);
}

} // namespace
