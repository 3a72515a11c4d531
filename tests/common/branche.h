// Binds a measuring slot to a driver file, as the settings or the device dialog do.
#pragma once

#include "upilotes.h"
#include "uvariables.h"

#include <string>

namespace essai {

// Loads `fichier` into `slot` and puts it in use on `voie` with `expression`.
inline void branche(Tpilote& slot, const char* fichier, int voie, const std::string& expression) {
    chargepilote(slot, fichier);
    slot.pilote = fichier;
    slot.utilise = true;
    slot.numvoie = voie;
    slot.chfonction = expression;
}

} // namespace essai
