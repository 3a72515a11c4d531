// pcprobe.so loaded by path with dlopen, as the program loads a driver. The CD door (binary
// output 0, analog output 0) is never driven here: its rounding is checked in test_calculs.
#include "pilote.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <set>
#include <sstream>
#include <string>

namespace {

// The static handle makes the first call load the library and every later call share it. The
// library's stored output values therefore last from one test to the next.
void* pcprobe() {
    static void* handle = dlopen(PCPROBE, RTLD_NOW | RTLD_LOCAL);
    return handle;
}

void* adresse(const std::string& nom) {
    return dlsym(pcprobe(), nom.c_str());
}

// A missing symbol is recorded as a failure and gives null; ASSERT cannot be used here because it
// needs a function returning void. The cast is unchecked, so F must match the entry's real
// signature, or arguments and results go through the wrong registers.
template <class F> F entree(const std::string& nom) {
    void* a = adresse(nom);
    if (!a) ADD_FAILURE() << nom << " is not exported";
    return reinterpret_cast<F>(a);
}

const char* const prefixes[] = {"", "c", "std"};

// The names the family defines, from the interface header itself.
std::set<std::string> famille() {
// NOM keeps only the first argument of each family entry, as a string followed by a comma, so the
// expansion is an initializer list. An entry added to the header joins the expected names without
// a change here.
#define NOM(base, resultat, parametres) #base,
    const char* const bases[] = {PILOTE_FAMILLE(NOM)};
#undef NOM
    std::set<std::string> noms;
    // Each base gets the three prefixes, except that plain "sb" is left out: "csb" and "stdsb" are
    // expected, while "sb" must not be exported.
    for (const std::string base : bases)
        for (const std::string prefixe : prefixes)
            if (prefixe + base != "sb") noms.insert(prefixe + base);
    return noms;
}

// Calls any reading entry point with a channel given as a double; the table says which form
// the entry has.
enum class Forme { entier, versdouble, double_ }; // int(int), double(int), double(double)

// The integer forms truncate the channel, so their tables must use whole numbers; rounding is
// exercised through the double form only. A missing entry gives NaN, which equals nothing, so the
// caller's EXPECT_EQ fails too instead of calling a null pointer.
double lit(const std::string& nom, Forme forme, double voie) {
    switch (forme) {
    case Forme::entier: {
        auto f = entree<int32_t (*)(int32_t)>(nom);
        return f ? f(static_cast<int32_t>(voie)) : NAN;
    }
    case Forme::versdouble: {
        auto f = entree<double (*)(int32_t)>(nom);
        return f ? f(static_cast<int32_t>(voie)) : NAN;
    }
    case Forme::double_: {
        auto f = entree<double (*)(double)>(nom);
        return f ? f(voie) : NAN;
    }
    }
    // An enum variable may hold a value outside its enumerators, so the function still needs a
    // result after the switch.
    return NAN;
}

// The suffix decides the signature: "neadouble" takes a double, while "nead" does not end in
// "double" and takes an int32_t. A null text becomes "(null)", since building a std::string from a
// null pointer is undefined; the comparison then fails with a readable value.
std::string nom(const std::string& entreenom, double voie) {
    const char* texte = nullptr;
    if (entreenom.ends_with("double")) {
        if (auto f = entree<const char* (*)(double)>(entreenom)) texte = f(voie);
    } else {
        if (auto f = entree<pilote_nom_t>(entreenom)) texte = f(static_cast<int32_t>(voie));
    }
    return texte ? texte : "(null)";
}

} // namespace

