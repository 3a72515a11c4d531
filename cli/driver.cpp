// tavrilog-cli driver: binds a library as each kind of slot would and tells what it serves.
#include "commandes.h"

#include "nombres.h"
#include "pilote.h"
#include "upilotes.h"
#include "uvariables.h"

#include <string>
#include <vector>

namespace {

// Binds one library three times, to one Tpilote for each Genre, and gathers the whole report in a
// single string printed at the end. The measuring binding supplies the title, detail, inputs with
// their values, calibration flag and symbol search; the other two supply output names. The
// function pointers found in the three bindings then decide the "serves" lines and the exit
// status, so a failed load still yields a full report.
const char* const aide =
    "Usage: tavrilog-cli driver [--] FILE\n"
    "\n"
    "Loads the driver library FILE as the program would for a measuring device, for the analog\n"
    "outputs and for the binary outputs, and prints what it answers: title, description,\n"
    "channels with their current values, output names, calibration, and which of the\n"
    "interface's 83 entry points it exports.\n"
    "Exit status: 0 when the library serves at least one kind of slot, 1 otherwise.\n";

// The 83 names of the driver interface: every base in its plain, "c" and "std" forms, except
// the plain "sb".
std::vector<std::string> famille() {
    // PILOTE_FAMILLE applies the local macro to every base of the interface, and # turns the base
    // into text. The result type and parameter list are ignored here. For "sb" the test leaves
    // only "csb" and "stdsb"; another base gives three names.
    std::vector<std::string> noms;
#define PILOTE_NOMS(base, resultat, parametres)                                                    \
    if (std::string(#base) != "sb") noms.push_back(#base);                                         \
    noms.push_back("c" #base);                                                                     \
    noms.push_back("std" #base);
    PILOTE_FAMILLE(PILOTE_NOMS)
#undef PILOTE_NOMS
    return noms;
}

std::string oui(bool b) {
    return b ? "yes" : "no";
}

} // namespace

int commandedriver(const std::vector<std::string>& arguments) {
    const Arguments separes = separeoptions(arguments);
    // Help counts only when it stands alone before "--". With a file beside it, "--help" falls
    // into the option test below and gives status 2.
    if (separes.avant.size() == 1 && demandeaide(separes.avant[0])) {
        sortie(aide);
        return 0;
    }
    bool option = false;
    for (const std::string& a : separes.avant)
        option |= a.starts_with("--");
    // Both sides of "--" are joined before counting, so "a -- b" is two files and is refused.
    std::vector<std::string> fichiers = separes.avant;
    fichiers.insert(fichiers.end(), separes.apres.begin(), separes.apres.end());
    if (option || fichiers.size() != 1) {
        erreur("tavrilog-cli driver: expected one driver file\n\n" + std::string(aide));
        return 2;
    }
    const std::string fichier = fichiers[0];

    Tpilote mesure(Genre::mesure), analogique(Genre::analogique), binaire(Genre::binaire);
    chargepilote(mesure, fichier);
    // Taken before the other two loads, so that the text belongs to mesure, whose handle the
    // "loaded:" line tests.
    const std::string message = dernierreurchargement();
    chargepilote(analogique, fichier);
    chargepilote(binaire, fichier);

    std::string t = "file: " + fichier + "\n";
    t += "loaded: " + (mesure.hpilote ? std::string("yes") : "no (" + message + ")") + "\n";
    // The channel list first: it is the one call a driver may make wait for its instruments
    // (the first list after loading), and the title and the detail then describe what it found.
    const std::vector<std::string> entrees = listevoies(mesure);
    t += "title: " + titrede(mesure) + "\n";
    t += "detail: " + detailde(mesure) + "\n";
    t += "analog inputs: " + std::to_string(entrees.size()) + "\n";
    mesure.utilise = true;
    for (std::size_t voie = 0; voie < entrees.size(); ++voie) {
        // lirex receives only the binding, so the channel to read is passed through numvoie, which
        // must be set before each call.
        mesure.numvoie = static_cast<int>(voie);
        t += "  " + std::to_string(voie) + " " + entrees[voie] + " = " +
             textevaleur(lirex(mesure)) + "\n";
    }
    const std::vector<std::string> sorties = listevoies(analogique);
    t += "analog outputs: " + std::to_string(sorties.size()) + "\n";
    for (std::size_t voie = 0; voie < sorties.size(); ++voie)
        t += "  " + std::to_string(voie) + " " + sorties[voie] + "\n";
    t += "binary outputs:\n";
    for (int voie = 0; voie < 8; ++voie) {
        // All eight positions are listed, whatever the library names. A name shorter than two
        // characters, the empty one included, counts as no output.
        const std::string nom = nomvoie(binaire, voie);
        t += "  " + std::to_string(voie) + " " + (nom.size() < 2 ? "(absent)" : nom) + "\n";
    }
    t += "calibrable: " + oui(mesure.calibrable) + "\n";

    std::string exportes, manquants;
    int nexportes = 0;
    const std::vector<std::string> noms = famille();
    for (const std::string& nom : noms) {
        // Each name goes to exactly one of the two lists, so exported and missing together make
        // noms.size(). The bool adds 1 or 0 to the count.
        const bool present = cherchesymbole(mesure.hpilote, nom.c_str()) != nullptr;
        (present ? exportes : manquants) += " " + nom;
        nexportes += present;
    }
    t += "entry points: " + std::to_string(nexportes) + " of " + std::to_string(noms.size()) +
         " exported\n";
    t += "  exported:" + exportes + "\n";
    t += "  missing:" + manquants + "\n";

    // Each kind needs its name and detail functions plus the one that moves its data: fvaleur,
    // fsortie or fsortiebin. One complete set is enough for status 0.
    const bool sertmesure = mesure.fnom && mesure.fvaleur && mesure.fdetail;
    const bool sertanalogique = analogique.fnom && analogique.fsortie && analogique.fdetail;
    const bool sertbinaire = binaire.fnom && binaire.fsortiebin && binaire.fdetail;
    t += "serves measuring device: " + oui(sertmesure) + "\n";
    t += "serves analog outputs: " + oui(sertanalogique) + "\n";
    t += "serves binary outputs: " + oui(sertbinaire) + "\n";
    sortie(t);
    return sertmesure || sertanalogique || sertbinaire ? 0 : 1;
}
