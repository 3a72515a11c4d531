// Where a new measurement window opens after the last one.
#include "cascade.h"

#include <gtest/gtest.h>

namespace {

// The rows fix the rule: 30 right and 30 down from the last place, each axis judged alone. From
// {328, 220} on an 800 by 600 screen, 358 + 443 = 801 passes the right edge, so x returns to 0,
// while 250 + 319 = 569 fits and y stays 250.
TEST(Cascade, StepsRightAndDownWithinTheScreen) {
    const struct {
        const char* quoi;
        Place precedente;
        int largeur, hauteur;
        // Left, top, width, height: {1920, 0, 1280, 1024} ends at x = 3200.
        Zone ecran;
        Place attendue;
    } cas[] = {
        {"room for a step", {100, 100}, 443, 319, {0, 0, 1920, 1080}, {130, 130}},
        {"past the right edge: the left edge", {328, 220}, 443, 319, {0, 0, 800, 600}, {0, 250}},
        {"just fits", {30, 250}, 443, 319, {0, 0, 800, 600}, {60, 280}},
        {"past the bottom edge: the top edge", {60, 280}, 443, 319, {0, 0, 800, 600}, {90, 0}},
        {"a second screen on the right", {3000, 100}, 443, 319, {1920, 0, 1280, 1024}, {1920, 130}},
        {"a panel above the free area", {10, 0}, 443, 319, {0, 40, 800, 560}, {40, 40}},
        {"larger than the screen", {0, 0}, 2000, 2000, {0, 0, 800, 600}, {0, 0}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(cascade(c.precedente, c.largeur, c.hauteur, c.ecran), c.attendue) << c.quoi;
}

} // namespace
