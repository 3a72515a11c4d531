/*
 * Turns the shared driver slots and the two timing values into key=value lines, and applies such
 * lines back to the shared state. Writing goes through texteconfig, which leaves out slots that
 * are not in use. Reading hands the lines one by one to appliqueligne, which changes the state as
 * it goes, so a fault part-way leaves the earlier lines in force. Load failures are different: lie
 * gathers them in noncharges, and appliqueconfig throws them as a single error after the last
 * line. The start-up file list and the general reset are here too.
 */
#include "uconfig.h"

#include "erreurmessage.h"
#include "nombres.h"
#include "ucalcul.h"
#include "ufichiers.h"
#include "ulangue.h"
#include "upilotes.h"
#include "uvariables.h"

#include <string_view>
#include <sys/stat.h>

namespace {

constexpr std::string_view fin = "\r\n";

void ligne(std::string& texte, std::string_view cle, std::string_view valeur) {
    texte.append(cle).append("=").append(valeur).append(fin);
}

// Writes the three lines of a measuring slot, the suffix ending each key: "p" gives pilotep,
// numvoiep and chfonctionp, the keys appliqueligne looks for.
void groupemesure(std::string& texte, const Tpilote& slot, std::string_view suffixe) {
    // A slot not in use leaves no line at all, so applying the file later does not touch that
    // slot: it keeps whatever it held.
    if (!slot.utilise) return;
    ligne(texte, "pilote" + std::string(suffixe), slot.pilote);
    ligne(texte, "numvoie" + std::string(suffixe), texteentierconfig(slot.numvoie));
    ligne(texte, "chfonction" + std::string(suffixe), slot.chfonction);
}

// The drivers of the settings file being applied that did not load: "file: reason" each.
std::vector<std::string> noncharges;

// Binds a slot from its settings line: the path, the binding, and the slot in use.
void lie(Tpilote& slot, std::string_view chemin) {
    slot.pilote = std::string(chemin);
    chargepilote(slot, slot.pilote);
    // Set before the handle is tested, so a slot whose library did not load still counts as in use
    // and texteconfig still writes it.
    slot.utilise = true;
    if (slot.hpilote) return;
    // The system's reason most often starts with the file's name already.
    const std::string raison = dernierreurchargement();
    // Names the file once: a reason that already starts with the path is kept as it is, any other
    // gets "path : " in front. Every text starts with the empty text, so an empty path is tested
    // apart and takes the second form.
    noncharges.push_back(!slot.pilote.empty() && raison.starts_with(slot.pilote)
                             ? raison
                             : slot.pilote + " : " + raison);
}

// Applies one line of a settings file. Keys are compared exactly, case included; the lines of
// pecsav and valsbin are compared whole.
void appliqueligne(std::string_view texte) {
    const std::string_view cle = avantsep(texte, '=');
    const std::string_view valeur = apressep(texte, '=');

    if (cle == "pilotep") {
        lie(P, valeur);
    } else if (cle == "numvoiep") {
        P.numvoie = lireentier(valeur);
    } else if (cle == "chfonctionp") {
        P.chfonction = std::string(valeur);
    } else if (cle == "pilotea") {
        lie(A, valeur);
    } else if (cle == "numvoiea") {
        A.numvoie = lireentier(valeur);
    } else if (cle == "chfonctiona") {
        A.chfonction = std::string(valeur);
    } else if (cle == "pilotes") {
        lie(S, valeur);
    } else if (cle == "numvoies") {
        S.numvoie = lireentier(valeur);
    } else if (cle == "chfonctions") {
        S.chfonction = std::string(valeur);
    } else if (cle == "pilotesaf") {
        lie(SAF, valeur);
        // Asked only when the library provides a description; otherwise the text held under this
        // key stays as it was.
        if (SAF.fdetail) fixetexte("saf_detailsaf", detailde(SAF));
    } else if (cle == "valsaf0") {
        SAF.valsaf[0] = lirereel(valeur);
    } else if (cle == "valsaf1") {
        SAF.valsaf[1] = lirereel(valeur);
    } else if (cle == "valsaf2") {
        SAF.valsaf[2] = lirereel(valeur);
    } else if (cle == "pilotesav") {
        lie(SAV, valeur);
    } else if (cle == "numvoiesav") {
        SAV.numvoie = lireentier(valeur);
    } else if (cle == "chfonctionsav") {
        SAV.chfonction = std::string(valeur);
    } else if (cle == "pilotesbin") {
        lie(SBIN, valeur);
    } else if (cle == "nbmaxmesures") {
        nbmaxmesures = lireentier(valeur);
    } else if (cle == "intervalle") {
        intervalle = lirereel(valeur);
    }

    // Only these two exact lines move the switch: "pecsav=2" or a trailing space leaves it
    // unchanged.
    if (texte == "pecsav=1") SAV.pecsav = true;
    if (texte == "pecsav=0") SAV.pecsav = false;
    // The length is tested first, which keeps the indexes 7 to 9 inside the line. In "valsbin3=1"
    // the digit at 7 picks output 3 and the one at 9 switches it on; "valsbin8=1" fails the range
    // test and is ignored.
    if (texte.size() == 10 && texte.starts_with("valsbin") && texte[7] >= '0' && texte[7] <= '7' &&
        texte[8] == '=' && (texte[9] == '0' || texte[9] == '1'))
        SBIN.valsbin[static_cast<std::size_t>(texte[7] - '0')] = texte[9] == '1';
}

// The extension with its dot, in capitals, or the empty text when there is none.
std::string extensionmajuscule(const std::string& chemin) {
    const std::size_t point = chemin.rfind('.');
    // A separator after the last dot means that the dot belongs to a folder: "/data.cfg/essai" has
    // no extension.
    if (point == std::string::npos || chemin.find_first_of("\\/:", point) != std::string::npos)
        return {};
    std::string extension = chemin.substr(point);
    // Only the ASCII letters are changed, whatever the locale, so the bytes of accented UTF-8
    // letters pass through untouched.
    for (char& c : extension)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return extension;
}

bool present(const std::string& chemin) {
    struct stat etat {};
    // stat follows symbolic links, so a link to a file counts as present, while a path that cannot
    // be examined counts as absent.
    return ::stat(chemin.c_str(), &etat) == 0 && !S_ISDIR(etat.st_mode);
}

} // namespace

