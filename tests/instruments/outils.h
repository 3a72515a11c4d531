// Helpers shared by the instrument tests.
#pragma once

#include "dossier.h"

#include <dirent.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

// Threads of this process now.
inline int nombrefils() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

// Waits until `condition()` holds, `delai` at most; answers whether it held.
template <class F> bool attends(F condition, std::chrono::milliseconds delai) {
    const auto fin = std::chrono::steady_clock::now() + delai;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > fin) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// An empty configuration folder, so that the machine's own configuration files play no part,
// and the drivers' texts in French whatever the machine's locale.
inline std::string configurationvide() {
    static const essai::Dossier dossier("tavrilog-instruments");
    const std::string chemin = dossier.racine().string();
    setenv("XDG_CONFIG_HOME", chemin.c_str(), 1);
    setenv("LC_ALL", "C", 1);
    unsetenv("LANGUAGE");
    return chemin;
}
