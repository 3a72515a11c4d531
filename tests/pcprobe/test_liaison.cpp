// The program's own binding (tavri_drivers) reading the sample driver, as the dialogs and the
// live display do.
#include "upilotes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Noms = std::vector<std::string>;

TEST(Liaison, ProgramListsAndReadsTheSample) {
    Tpilote p(Genre::mesure), saf(Genre::analogique), sbin(Genre::binaire);
    for (Tpilote* slot : {&p, &saf, &sbin}) {
        chargepilote(*slot, PCPROBE);
        ASSERT_NE(slot->hpilote, nullptr) << dernierreurchargement();
    }

    EXPECT_EQ(listevoies(p),
              (Noms{"date.heure", "millisecondes", "secondes dans min", "valeur de la SA"}));
    EXPECT_TRUE(p.calibrable);
    EXPECT_EQ(titrede(p), "Syst\xc3\xa8me PC");
    EXPECT_EQ(detailde(p), "Pilote (DLL/so) du syst\xc3\xa8me PC, Halvenor, le 22 avril 2010");
    EXPECT_EQ(listevoies(saf), (Noms{"SB0 0..1", "sortie analogique (fictive)"}));
    EXPECT_EQ(listevoies(sbin), (Noms{"\xc3\xa9jection CD"}));
    EXPECT_EQ(nomvoie(sbin, 1), "");

    // Output 1 of the fixed outputs comes back on the principal device's channel 3: every slot
    // bound to the file shares the library's values.
    p.utilise = true;
    p.numvoie = 3;
    ecritsortie(saf, 1, 2.5);
    EXPECT_EQ(lirex(p), 2.5);
    ecritsortie(saf, 1, -0.125);
    EXPECT_EQ(lirex(p), -0.125);

    p.numvoie = 2;
    EXPECT_GE(lirex(p), 0.0);
    EXPECT_LE(lirex(p), 59.0);
}
