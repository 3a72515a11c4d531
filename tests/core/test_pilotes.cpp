/*
 * Checks how a driver library is bound to the global device records, how channels and texts are
 * then read through the bound entry points, and how key=value texts and the file filter are made.
 * The records are shared by the whole process, so the Pilotes fixture resets them before and after
 * its tests. A test binds a library with chargepilote, sets use and channel by hand, then reads.
 * The libraries are small fixtures whose paths come from macros, or a stub loader.
 */
#include "uconfig.h"
#include "ufichiers.h"
#include "upilotes.h"
#include "uvariables.h"

#include <gtest/gtest.h>

#include <cmath>

#include <dlfcn.h>

#include <string>

namespace {

class Pilotes : public ::testing::Test {
protected:
    void SetUp() override { reinitialisetout(); }
    void TearDown() override { reinitialisetout(); }

    // Sets the value of a channel of the two-channel fixture driver.
    static void fixe(int voie, double valeur) {
        // Opening a library that is already loaded gives the same instance, so the value set here
        // is the one the bound driver reads. The handle stays open, which keeps that state for the
        // rest of the process.
        void* h = dlopen(FIXTURE_DEUXVOIES, RTLD_NOW);
        ASSERT_NE(h, nullptr);
        auto f = reinterpret_cast<void (*)(int, double)>(dlsym(h, "fixture_fixe"));
        f(voie, valeur);
    }
};

TEST_F(Pilotes, InitialStateReadsZeroWithoutLibrary) {
    EXPECT_EQ(lirexP(), 0);
    EXPECT_EQ(P.hpilote, nullptr);
    EXPECT_EQ(P.chfonction, "xP");
    EXPECT_EQ(A.chfonction, "xA");
    EXPECT_EQ(S.chfonction, "xS");
    EXPECT_EQ(SAV.chfonction, "0");
    EXPECT_EQ(P.numvoie, -1);
    EXPECT_EQ(nbmaxmesures, 100);
    EXPECT_EQ(intervalle, 1.0);
    EXPECT_EQ(delaibandeau, 1);
}

// One library is bound to three records, and the record decides which entry points are taken: SAF
// gets fsortie but neither fvaleur nor fsortiebin.
TEST_F(Pilotes, BindsTheEntryPointsOfItsKind) {
    chargepilote(P, FIXTURE_DEUXVOIES);
    chargepilote(SAF, FIXTURE_DEUXVOIES);
    chargepilote(SBIN, FIXTURE_DEUXVOIES);
    EXPECT_NE(P.hpilote, nullptr);
    EXPECT_TRUE(P.fnom && P.fvaleur && P.fdetail && P.ftitre && P.fcalibration);
    EXPECT_TRUE(P.calibrable);
    EXPECT_EQ(listevoies(P), (std::vector<std::string>{"voie 0", "voie 1"}));
    EXPECT_EQ(listevoies(SAF), (std::vector<std::string>{"sortie 0", "sortie 1"}));
    EXPECT_EQ(listevoies(SBIN), (std::vector<std::string>{"binaire 0", "binaire 1"}));
    EXPECT_TRUE(SAF.fsortie && !SAF.fvaleur && !SAF.fsortiebin);
    EXPECT_TRUE(SBIN.fsortiebin && !SBIN.fsortie);
    EXPECT_EQ(titrede(P), "Titre deux voies");
    EXPECT_EQ(detailde(SAF), "Pilote de test à deux voies");
    // Binding touches only the handle and the entry points.
    EXPECT_FALSE(P.utilise);
    // Whoever binds must record the path and set the use flag separately; the device dialog does
    // so at OK.
    EXPECT_EQ(P.pilote, "");
}

TEST_F(Pilotes, ReadsOnlyInUseWithAChannel) {
    chargepilote(P, FIXTURE_DEUXVOIES);
    fixe(1, 2.5);
    P.numvoie = 1;
    EXPECT_EQ(lirexP(), 0) << "not in use";
    P.utilise = true;
    EXPECT_EQ(lirexP(), 2.5);
    P.numvoie = -1;
    EXPECT_EQ(lirexP(), 0) << "no channel";
}

TEST_F(Pilotes, MissingLibraryOrEntryPointsAreNeverCalled) {
    for (const char* fichier : {"", "/nonexistent/pilote.so", FIXTURE_VIDE, "/etc/passwd"}) {
        chargepilote(P, fichier);
        P.utilise = true;
        // In use and with a channel, so that the reading gets past those two conditions and its
        // result depends on the library alone.
        P.numvoie = 0;
        EXPECT_EQ(P.fnom, nullptr) << fichier;
        EXPECT_FALSE(P.calibrable);
        // A library that did not load is a fault; one without stdead reads 0.
        if (P.hpilote)
            EXPECT_EQ(lirexP(), 0);
        else
            EXPECT_TRUE(std::isnan(lirexP())) << fichier;
        EXPECT_EQ(nomvoie(P, 0), "");
        EXPECT_TRUE(listevoies(P).empty());
        EXPECT_EQ(detailde(P), "");
        EXPECT_EQ(calibre(P, "qlsj"), "");
    }
    chargepilote(P, FIXTURE_SANSDETAIL);
    EXPECT_NE(P.fnom, nullptr);
    EXPECT_EQ(P.fdetail, nullptr);
    EXPECT_FALSE(P.calibrable);
    EXPECT_EQ(lirexP(), 42.0);
}

TEST_F(Pilotes, ChannelListEndsOnAShortNameAndIsBounded) {
    chargepilote(A, FIXTURE_COURTE);
    EXPECT_TRUE(listevoies(A).empty());
    chargepilote(A, FIXTURE_TOUTESVOIES);
    const auto voies = listevoies(A);
    // Fatal on a wrong size, because back() on an empty vector is undefined.
    ASSERT_EQ(voies.size(), static_cast<std::size_t>(voiesmax));
    EXPECT_EQ(voies.back(), "voie 255");
}

// Entry points the second library lacks must become null; a pointer kept from the first would call
// into the wrong driver.
TEST_F(Pilotes, RebindingAnotherLibraryReplacesEveryEntryPoint) {
    chargepilote(P, FIXTURE_DEUXVOIES);
    chargepilote(P, FIXTURE_SANSDETAIL);
    EXPECT_EQ(P.fdetail, nullptr);
    EXPECT_EQ(P.fcalibration, nullptr);
    EXPECT_EQ(nomvoie(P, 0), "seule voie");
}

// A driver whose every text is one megabyte, served by a stub loader.
const char* megaoctet() {
    // Static, so that the pointer handed out stays valid after the return, as a driver's text
    // must.
    static const std::string texte(std::size_t{1} << 20, 'g');
    return texte.c_str();
}
const char* PILOTE_STD nomgeant(int32_t) {
    return megaoctet();
}
const char* PILOTE_STD textegeant() {
    return megaoctet();
}
const char* PILOTE_STD calibrationgeante(const char*) {
    return megaoctet();
}

// Huge texts are cut: a description or title of a megabyte would be laid out again at every
// painting of the dialogs that show it.
TEST_F(Pilotes, DriverTextsAreCut) {
    // Its address merely serves as a non-null handle; the lookup below ignores it.
    static int bibliotheque;
    fixechargeur({[](const char*) -> void* { return &bibliotheque; },
                  [](void*, const char* nom) -> void* {
                      const std::string n = nom;
                      if (n == "stdnead") return reinterpret_cast<void*>(&nomgeant);
                      if (n == "stddetail" || n == "stdtitre")
                          return reinterpret_cast<void*>(&textegeant);
                      if (n == "stdcalibration") return reinterpret_cast<void*>(&calibrationgeante);
                      return nullptr;
                  }});
    chargepilote(P, "geant.so");
    // The stub is needed during the binding alone: the texts below are fetched through the
    // pointers already stored in P.
    chargeurparnormal();
    EXPECT_EQ(detailde(P), std::string(textemax, 'g'));
    EXPECT_EQ(titrede(P), std::string(textemax, 'g'));
    EXPECT_EQ(calibre(P, "qlsj").size(), textemax);
    EXPECT_EQ(nomvoie(P, 0).size(), textemax);
    // No name is short enough to end the list, so the limit on channels does.
    EXPECT_EQ(listevoies(P).size(), static_cast<std::size_t>(voiesmax));
}

// Without a separator the whole text is the key and the value is empty; "k=a=b" gives "k" and
// "a=b".
TEST(Splitters, FirstSeparatorOnly) {
    const struct {
        const char* texte;
        const char* avant;
        const char* apres;
    } cas[] = {
        {"pilotep=/a/b.so", "pilotep", "/a/b.so"},
        {"pilotep", "pilotep", ""},
        {"k=a=b", "k", "a=b"},
        {"=v", "", "v"},
        {"", "", ""},
        {"k=", "k", ""},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(avantsep(c.texte, '='), c.avant) << c.texte;
        EXPECT_EQ(apressep(c.texte, '='), c.apres) << c.texte;
    }
}

TEST(Systeme, ChoosesTheSharedObjectFilter) {
    EXPECT_EQ(nomsysteme().size(), 8u);
    EXPECT_EQ(nomsysteme().back(), ' ');
    EXPECT_NE(nomsysteme().front(), 'W');
    EXPECT_EQ(filtrepilotes(), "pilote= *.so |*.so");
}

} // namespace

// Under C++ an entry point's type promises not to throw: the program cannot catch an exception
// that comes out of a library.
static_assert(std::is_nothrow_invocable_v<pilote_nom_t, int32_t>);
// Since C++17 noexcept is part of a function's type, so an entry point type that lost it would
// stop the build here.
static_assert(std::is_nothrow_invocable_v<pilote_lecture_t, int32_t>);
static_assert(std::is_nothrow_invocable_v<pilote_sortie_t, int32_t, double>);
static_assert(std::is_nothrow_invocable_v<pilote_sortiebin_t, int32_t, int32_t>);
static_assert(std::is_nothrow_invocable_v<pilote_texte_t>);
static_assert(std::is_nothrow_invocable_v<pilote_calibration_t, const char*>);
