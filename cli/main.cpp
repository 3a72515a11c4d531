// tavrilog-cli: the program's core without a window, for scripts and for driver writers.
#include "commandes.h"

#include "installation.h"
#include "languesysteme.h"
#include "nombres.h"
#include "ulangue.h"

#include <clocale>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const aide =
    "Usage: tavrilog-cli COMMAND [ARGUMENTS]\n"
    "       tavrilog-cli --lang FILE COMMAND [ARGUMENTS]\n"
    "\n"
    "Options:\n"
    "  --lang FILE        take the messages from this language file (by default the file that\n"
    "                     ships for LANGUAGE, LC_ALL, LC_MESSAGES or LANG; French otherwise)\n"
    "\n"
    "Commands:\n"
    "  eval [EXPR...]     evaluate expressions (or each line of standard input)\n"
    "  driver FILE        check a driver library and show what it serves\n"
    "  record [FILES...]  record a series from settings files, as a measurement window does\n"
    "  import FILE        read a data file as \"Ouvrir\" does; print or convert its columns\n"
    "  fit FILE           fit a model to a data file's series: parameters and uncertainties\n"
    "  stats FILE         statistics of a data file's series over a range\n"
    "  derive FILE        derivative, integral or smoothing of a data file's series\n"
    "  journals           list the journals of unsaved runs; convert one to CSV\n"
    "\n"
    "Run 'tavrilog-cli COMMAND --help' for the options of a command. An argument \"--\" ends\n"
    "the options: what follows it is an expression or a file even when it starts with '-'.\n";

// The installed folder of language files, from the companion's own place; empty when it is not
// installed.
std::string dossierlangues() {
    return dossierinstalle(dossierexecutable(), binversdonnees);
}

} // namespace

void sortie(const std::string& texte) {
    // Writes by length, so '%' and zero bytes pass through unchanged.
    std::fwrite(texte.data(), 1, texte.size(), stdout);
}
void erreur(const std::string& texte) {
    std::fwrite(texte.data(), 1, texte.size(), stderr);
}
bool demandeaide(const std::string& argument) {
    return argument == "--help" || argument == "-h";
}

// Only the first "--" is removed: {"a", "--", "-b", "--"} gives avant {"a"} and apres {"-b",
// "--"}.
Arguments separeoptions(const std::vector<std::string>& arguments) {
    Arguments a;
    bool fin = false;
    for (const std::string& argument : arguments) {
        if (!fin && argument == "--")
            fin = true;
        else
            (fin ? a.apres : a.avant).push_back(argument);
    }
    return a;
}

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty()) {
        erreur(aide);
        return 2;
    }
    // The system's part of a message (strerror) in the environment's language; the message
    // category alone, so the C library's numbers keep their '.' whatever the region.
    std::setlocale(LC_MESSAGES, "");
    // Numbers in the settings files are read with the desktop's decimal mark, as the program
    // reads them.
    fixeseparateurdecimal(separateurregional());
    // A file-size limit makes a write fail (EFBIG, taken back to whole lines and reported)
    // instead of killing the companion in the middle of a line.
    std::signal(SIGXFSZ, SIG_IGN);
    // The messages' language: the file named by --lang, else the one that ships for the
    // environment's language, as the desktop entry's program picks it.
    std::size_t debut = 0;
    std::string langue;
    if (arguments.front() == "--lang") {
        if (arguments.size() < 3) {
            erreur("tavrilog-cli: --lang needs a language file and a command\n\n" +
                   std::string(aide));
            return 2;
        }
        langue = arguments[1];
        debut = 2;
    } else {
        langue = fichierlanguesysteme({dossierlangues(), "HTML"});
    }
    if (!langue.empty()) {
        try {
            chargelangue(langue);
        } catch (const std::exception& e) {
            erreur("tavrilog-cli: " + langue + ": " + texteerreur(e) + "\n");
            return 1;
        }
    }
    const std::string& commande = arguments[debut];
    const std::vector<std::string> reste(arguments.begin() + debut + 1, arguments.end());
    if (demandeaide(commande)) {
        sortie(aide);
        return 0;
    }
    if (commande == "--version") {
        sortie("tavrilog-cli " TAVRI_VERSION "\n");
        return 0;
    }
    if (commande == "eval") return commandeeval(reste);
    if (commande == "driver") return commandedriver(reste);
    if (commande == "record") return commanderecord(reste);
    if (commande == "import") return commandeimport(reste);
    if (commande == "fit") return commandefit(reste);
    if (commande == "stats") return commandestats(reste);
    if (commande == "derive") return commandederive(reste);
    if (commande == "journals") return commandejournals(reste);
    erreur("tavrilog-cli: unknown command '" + commande + "'\n\n" + aide);
    return 2;
}