TEST(Pcprobe, ExportsExactlyTheFamily) {
    ASSERT_NE(pcprobe(), nullptr) << dlerror();
    const std::set<std::string> attendus = famille();
    // 28 bases with three prefixes make 84 names, less "sb", 83. The fixed count catches a change
    // of the header's list, which the comparison with the exports alone would accept if the
    // library followed it.
    EXPECT_EQ(attendus.size(), 83u);

    // PCPROBE must be a string literal, as it is joined to the command at compile time. For
    // defined symbols nm prints a value, a type letter and a name, and only the name is kept.
    FILE* sortie = popen("nm -D --defined-only " PCPROBE, "r");
    ASSERT_NE(sortie, nullptr);
    std::set<std::string> exportes;
    char ligne[512];
    while (fgets(ligne, sizeof ligne, sortie)) {
        std::istringstream champs(ligne);
        std::string valeur, genre, symbole;
        if (champs >> valeur >> genre >> symbole) exportes.insert(symbole);
    }
    EXPECT_EQ(pclose(sortie), 0);
    // Comparing whole sets fails on a helper that leaks out as well as on a family name that is
    // missing.
    EXPECT_EQ(exportes, attendus);

    for (const auto& n : attendus)
        EXPECT_NE(adresse(n), nullptr) << n;
    for (const char* absent : {"sb", "pcprobe_octet", "pcprobe_choixlecteur", "pcprobe_porte",
                               "pcprobe_message", "repond", "tampon", "sortiedouble"})
        EXPECT_EQ(adresse(absent), nullptr) << absent;
}

// Channels keep their low eight bits: 259 is 3, and -1 is 255, which has no name. Double channels
// are first rounded, halves away from zero: 2.5 reads name 3, and -0.4 reads name 0.
TEST(Pcprobe, ChannelNamesInEveryVariant) {
    const struct {
        const char* base;
        double voie;
        const char* attendu;
    } cas[] = {
        {"nead", 0, "date.heure"},
        {"nead", 1, "millisecondes"},
        {"nead", 2, "secondes dans min"},
        {"nead", 3, "valeur de la SA"},
        {"nead", 4, ""}, // ends the program's list after four channels
        {"nead", 255, ""},
        {"nead", -1, ""},
        {"nead", 256, "date.heure"},
        {"nead", 259, "valeur de la SA"},
        {"nea", 0, "secondes(1970)"},
        {"nea", 1, "millisecondes(d\xc3\xa9marrage)"},
        {"nea", 2, "secondes dans min"},
        {"nea", 3, "valeur de SA"},
        {"nea", 4, ""},
        {"neadouble", 1.4, "millisecondes"},
        {"neadouble", 2.5, "valeur de la SA"},
        {"neadouble", -0.4, "date.heure"},
        {"neadouble", 3.5, ""},
        {"neadouble", 256.0, "date.heure"},
        {"neb", 0,
         "entr\xc3\xa9"
         "e bin. 0"},
        {"neb", 1,
         "entr\xc3\xa9"
         "e bin. 1"},
        {"neb", 2, ""},
        {"nebdouble", 0.5,
         "entr\xc3\xa9"
         "e bin. 1"},
        {"nebdouble", 1.5, ""},
        {"nsa", 0, "sortie analogique fictive"},
        {"nsa", 1, ""},
        {"nsad", 0, "SB0 0..1"},
        {"nsad", 1, "sortie analogique (fictive)"},
        {"nsad", 2, ""},
        {"nsad", 3, ""},
        {"nsadouble", 1.0, "sortie analogique (fictive)"},
        {"nsadouble", 2.0, ""},
        {"nsb", 0, "\xc3\xa9jection CD"},
        {"nsb", 1, ""},
        {"nsb", 7, ""},
        {"nsbdouble", -0.4, "\xc3\xa9jection CD"},
        {"nsbdouble", 0.5, ""},
    };
    for (const auto& c : cas)
        for (const std::string prefixe : prefixes)
            EXPECT_EQ(nom(prefixe + c.base, c.voie), c.attendu)
                << prefixe << c.base << " " << c.voie;
}

// Input channels above 3 answer -777, so 3.5, which rounds to 4, does too. For the binary inputs
// 256 wraps to channel 0 and reads 1, while 0.5 rounds to channel 1 and reads 0.
TEST(Pcprobe, FixedReadingsInEveryVariant) {
    const struct {
        const char* base;
        Forme forme;
        double voie;
        double attendu;
    } cas[] = {
        {"ead", Forme::versdouble, 4, -777},
        {"ead", Forme::versdouble, -1, -777},
        {"ea", Forme::entier, 4, -777}, // sign-extended from 16 bits
        {"ea", Forme::entier, 255, -777},
        {"eadouble", Forme::double_, 4.0, -777},
        {"eadouble", Forme::double_, 3.5, -777},
        {"eb", Forme::entier, 0, 1},
        {"eb", Forme::entier, 1, 0},
        {"eb", Forme::entier, 2, 0},
        {"eb", Forme::entier, 256, 1},
        {"ebdouble", Forme::double_, 0.4, 1},
        {"ebdouble", Forme::double_, 0.5, 0},
        {"rsb", Forme::entier, 0, 0},
        {"rsb", Forme::entier, 8, 0},
        {"rsb", Forme::entier, 9, 0},
        {"rsb", Forme::entier, -1, 0},
        {"rsbdouble", Forme::double_, 0.0, 0},
    };
    for (const auto& c : cas)
        for (const std::string prefixe : prefixes)
            EXPECT_EQ(lit(prefixe + c.base, c.forme, c.voie), c.attendu)
                << prefixe << c.base << " " << c.voie;
}

