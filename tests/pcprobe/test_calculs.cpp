// The sample driver's arithmetic, checked without loading the driver or touching hardware.
#include "calculs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

TEST(Octet, NarrowsRoundsHalvesAwayFromZeroAndKeepsLowBits) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double valeur;
        int attendu;
    } cas[] = {
        {0.0, 0},
        {0.4, 0},
        {0.5, 1},
        {-0.5, 255},
        {1.49, 1},
        {2.5, 3},
        {-2.5, 253},
        {3.0, 3},
        {255.0, 255},
        {256.0, 0},
        {256.4, 0},
        {257.6, 2},
        {-1.0, 255},
        {-256.0, 0},
        {65536.0 + 3, 3},
        // Narrowed to single precision first: both become exactly a half.
        {0.49999999999, 1},
        {2.4999999999, 3},
        // Beyond 2^31 a float has no low bits left.
        {3e9, 0},
        {-3e9, 0},
        {1e30, 0},
        {1e300, 255},
        {nan, 255},
        {inf, 255},
        {-inf, 255},
    };
    for (const auto& c : cas)
        EXPECT_EQ(pcprobe_octet(c.valeur), c.attendu) << c.valeur;
}

TEST(Entier16, KeepsLowSixteenBitsAsSigned) {
    const struct {
        long long valeur;
        int attendu;
    } cas[] = {
        {0, 0},
        {44, 44},
        {32767, 32767},
        {32768, -32768},
        {65535, -1},
        {65536, 0},
        {65536 + 5, 5},
        {-1, -1},
        {-32769, 32767},
        {1797379199, -11137},
        {-2203891200LL, 18944},
    };
    for (const auto& c : cas)
        EXPECT_EQ(pcprobe_entier16(c.valeur), c.attendu) << c.valeur;
}

TEST(Secondes, CountsFrom1970InTheSameTimeZone) {
    const struct {
        int an, mois, jour, heure, minute, seconde;
        long long attendu;
    } cas[] = {
        {1970, 1, 1, 0, 0, 0, 0},
        {1969, 12, 31, 23, 59, 59, -1},
        {2000, 2, 29, 12, 0, 0, 951825600},
        {2000, 3, 1, 0, 0, 0, 951868800},
        {1900, 3, 1, 0, 0, 0, -2203891200LL},
        {2010, 4, 22, 8, 30, 15, 1271925015},
        {2026, 12, 15, 23, 59, 59, 1797379199},
        {2038, 1, 19, 3, 14, 8, 2147483648LL},
    };
    for (const auto& c : cas)
        EXPECT_EQ(pcprobe_secondes(c.an, c.mois, c.jour, c.heure, c.minute, c.seconde), c.attendu)
            << c.an << "-" << c.mois << "-" << c.jour;
}

// The start of a real information file, with the drive line as the kernel writes it.
static std::string info(const std::string& lignelecteurs) {
    return "CD-ROM information, Id: cdrom.c 3.20 2003/12/17\n\n" + lignelecteurs +
           "\ndrive speed:\t\t24\t24\nCan close tray:\t\t1\t1\n";
}

TEST(ChoixLecteur, SecondOfTwoOrMoreElseTheOnlyOne) {
    const struct {
        std::string texte;
        const char* attendu; // null: no drive chosen
    } cas[] = {
        {"", nullptr},
        {info("drive name:"), nullptr},
        {info("drive name:\t\t"), nullptr},
        {info("drive name:\t\tsr0"), "sr0"},
        {info("drive name:\t\tsr1\tsr0"), "sr1"},
        {info("drive name:\t\tsr0\tsr1"), "sr1"},
        {info("drive name:\t\tsr2\tsr1\tsr0"), "sr1"},
        {info("drive name:\t\tsr10\tsr2\tsr9"), "sr9"},
        {"drive name:\tsr0\r\n", "sr0"},
        {"drive name:\t\tsr0", "sr0"}, // last line without its end
        // Names that would leave /dev are skipped.
        {info("drive name:\t\t../sda\tsr0"), "sr0"},
        {info("drive name:\t\tsr/1\tsr0\tsr3"), "sr3"},
        // The key only counts at the start of a line.
        {"xdrive name:\tsr0\n", nullptr},
        {"no drives here\n", nullptr},
    };
    for (const auto& c : cas) {
        char nom[32] = "?";
        const int trouve = pcprobe_choixlecteur(c.texte.c_str(), nom, sizeof nom);
        if (c.attendu) {
            EXPECT_EQ(trouve, 1) << c.texte;
            EXPECT_STREQ(nom, c.attendu) << c.texte;
        } else {
            EXPECT_EQ(trouve, 0) << c.texte;
        }
    }
}

TEST(ChoixLecteur, BadInputIsNoDrive) {
    char nom[4] = "?";
    EXPECT_EQ(pcprobe_choixlecteur(nullptr, nom, sizeof nom), 0);
    // A name that does not fit the caller's room is no drive rather than a cut name.
    EXPECT_EQ(pcprobe_choixlecteur("drive name:\tsr1000\n", nom, sizeof nom), 0);
    // A name longer than any device name, and more names than the list keeps.
    std::string longue = "drive name:\t" + std::string(200, 'a') + "\tsr0\n";
    EXPECT_EQ(pcprobe_choixlecteur(longue.c_str(), nom, sizeof nom), 1);
    EXPECT_STREQ(nom, "sr0");
    std::string beaucoup = "drive name:";
    for (int i = 0; i < 100; ++i)
        beaucoup += "\tsr" + std::to_string(i);
    char grand[32];
    EXPECT_EQ(pcprobe_choixlecteur(beaucoup.c_str(), grand, sizeof grand), 1);
    EXPECT_STREQ(grand, "sr1");
}