std::string texteconfig() {
    std::string texte;
    groupemesure(texte, P, "p");
    groupemesure(texte, A, "a");
    groupemesure(texte, S, "s");
    if (SAF.utilise) {
        // The driver's line comes before the slot's values, so on reading the library is bound
        // first and the values are set after it.
        ligne(texte, "pilotesaf", SAF.pilote);
        for (int i = 0; i < 3; ++i)
            ligne(texte, "valsaf" + std::to_string(i),
                  textereelconfig(SAF.valsaf[static_cast<std::size_t>(i)]));
    }
    if (SAV.utilise) {
        ligne(texte, "pilotesav", SAV.pilote);
        ligne(texte, "numvoiesav", texteentierconfig(SAV.numvoie));
        ligne(texte, "chfonctionsav", SAV.chfonction);
        texte.append(SAV.pecsav ? "pecsav=1" : "pecsav=0").append(fin);
    }
    if (SBIN.utilise) {
        ligne(texte, "pilotesbin", SBIN.pilote);
        for (int i = 0; i < 8; ++i)
            ligne(texte, "valsbin" + std::to_string(i),
                  SBIN.valsbin[static_cast<std::size_t>(i)] ? "1" : "0");
    }
    // These two lines are written even when no slot is in use, so the text is never empty.
    ligne(texte, "nbmaxmesures", texteentierconfig(nbmaxmesures));
    ligne(texte, "intervalle", textereelconfig(intervalle));
    return texte;
}

void sauveconfig(const std::string& chemin) {
    ecrisfichier(chemin, texteconfig());
}

void chargeconfig(const std::string& chemin) {
    // The whole file is read before the first line is applied, so a read error leaves the shared
    // state as it was.
    appliqueconfig(lisfichier(chemin));
}

void appliqueconfig(std::string_view contenu) {
    // A conversion error can end an earlier call before its list is reported; without this, those
    // old failures would show up in the present error.
    noncharges.clear();
    parlignes(contenu, [](std::string_view l) {
        appliqueligne(l);
        return true;
    });
    if (noncharges.empty()) return;
    std::string liste;
    for (const std::string& n : noncharges)
        liste += (liste.empty() ? "" : " ; ") + n;
    // The list is emptied before the throw, since nothing after it would run; liste already holds
    // the joined text.
    noncharges.clear();
    throw Erreurcodee<std::runtime_error>(
        codepilotenoncharge, {liste}, "Driver not loaded, the device measures nothing: " + liste);
}

std::vector<Fichierdemarrage> fichiersdemarrage(const std::vector<std::string>& arguments,
                                                const std::string& dossier) {
    std::vector<Fichierdemarrage> fichiers;
    for (const std::string& argument : arguments) {
        // Arguments are sorted by extension alone, without a look at the disk, while the two
        // default files below must exist to be listed.
        const std::string extension = extensionmajuscule(argument);
        if (extension == ".LNG") fichiers.push_back({argument, Genrefichier::langue});
        if (extension == ".CFG") fichiers.push_back({argument, Genrefichier::config});
    }
    const auto pardefaut = [&](const char* nom) {
        // For the folder "." the bare name is given, "tavrilog.cfg" and not "./tavrilog.cfg".
        return dossier == "." ? std::string(nom) : dossier + "/" + nom;
    };
    if (present(pardefaut("tavrilog.cfg")))
        fichiers.push_back({pardefaut("tavrilog.cfg"), Genrefichier::config});
    if (present(pardefaut("tavrilog.lng")))
        fichiers.push_back({pardefaut("tavrilog.lng"), Genrefichier::langue});
    return fichiers;
}

void reinitialisetout() {
    reinitialisevariables();
    reinitialiselangue();
    fixeseparateurdecimal('.');
    fixediagnosticcalcul({});
    chargeurparnormal();
}
