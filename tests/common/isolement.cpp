// Linked into every test, benchmark and fuzz target that uses these helpers: before main, the
// user's state and configuration folders (run journals, tavrilog.conf) are moved to a fresh
// private folder, so that no run of a test writes to the real ones or finds their journals. A
// child process started by the test inherits the same folders; the process that made them
// removes them at its exit.
#include "dossier.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

namespace {

struct Isolement {
    std::optional<std::filesystem::path> dossier;
    pid_t createur = 0;
    Isolement() {
        if (std::getenv("TAVRI_ESSAI_XDG")) return; // the folders of a parent test
        dossier = essai::creedossier("tavrilog-xdg");
        createur = ::getpid();
        const std::string racine = dossier->string();
        ::setenv("TAVRI_ESSAI_XDG", racine.c_str(), 1);
        ::setenv("XDG_STATE_HOME", (racine + "/state").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (racine + "/config").c_str(), 1);
    }
    ~Isolement() {
        if (!dossier || ::getpid() != createur) return;
        std::error_code e;
        std::filesystem::remove_all(*dossier, e);
    }
};

const Isolement isolement;

} // namespace
