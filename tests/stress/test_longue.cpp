// A long run: a million ticks of the measuring step with three devices, and the memory they
// take. Correctness only: how fast a tick is belongs to bench/stress.
#include "mesure.h"
#include "outils.h"
#include "uconfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <malloc.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer replaces the allocator: glibc's figures then stay at zero, and its own count
// is the one to read.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using namespace stress;
namespace fs = std::filesystem;

// Bytes the allocator has handed out and not taken back.
std::size_t enusage() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

TEST(CourseLongue, UnMillionDeTicks) {
    constexpr std::size_t ticks = 1'000'000;
    constexpr std::size_t moitie = ticks / 2;
    // Each point takes 16 bytes; what a series holds beyond its points is one partly filled
    // block and its list of blocks. Anything more per tick would show here as megabytes.
    constexpr std::size_t parpoint = sizeof(Point);
    constexpr std::size_t marge = 3 * Serie::taillebloc * parpoint + (std::size_t{256} << 10);

    reinitialisetout();
    branche(P, FIXTURE_TOUTESVOIES, 1, "2*xp+1");
    branche(A, FIXTURE_TOUTESVOIES, 2, "xa*xp");
    branche(S, FIXTURE_TOUTESVOIES, 3, "SIN(xs)");
    nbmaxmesures = static_cast<int>(ticks);

    const essai::Dossier dossier("tavri_longue");
    const std::string memo = dossier.chemin("memo.txt");

    const Horloge::time_point debut = Horloge::now();
    const Course course = demarrecourse(debut);
    auto tableau = std::make_unique<Tableau>();
    const std::size_t avant = enusage();
    std::size_t amoitie = 0;
    for (std::size_t n = 0; n < ticks; ++n) {
        // Ticks 10 ms apart on a made-up clock, so that t is known exactly.
        const auto maintenant = debut + std::chrono::milliseconds(10 * (n + 1));
        ASSERT_TRUE(tickmesure(course, *tableau, maintenant, memo)) << n;
        if (n + 1 == moitie) amoitie = enusage();
        // The log grows by a line per tick; keep the disk out of it.
        if ((n + 1) % 100'000 == 0) fs::remove(memo);
    }
    const std::size_t apres = enusage();
    EXPECT_FALSE(tickmesure(course, *tableau, Horloge::now(), memo)); // the run is full

    for (const Serie* s : {&tableau->clsp, &tableau->clsa, &tableau->clss})
        ASSERT_EQ(s->taille(), ticks);
    for (std::size_t i : {std::size_t{0}, moitie, ticks - 1}) {
        EXPECT_DOUBLE_EQ(tableau->clsp[i].x, 0.01 * static_cast<double>(i + 1));
        EXPECT_EQ(tableau->clsp[i].y, 3);
        EXPECT_EQ(tableau->clsa[i].y, 2);
        EXPECT_NEAR(tableau->clss[i].y, 0.141120008, 1e-9);
    }
    EXPECT_TRUE(tableau->clsp.xcroissant());

    const std::size_t stocke = 3 * ticks * parpoint;
    RecordProperty("bytes_grown", std::to_string(apres - avant));
    RecordProperty("bytes_of_points", std::to_string(stocke));
    RecordProperty("bytes_grown_second_half", std::to_string(apres - amoitie));
    EXPECT_GE(apres - avant, stocke);
    EXPECT_LE(apres - avant, stocke + marge);
    // The second half costs what the first did.
    const std::size_t moitiestockee = 3 * (ticks - moitie) * parpoint;
    EXPECT_LE(apres - amoitie, moitiestockee + marge);

    tableau.reset();
    reinitialisetout();
}

} // namespace
