// What the stress tests share: the misbehaving drivers and a few helpers around them.
#pragma once

#include "branche.h"
#include "dossier.h"
#include "upilotes.h"
#include "uvariables.h"

#include <dlfcn.h>

#include <string>

namespace stress {

using essai::branche;

// How many calls the 200 ms driver has answered so far in this process.
inline int appelslents() {
    static void* h = dlopen(STRESS_LENT, RTLD_NOW);
    auto f = reinterpret_cast<int (*)()>(dlsym(h, "fixture_appels"));
    return f ? f() : -1;
}

// The longest driver text the program keeps.
constexpr std::size_t nommax = textemax;

} // namespace stress
