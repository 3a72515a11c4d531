/*
 * Turns the locale variables into an ordered list of language codes, then looks through the
 * folders for the first file named after one of them. Variables are read through a callable, so
 * the same steps run on the process environment or a substitute. Either stage may answer empty,
 * which means no file.
 */
#include "languesysteme.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace {

// The set text of a variable, or empty.
std::string_view valeur(const Lisenvironnement& lis, const char* nom) {
    const char* v = lis(nom);
    return v ? std::string_view(v) : std::string_view();
}

// "en_GB.UTF-8@euro" -> "en".
std::string_view code(std::string_view locale) {
    return locale.substr(0, locale.find_first_of("_.@"));
}

bool localec(std::string_view locale) {
    const std::string_view c = code(locale);
    return c.empty() || c == "C" || c == "POSIX";
}

} // namespace

std::vector<std::string> languesdemandees(const Lisenvironnement& lis) {
    std::string_view locale;
    for (const char* nom : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = valeur(lis, nom);
        if (!locale.empty()) break;
    }
    // gettext ignores LANGUAGE while the messages are those of the C locale.
    if (localec(locale)) return {};
    std::string_view liste = valeur(lis, "LANGUAGE");
    if (liste.empty()) liste = locale;

    std::vector<std::string> langues;
    while (!liste.empty()) {
        const std::size_t fin = liste.find(':');
        const std::string_view element = liste.substr(0, fin);
        // The last element has no colon: npos + 1 would wrap to 0 and keep the whole list, looping
        // forever.
        liste = fin == std::string_view::npos ? std::string_view() : liste.substr(fin + 1);
        if (localec(element)) continue;
        // Stops instead of skipping: "de:fr:en" gives only "de".
        if (code(element) == "fr") break;
        langues.emplace_back(code(element));
    }
    return langues;
}

std::string fichierlanguesysteme(const std::vector<std::string>& dossiers,
                                 const Lisenvironnement& lis) {
    for (const std::string& langue : languesdemandees(lis)) {
        // Language outranks folder: the first language's file in the last folder beats the second
        // language's in the first.
        for (const std::string& dossier : dossiers) {
            if (dossier.empty()) continue;
            const std::filesystem::path chemin =
                std::filesystem::path(dossier) / ("tavrilog_" + langue + ".lng");
            // The error code overload makes a failed lookup count as no file instead of throwing.
            std::error_code e;
            if (std::filesystem::is_regular_file(chemin, e)) return chemin.string();
        }
    }
    return {};
}

std::string fichierlanguesysteme(const std::vector<std::string>& dossiers) {
    return fichierlanguesysteme(dossiers, [](const char* nom) { return std::getenv(nom); });
}
