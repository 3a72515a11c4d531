// tavrilog-cli journals: the runs' journals of the user's state folder, listed, or one of them
// converted to the CSV file its window's "Sauver CSV (.,)" would have written.
#include "commandes.h"

#include "journalcourse.h"
#include "lecturejournal.h"
#include "nombres.h"
#include "ufichiers.h"
#include "ulangue.h"

#include <ctime>
#include <filesystem>

namespace {

const char* const aide =
    "Usage: tavrilog-cli journals\n"
    "       tavrilog-cli journals --csv RUN OUT\n"
    "\n"
    "Each measurement run keeps a journal of its points while they are in no file: in\n"
    "$XDG_STATE_HOME/tavrilog/runs/ (else ~/.local/state/tavrilog/runs/). A run's journal is\n"
    "removed once an export has saved all its points or the user let them go; the journal of a\n"
    "program that died stays, and the next start of tavrilog offers to reopen it.\n"
    "Turn journals off with the line \"journaux=non\" in $XDG_CONFIG_HOME/tavrilog/tavrilog.conf\n"
    "(else ~/.config/tavrilog/tavrilog.conf).\n"
    "\n"
    "Without options, lists the journals, one per line, tab-separated: the run (its file name),\n"
    "\"orphan\" when no running program holds it or \"in use\", its start, its points, its window\n"
    "title. A damaged journal is listed with the points up to its last whole line.\n"
    "--csv RUN OUT writes the points of the journal RUN (its name as listed, or a path) to OUT as\n"
    "\"Sauver CSV (.,)\" writes a table: title line, rows, comma separator, '.' decimal mark. The\n"
    "journal stays.\n"
    "Exit status: 0 on success, 1 when a journal cannot be read or OUT cannot be written, 2 on a\n"
    "usage error.\n";

// A journal can come back with a fault and still hold the points read before it, so the fault goes
// to standard error and the caller decides whether to go on.
void signale(const Journallu& j) {
    if (j.faute)
        erreur("tavrilog-cli journals: " +
               textemessage(j.faute->code(), j.faute->arguments(), j.faute->what()) + "\n");
}

int liste() {
    const std::string dossier = dossierjournaux();
    for (const Journaltrouve& t : journaux(dossier)) {
        Journallu j;
        // The try covers the reading of one journal: a file that cannot be read is reported and
        // the loop passes to the next. Declared outside it, j is still there for the row printed
        // below.
        try {
            j = lisjournalfichier(t.chemin);
        } catch (const std::exception& e) {
            erreur("tavrilog-cli journals: " + texteerreur(e) + "\n");
            continue;
        }
        signale(j);
        sortie(std::filesystem::path(t.chemin).filename().string() + "\t" +
               (t.orphelin ? "orphan" : "in use") + "\t" + textedebut(j.entete) + "\t" +
               std::to_string(j.ticks.size()) + "\t" + j.entete.fenetre + "\n");
    }
    return 0;
}

int convertis(const std::string& run, const std::string& sortiecsv) {
    std::string chemin = run;
    // A bare name is tried first in the working folder, then in the journals' folder, so a local
    // file named like a listed run wins. A name with a slash is taken as a path as it stands. With
    // the error_code form of exists, a failed look-up does not throw and counts as absent.
    if (run.find('/') == std::string::npos) {
        std::error_code e;
        if (!std::filesystem::exists(run, e)) chemin = dossierjournaux() + "/" + run;
    }
    try {
        const Journallu j = lisjournalfichier(chemin);
        signale(j);
        // Only a fault of this code stops the conversion. Any other was just reported, and the
        // points that were read are still converted.
        if (j.faute && j.faute->code() == "journal_entete") return 1;
        Tableau tableau;
        remplistableau(j, tableau);
        Entetes e = entetesjournal(j);
        std::string texte =
            texteexport(tableau, optionsjournal(j, ',', '.', Formetitres::fichier), e);
        // Tested before the closing CR LF is added, which would make the text non-empty in every
        // case. Returning here leaves OUT untouched.
        if (texte.empty()) {
            erreur("tavrilog-cli journals: " + chemin +
                   ": no point of the principal device, no table to write\n");
            return 1;
        }
        texte += "\r\n";
        ecrisfichier(sortiecsv, texte);
    } catch (const std::exception& e) {
        erreur("tavrilog-cli journals: " + texteerreur(e) + "\n");
        return 1;
    }
    return 0;
}

} // namespace

int commandejournals(const std::vector<std::string>& arguments) {
    // Help is looked for at every position before the arguments are counted, so "--csv RUN --help"
    // prints the help and converts nothing.
    for (const std::string& a : arguments)
        if (demandeaide(a)) {
            sortie(aide);
            return 0;
        }
    if (arguments.empty()) return liste();
    if (arguments.size() == 3 && arguments[0] == "--csv")
        return convertis(arguments[1], arguments[2]);
    erreur("tavrilog-cli journals: expected no argument, or --csv RUN OUT\n\n" + std::string(aide));
    return 2;
}
