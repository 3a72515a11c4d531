/*
 * Checks which interface languages the environment asks for and which language file follows from
 * them. Both functions under test get their variables through a reader passed in as an argument,
 * so the cases run on a map and never touch the process environment. The first test covers the
 * language list alone; the second adds folders holding language files and checks the path chosen,
 * where an empty path means the built-in French texts.
 */
#include "dossier.h"
#include "languesysteme.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

Lisenvironnement environnement(const std::map<std::string, std::string>& variables) {
    // The map is captured by copy: the returned pointers point into that copy and hold as long as
    // the reader lives. An unset variable gives null, which differs from one set to an empty text.
    return [variables](const char* nom) -> const char* {
        const auto i = variables.find(nom);
        return i == variables.end() ? nullptr : i->second.c_str();
    };
}

TEST(Languesysteme, ReadsTheEnvironmentAsGettextDoes) {
    const struct {
        std::map<std::string, std::string> variables;
        std::vector<std::string> langues;
    } cas[] = {
        {{}, {}},
        {{{"LANG", "en_GB.UTF-8"}}, {"en"}},
        {{{"LANG", "fr_FR.UTF-8"}}, {}},
        {{{"LANG", "C"}}, {}},
        {{{"LANG", "C.UTF-8"}}, {}},
        {{{"LANG", "POSIX"}}, {}},
        // LANGUAGE leads while the message locale is not C.
        {{{"LANGUAGE", "en"}, {"LANG", "fr_FR.UTF-8"}}, {"en"}},
        {{{"LANGUAGE", "en"}, {"LANG", "C"}}, {}},
        {{{"LANGUAGE", "de:en_US:fr:es"}, {"LANG", "de_DE.UTF-8"}}, {"de", "en"}},
        {{{"LANGUAGE", ""}, {"LANG", "en_US.UTF-8"}}, {"en"}},
        // LC_ALL, then LC_MESSAGES, then LANG.
        {{{"LC_ALL", "fr_FR.UTF-8"}, {"LANG", "en_GB.UTF-8"}}, {}},
        {{{"LC_MESSAGES", "en_US.UTF-8"}, {"LANG", "fr_FR.UTF-8"}}, {"en"}},
        {{{"LC_ALL", "de_DE@euro"}, {"LC_MESSAGES", "en_US"}}, {"de"}},
    };
    // In "de:en_US:fr:es" the list stops at fr, the built-in language, so es is dropped and de, en
    // remain.
    for (const auto& c : cas) {
        std::string vu;
        for (const auto& [nom, valeur] : c.variables)
            vu += nom + "=" + valeur + " ";
        EXPECT_EQ(languesdemandees(environnement(c.variables)), c.langues) << vu;
    }
}

TEST(Languesysteme, TakesTheFirstLanguageThatShipsAFile) {
    essai::Dossier installe, construit;
    construit.ecris("tavrilog_en.lng", "ma_fichier=File\n");
    installe.ecris("tavrilog_de.lng", "ma_fichier=Datei\n");
    const std::vector<std::string> dossiers{installe.racine().string(),
                                            construit.racine().string()};
    // The first folder has only a German file, so the search must go on to the second.
    EXPECT_EQ(fichierlanguesysteme(dossiers, environnement({{"LANG", "en_GB.UTF-8"}})),
              construit.chemin("tavrilog_en.lng"));
    // es ships no file in either folder, so de, next in LANGUAGE, is taken before en.
    EXPECT_EQ(fichierlanguesysteme(
                  dossiers, environnement({{"LANGUAGE", "es:de:en"}, {"LANG", "es_ES.UTF-8"}})),
              installe.chemin("tavrilog_de.lng"));
    // French first, or a language that ships nothing: the built-in texts.
    EXPECT_EQ(fichierlanguesysteme(dossiers,
                                   environnement({{"LANGUAGE", "fr:en"}, {"LANG", "en_GB.UTF-8"}})),
              "");
    EXPECT_EQ(fichierlanguesysteme(dossiers, environnement({{"LANG", "ja_JP.UTF-8"}})), "");
    EXPECT_EQ(fichierlanguesysteme({}, environnement({{"LANG", "en_GB.UTF-8"}})), "");
}

} // namespace
