/*
 * Works out where an installed program's drivers and shared data lie, starting from the folder of
 * the running executable. dossierexecutable gives that folder; dossierinstalle joins a relative
 * path to it, such as one of the two constants, and checks that the result is a folder. A failure
 * at either step gives an empty string, which dossierinstalle also accepts as its starting folder.
 */
#include "installation.h"

#include <filesystem>
#include <system_error>

// Set by CMake (cmake/installation.cmake). Without it, the layout of a Debian system: drivers
// under the multiarch folder of the machine's architecture.
#ifndef TAVRI_BIN_VERS_PILOTES
#if defined(__x86_64__) && defined(__LP64__)
#define TAVRI_MULTIARCH "x86_64-linux-gnu"
#elif defined(__aarch64__)
#define TAVRI_MULTIARCH "aarch64-linux-gnu"
#elif defined(__i386__)
#define TAVRI_MULTIARCH "i386-linux-gnu"
#elif defined(__arm__) && defined(__ARM_PCS_VFP)
#define TAVRI_MULTIARCH "arm-linux-gnueabihf"
#elif defined(__powerpc64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define TAVRI_MULTIARCH "powerpc64le-linux-gnu"
#elif defined(__s390x__)
#define TAVRI_MULTIARCH "s390x-linux-gnu"
#elif defined(__riscv) && __riscv_xlen == 64
#define TAVRI_MULTIARCH "riscv64-linux-gnu"
#endif
#ifdef TAVRI_MULTIARCH
#define TAVRI_BIN_VERS_PILOTES "../lib/" TAVRI_MULTIARCH "/tavrilog/drivers"
#else
#define TAVRI_BIN_VERS_PILOTES "../lib/tavrilog/drivers"
#endif
#endif
#ifndef TAVRI_BIN_VERS_DONNEES
#define TAVRI_BIN_VERS_DONNEES "../share/tavrilog"
#endif

const std::string_view binverspilotes = TAVRI_BIN_VERS_PILOTES;
const std::string_view binversdonnees = TAVRI_BIN_VERS_DONNEES;

std::string dossierinstalle(const std::string& programme, std::string_view relatif) {
    if (programme.empty()) return {};
    // "/usr/bin" with "../share/tavrilog" becomes "/usr/share/tavrilog". The ".." is resolved on
    // the text alone, without following symbolic links.
    std::filesystem::path chemin =
        (std::filesystem::path(programme) / std::filesystem::path(relatif)).lexically_normal();
    if (!chemin.has_filename()) chemin = chemin.parent_path(); // "a/b/" → "a/b"
    std::error_code e;
    // The error_code overload makes a missing or unreachable path answer false instead of
    // throwing.
    return std::filesystem::is_directory(chemin, e) ? chemin.string() : std::string();
}

std::string dossierexecutable() {
    std::error_code e;
    const std::filesystem::path programme = std::filesystem::read_symlink("/proc/self/exe", e);
    return e ? std::string() : programme.parent_path().string();
}
