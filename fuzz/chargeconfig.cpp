// Any bytes as a settings file. The library loader is replaced by a stub, so that no library the
// fuzzer names is ever loaded: a name ending in ".so" gives a handle whose only entry points are
// stddetail and stdtitre, any other name a failed load. Once a file is read, the settings it left
// are written and read back, and must give the same text again. The decimal separator is '.' for
// inputs of even length and ',' for the others. The bytes go to the reader as they are, without
// a file (the file itself is chargeconfig's lisfichier, tested on its own).
#include "erreurmessage.h"
#include "nombres.h"
#include "uconfig.h"
#include "upilotes.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

int poignee;

const char* detail() {
    return "stub driver: detail";
}
const char* titre() {
    return "stub driver";
}

void* charge(const char* fichier) {
    const std::size_t n = std::strlen(fichier);
    return n >= 3 && std::strcmp(fichier + n - 3, ".so") == 0 ? &poignee : nullptr;
}
void* cherche(void* handle, const char* nom) {
    if (handle != &poignee) std::abort();
    if (std::strcmp(nom, "stddetail") == 0) return reinterpret_cast<void*>(&detail);
    if (std::strcmp(nom, "stdtitre") == 0) return reinterpret_cast<void*>(&titre);
    return nullptr;
}

void lis(std::string_view contenu) {
    try {
        appliqueconfig(contenu);
    } catch (const std::runtime_error&) {
    } catch (const std::invalid_argument&) {
    }
}

// The core's initial state with the stub loader (reinitialisetout puts the system's back).
void reinitialise(char separateur) {
    reinitialisetout();
    fixechargeur(Chargeur{charge, cherche});
    fixeseparateurdecimal(separateur);
}

void allerretour(const std::uint8_t* octets, std::size_t taille, char separateur) {
    reinitialise(separateur);
    lis(std::string_view(reinterpret_cast<const char*>(octets), taille));
    const std::string ecrit = texteconfig();
    reinitialise(separateur);
    // What the program wrote must read back without an error, but the one that says, once every
    // line is applied, that a driver file did not load (as the first reading said).
    try {
        appliqueconfig(ecrit);
    } catch (const std::runtime_error& e) {
        const auto* m = dynamic_cast<const Messagecode*>(&e);
        if (!m || m->code() != codepilotenoncharge) std::abort();
    }
    if (texteconfig() != ecrit) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* octets, std::size_t taille) {
    allerretour(octets, taille, taille % 2 ? ',' : '.');
    return 0;
}