TEST(Pcprobe, IntegerOutputKeepsLowEightBitsAndReadsBackOnInput3) {
    // 300 is 256 + 44, so 44 is kept; -1 has all its low bits set and gives 255.
    const struct {
        int32_t valeur;
        int32_t garde;
    } cas[] = {{300, 44}, {-1, 255}, {255, 255}, {256, 0}, {7, 7}};
    for (const std::string prefixe : prefixes) {
        auto sa = entree<int32_t (*)(int32_t, int32_t)>(prefixe + "sa");
        ASSERT_NE(sa, nullptr);
        for (const auto& c : cas) {
            // Any channel sets the one integer output.
            EXPECT_EQ(sa(c.valeur % 2 ? 5 : 0, c.valeur), c.garde) << prefixe << " " << c.valeur;
            // Reading back through all three prefixes, whichever one wrote, shows that the
            // variants share one stored value.
            for (const std::string lecteur : prefixes) {
                EXPECT_EQ(lit(lecteur + "rsa", Forme::entier, 2), c.garde);
                EXPECT_EQ(lit(lecteur + "ea", Forme::entier, 3), c.garde);
            }
        }
    }
}

TEST(Pcprobe, DoubleOutputOnChannel1ReadsBackOnInput3) {
    using Sortie = double (*)(int32_t, double);
    using SortieDouble = double (*)(double, double);
    double valeur = 0.25;
    for (const std::string prefixe : prefixes) {
        // Each prefix writes a new value, 1.25, then 2.25, then 3.25, so a reader cannot pass on
        // what the previous variant left. These are exact in binary, which allows EXPECT_EQ.
        valeur += 1.0;
        EXPECT_EQ(entree<Sortie>(prefixe + "sad")(1, valeur), valeur);
        for (const std::string lecteur : prefixes) {
            EXPECT_EQ(lit(lecteur + "ead", Forme::versdouble, 3), valeur);
            EXPECT_EQ(lit(lecteur + "ead", Forme::versdouble, 259), valeur);
            EXPECT_EQ(lit(lecteur + "eadouble", Forme::double_, 2.6), valeur);
            EXPECT_EQ(lit(lecteur + "rsad", Forme::versdouble, 7), valeur);
            EXPECT_EQ(lit(lecteur + "rsadouble", Forme::double_, 0), valeur);
        }

        // Channel 257 is channel 1; 0.6 rounds to 1.
        EXPECT_EQ(entree<Sortie>(prefixe + "sad")(257, -3.5), -3.5);
        EXPECT_EQ(lit("ead", Forme::versdouble, 3), -3.5);
        // 1e300 is beyond the range of a float, so reading it back also proves that the value is
        // kept in double precision throughout.
        EXPECT_EQ(entree<SortieDouble>(prefixe + "sadouble")(0.6, 1e300), 1e300);
        EXPECT_EQ(lit("ead", Forme::versdouble, 3), 1e300);

        // Other channels answer the value and change nothing.
        EXPECT_EQ(entree<Sortie>(prefixe + "sad")(2, 9.0), 9.0);
        // 1.5 rounds to channel 2, so the 9.0 is returned but not stored, and the next read still
        // finds 1e300.
        EXPECT_EQ(entree<SortieDouble>(prefixe + "sadouble")(1.5, 9.0), 9.0);
        EXPECT_EQ(lit("rsad", Forme::versdouble, 0), 1e300);
        entree<Sortie>(prefixe + "sad")(1, valeur);
    }
}

