// The settings file, and the list of files that start-up reads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Writes the shared state as a settings file (safely: the old file stays whole on failure).
void sauveconfig(const std::string& chemin);
// The text sauveconfig writes.
std::string texteconfig();

// Reads a settings file and applies each line at once, binding the drivers it names. Stops at
// the first value that cannot be converted, every earlier line applied. Throws
// std::runtime_error (file) or std::invalid_argument (conversion).
// A file that is not a regular file or is larger than taillemaxtexte is refused unread.
// A driver that does not load is no reason to stop: every line is applied (its slot in use
// answers a fault at each tick), then one error with the code codepilotenoncharge names each
// such file with the loader's reason.
void chargeconfig(const std::string& chemin);
inline constexpr const char* codepilotenoncharge = "config_pilotenoncharge";
// The same over the bytes of a settings file already in memory.
void appliqueconfig(std::string_view contenu);

// The files start-up reads, in order: the command-line arguments whose extension is ".lng" or
// ".cfg" (any letter case), then "tavrilog.cfg" and then "tavrilog.lng" of the working folder
// when present and not a directory.
enum class Genrefichier { langue, config };
struct Fichierdemarrage {
    std::string chemin;
    Genrefichier genre;
    bool operator==(const Fichierdemarrage&) const = default;
};
std::vector<Fichierdemarrage> fichiersdemarrage(const std::vector<std::string>& arguments,
                                                const std::string& dossier = ".");

// The single reset of the core, for tests and fuzz targets: the shared state, the language
// texts, the decimal separator ('.'), the evaluator's diagnostic hook (standard output) and the
// library loader (the system's) back to their initial values.
void reinitialisetout();
