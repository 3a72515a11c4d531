// Where a new measurement window opens: the first at its design position, each later one a step
// right and down from the last, starting again from the screen's left or top edge where the
// window would go past its right or bottom edge.
#pragma once

struct Place {
    int x = 0, y = 0;
    bool operator==(const Place&) const = default;
};

struct Zone {
    int x = 0, y = 0, largeur = 0, hauteur = 0;
};

// The design position of the measurement window, and the step between two windows.
inline constexpr Place placedesign{328, 220};
inline constexpr int pascascade = 30;

// The place of a window of `largeur` × `hauteur` that opens after one at `precedente`, on a
// screen whose free area is `ecran`.
Place cascade(Place precedente, int largeur, int hauteur, const Zone& ecran);