// The channels must stay nonzero, as binary output 0 moves the CD door. Plain "sb" is missing from
// the first loop because the library does not export it.
TEST(Pcprobe, BinaryOutputsOtherThanTheDoorAnswerZero) {
    for (const std::string prefixe : {"c", "std"})
        EXPECT_EQ(entree<pilote_sortiebin_t>(prefixe + "sb")(1, 1), 0) << prefixe;
    for (const std::string prefixe : prefixes)
        EXPECT_EQ(entree<double (*)(double, double)>(prefixe + "sbdouble")(3.0, 1.0), 0.0);
}

// The plain and "std" entries give the same UTF-8 texts, while the "c" entries have texts of their
// own.
TEST(Pcprobe, TitlesAndDescriptions) {
    const struct {
        const char* entreenom;
        const char* attendu;
    } cas[] = {
        {"titre", "Syst\xc3\xa8me PC"},
        {"stdtitre", "Syst\xc3\xa8me PC"},
        {"ctitre", "titre dll"},
        {"detail", "Pilote (DLL/so) du syst\xc3\xa8me PC, Halvenor, le 22 avril 2010"},
        {"stddetail", "Pilote (DLL/so) du syst\xc3\xa8me PC, Halvenor, le 22 avril 2010"},
        {"cdetail", "d\xc3\xa9tail de la dll fictive"},
    };
    for (const auto& c : cas) {
        auto f = entree<pilote_texte_t>(c.entreenom);
        ASSERT_NE(f, nullptr);
        EXPECT_STREQ(f(), c.attendu) << c.entreenom;
    }
}

// The clock channels, checked against the test's own reading of the same clocks. The test runs
// in a time zone 5 h 45 min east of UTC (TZ set by CTest), so that local and universal times
// differ.
TEST(Pcprobe, ClockChannels) {
    // This is 20700 s. Under any other time zone the comparisons with local time fail, so a run
    // outside CTest must set TZ itself.
    const long long decalage = 5 * 3600 + 45 * 60;
    const long long locales = static_cast<long long>(std::time(nullptr)) + decalage;

    const double annees = lit("stdead", Forme::versdouble, 0);
    // Channel 0 gives local time since 1970 in years of 365.25 days, and 365.25 * 86400 = 31557600
    // turns it back into seconds. The 3 s allow for the time between the two clock readings.
    EXPECT_NEAR(annees * 31557600.0, static_cast<double>(locales), 3.0);
    EXPECT_NEAR(lit("eadouble", Forme::double_, 256.0) * 31557600.0, static_cast<double>(locales),
                3.0);
    const int bas16 = static_cast<int>(lit("cea", Forme::entier, 0));
    EXPECT_GE(bas16, -32768);
    EXPECT_LE(bas16, 32767);
    EXPECT_LE((static_cast<unsigned>(locales) - static_cast<unsigned>(bas16)) & 0xFFFF, 3u);

    const int secondes = static_cast<int>(lit("ead", Forme::versdouble, 2));
    EXPECT_GE(secondes, 0);
    EXPECT_LE(secondes, 59);
    EXPECT_LE(((locales % 60) - secondes + 60) % 60, 3);
    const double secondes16 = lit("ea", Forme::entier, 2);
    EXPECT_GE(secondes16, 0);
    EXPECT_LE(secondes16, 59);

    timespec t{};
    clock_gettime(CLOCK_BOOTTIME, &t);
    // The milliseconds since boot, suspended time included, are cut to 32 bits and wrap after
    // about 49.7 days.
    const uint32_t ms = static_cast<uint32_t>(t.tv_sec * 1000LL + t.tv_nsec / 1000000);
    const auto lu = static_cast<int32_t>(lit("stdead", Forme::versdouble, 1));
    // The test's clock is read before the driver's, so the difference counts forward. Unsigned
    // subtraction keeps it right across a wrap: with ms at 4294967290 and a reading of 4, it is
    // 10.
    EXPECT_LE(static_cast<uint32_t>(lu) - ms, 2000u);
    const auto lu16 = static_cast<int32_t>(lit("ea", Forme::entier, 1));
    EXPECT_GE(lu16, -32768);
    EXPECT_LE(lu16, 32767);
    // The same difference modulo 65536: with ms at 65530 and a reading of 4, the mask leaves 10.
    // It also removes the sign extension of a negative reading.
    EXPECT_LE((static_cast<uint32_t>(lu16) - ms) & 0xFFFF, 2000u);
}
