#include "ulangue.h"

#include "erreurmessage.h"
#include "ufichiers.h"

#include <array>
#include <stdexcept>
#include <string>

namespace {

struct Defaut {
    std::string_view cle;
    std::string_view texte;
};

// The keys and their built-in texts, grouped by the window that shows them.
constexpr auto defauts = std::to_array<Defaut>({
    // general
    {"html", "HTML"},
    {"bbok", "OK"},
    {"bbhelp", "Aide"},
    {"bbabort", "Abandonner"},
    // main window menu
    {"menufichier", "Fichiers"},
    {"mf_ouvrir", "Ouvrir"},
    {"mf_quitter", "Quitter"},
    {"menureglages", "Réglages"},
    {"mr_temps", "Régl. temps"},
    {"mr_cadrages", "Cadrages"},
    {"mr_matprinc", "Matériel principal"},
    {"mr_mataux", "Matériel auxiliaire"},
    {"mr_matsup", "Matériel supplémentaire"},
    {"mr_savariable", "Sortie analogique variable"},
    {"mr_safixe", "Sortie analogique fixe"},
    {"mr_sbin", "Sortie binaire"},
    {"menumesures", "Mesures"},
    {"mm_acquisition", "Fait mesures !"},
    {"ma_aide", "Aide"},
    {"ma_langue", "Choix de la langue"},
    {"ma_apropos", "A propos de Tavrilog"},
    {"ma_sauveconfig", "sauve config."},
    {"ma_chargeconfig", "charge config.dd"},
    // measurement window menu
    {"mrep_fichiers", "Fichiers"},
    {"mrep_regcsv", "Sauver CSV (.,)"},
    {"mrep_regpvv", "Sauver     (,;)"},
    {"mrep_regtabpoint", "Sauver (.TAB)"},
    {"mrep_regtabvirg", "Sauver (,TAB)"},
    {"mrep_regcsvsanstitres", "Sauver CSV sans titres"},
    {"mrep_clipboard", "Presse-papier"},
    {"mrep_copietabpoint", "Copier nombres (.TAB)"},
    {"mrep_copietabvirg", "Copier nombres (,TAB)"},
    {"mrep_copietitretabpoint", "Copier tout (.TAB)"},
    {"mrep_copietitretabvirg", "Copier tout (,TAB)"},
    {"mrep_copiegraphique", "Copier graphique"},
    {"mrep_mesures", "Mesures"},
    {"mrep_stop", "Stop !"},
    {"mrep_engendrer", "Engendrer"},
    {"mrep_pfa", "voie P = f(voie A)"},
    {"mrep_afp", "voie A = f(voie P)"},
    {"mrep_enjoliver", "Enjoliver"},
    {"mrep_titregen", "Titre général"},
    {"mrep_titreaxex", "Titre axe x"},
    {"mrep_titreaxep", "titre axe p"},
    {"mrep_titreaxea", "titre axe a"},
    // timing dialog
    {"fdialtemps", "réglages du temps"},
    {"dt_intervallemesures", "intervalle entre mesures (s)"},
    {"dt_nombremesures", "nombre de mesures par série"},
    {"dt_intervallebandeau", "délai d'affichage pour bandeau (s)"},
    // device dialog
    {"fdialmatp", "Matériel principal"},
    {"fdialmata", "Matériel auxiliaire"},
    {"fdialmats", "Matériel supplémentaire"},
    {"dm_choixvoie", "Choix de la voie de mesure"},
    {"dm_boutonpilote", "Choix du pilote"},
    {"dm_boutoncalibration", "Calibration ?"},
    {"dm_fonctransf", "Fonction de transformation = f(xp,xa,xs)"},
    {"lcm_detailpilote", "(pilote indisponible)"},
    // fixed analog outputs dialog
    {"fsaf", "Sorties analogiques fixes"},
    {"saf_detailsaf", "Pas de pilote chargé"},
    {"saf_nomsad0", "(sad0)"},
    {"saf_nomsad1", "(sad1)"},
    {"saf_nomsad2", "(sad2)"},
    {"saf_nomsad3", "(sad3)"},
    {"saf_choixpilotesaf", "Choix du pilote SAF"},
    // binary outputs dialog
    {"fdialsbin", "Sorties binaires"},
    {"fbin_labeldetailpilotesbin", "(Pilote sorties binaires indisponible)"},
    {"fbin_labelchoixvoies", "Cochez les sorties à activer"},
    {"fbin_boutonpilotesbin", "Choix du pilote sorties binaires"},
    {"fbin_cb_sbin0", "(sortie binaire 0)"},
    {"fbin_cb_sbin1", "(sortie binaire 1)"},
    {"fbin_cb_sbin2", "(sortie binaire 2)"},
    {"fbin_cb_sbin3", "(sortie binaire 3)"},
    {"fbin_cb_sbin4", "(sortie binaire 4)"},
    {"fbin_cb_sbin5", "(sortie binaire 5)"},
    {"fbin_cb_sbin6", "(sortie binaire 6)"},
    {"fbin_cb_sbin7", "(sortie binaire 7)"},
    // variable analog output dialog
    {"fsav", "Sortie analogique variable"},
    {"lsav_detailpilotesav", "(pilote SAV non chargé)"},
    {"lsav_listesad", "choisissez la voie"},
    {"bsav_choixpilotesav", "Choix du pilote SAV"},
    {"lsav_fonctransav", "Fonction de transformation f(xP,xA,xS,xT)"},
    {"cbsav_priseencompte", "Prise en compte ?"},
    // texts of the program's additions, after the 82 of the menus and dialogs
    {"depuis", "depuis"}, // bottom axis of an imported date-time column: "t(s) depuis <origin>"
    // after an import that skipped rows: %1 the file, %2 the first skipped line, %3 how many
    {"lignessautees", "%1 : ligne %2 sautée, %3 ligne(s) sautée(s) en tout"},
    // the choice of the columns of a data file with more than three value columns
    {"choixcolonnes", "Colonnes à afficher"},
    {"choixcolonnes_invite", "Cochez trois colonnes au plus :"},
    {"colonne", "Colonne %1"}, // a column without a title, %1 its number from 1
    // the device dialog's preview of its expression: %1 the value, or the fault's text
    {"apercu", "Valeur : %1"},
    {"apercufaute", "Erreur : %1"},
    // what the preview warns of: brackets that do not balance; the character where the reading
    // stops (%1), its position from 1 (%2) and the part that counts (%3); the variable output's
    // value, computed for the time 0
    {"apercu_parentheses", "Parenthèses déséquilibrées : la valeur enregistrée sera -777."},
    {"apercu_arret", "S'arrête à « %1 », position %2 : seul « %3 » compte."},
    {"apercu_sav", "Valeur pour xt = 0 : %1"},
    // the chart's context menu in a measurement window
    {"crep_ajuster", "Ajuster"},
    {"crep_axea", "A sur son propre axe"},
    {"crep_image", "Enregistrer l'image..."},
    {"crep_legende", "Légende"},
    {"crep_leghautgauche", "En haut à gauche"},
    {"crep_leghautdroite", "En haut à droite"},
    {"crep_legbasgauche", "En bas à gauche"},
    {"crep_legbasdroite", "En bas à droite"},
    {"crep_legdessus", "Au-dessus du graphique"},
    // the picture's chooser filter, then the box asking its size in pixels
    {"crep_filtreimage", "Image PNG, JPEG ou BMP (selon l'extension)|*.png;*.jpg;*.jpeg;*.bmp|"
                         "Document PDF|*.pdf|Image SVG|*.svg"},
    {"crep_taille", "Taille de l'image"},
    {"crep_largeur", "Largeur (pixels)"},
    {"crep_hauteur", "Hauteur (pixels)"},
    // a picture refused: its extension (%1) names no format; its size (%1 × %2 pixels) needs %3
    // MiB of memory, more than %4
    {"crep_formatinconnu", "Format d'image inconnu : « %1 ». L'extension choisit le format : "
                           ".png, .jpg, .jpeg, .bmp, .pdf ou .svg. Rien n'est écrit."},
    {"crep_troplarge", "Image trop grande : %1 × %2 pixels demandent %3 Mio de mémoire, plus que "
                       "%4 Mio. Choisissez une taille plus petite, ou PDF ou SVG. Rien n'est "
                       "écrit."},
    // the help window: its title (%1 the page's title), its two buttons
    {"aide_titre", "Aide : %1"},
    {"aide_precedente", "Précédente"},
    {"aide_suivante", "Suivante"},
    // before closing windows whose run recorded points that no file holds: the question, one
    // line per window (%1 its title, %2 its points, %3 the time its run started, %4 its number),
    // the three answers
    {"fermeture", "Des points enregistrés ne sont sauvés dans aucun fichier :"},
    {"fermeture_ligne", "%1 — fenêtre %4 — %3 — %2 points"},
    {"fermeture_sauver", "Sauver"},
    {"fermeture_fermer", "Fermer quand même"},
    {"fermeture_annuler", "Annuler"},
    // a run's progress line: how many deadlines of its schedule went by before a tick could run
    {"progression_saut", "%1 sautée(s)"},
    // a run's progress line: %1 points recorded, %2 the run's bound, %3 the elapsed time, %4 the
    // set interval, %5 the mean actual interval; then how many ticks came late
    {"progression", "%1 / %2 points · %3 · intervalle %4 s (moyen %5 s)"},
    {"progression_retard", "%1 en retard"},
    // the authorship line of the About message
    {"apropos_auteur", "L'équipe de développement de Tavrilog, 2026"},
    // the core's messages (erreurmessage.h): %1 the file, %2 the system's reason
    {"fichier_ouvrir", "Impossible d'ouvrir le fichier « %1 » : %2"},
    {"fichier_lire", "Impossible de lire le fichier « %1 » : %2"},
    {"fichier_ecrire", "Impossible d'écrire le fichier « %1 » : %2"},
    {"fichier_pasordinaire",
     "Impossible de lire le fichier « %1 » : ce n'est pas un fichier ordinaire"},
    {"fichier_tropgros", "Impossible de lire le fichier « %1 » : plus de %2 octets"},
    // a run's interval refused (%1 the interval)
    {"intervalle_refuse",
     "« %1 » n'est pas un intervalle valable entre deux mesures : il doit être "
     "de plus de 0 s et d'au plus 2147483 s"},
    // a driver's raw value that is not a number, met by an expression that uses it
    {"pilote_nonnombre", "Le pilote a répondu une valeur qui n'est pas un nombre"},
    // the data files' messages: %1 the start of a line too long; %1 a date; %1 a column chosen,
    // %2 the file's columns; then a file where no row could be read
    {"ligne_troplongue", "« %1 » : une ligne de plus de 1 Mio"},
    {"date_invalide", "« %1 » n'est pas une date valable"},
    {"colonnes_nombre", "choisissez d'une à trois colonnes"},
    {"colonnes_absente",
     "pas de colonne de valeurs %1 (le fichier a %2 colonnes, le temps d'abord)"},
    {"colonnes_double", "colonne %1 choisie deux fois"},
    {"import_aucunrang", "aucune ligne lue"},
    // %3 the system's reason why the file could not be cut back to its former size
    {"fichier_coupe",
     "Impossible d'écrire le fichier « %1 » : %2 ; le ramener à sa taille d'avant a échoué : %3"},
    // the chart's picture: %1 the file whose picture could not be drawn
    {"crep_dessinimpossible", "Image %1 : dessin impossible"},
    // the timing dialog's notice beside a box whose setting lies outside its range: %1 what the
    // settings hold, %2 the bound the dialog sets in its place
    {"dt_horsbornes_moins", "les réglages portent %1 ; ce dialogue règle %2 au moins"},
    {"dt_horsbornes_plus", "les réglages portent %1 ; ce dialogue règle %2 au plus"},
    // Analysis of a series: fits, statistics, derived series (analyse/, tavrilog-cli fit, stats,
    // derive)
    {"analyse_longueurs", "%1 valeurs de x pour %2 valeurs de y"},
    {"analyse_modelevide", "le modèle est vide"},
    {"analyse_caractere", "« %1 » n'est pas permis dans un modèle (position %2)"},
    {"analyse_nombre", "nombre invalide à la position %2"},
    {"analyse_fonctioninconnue", "fonction inconnue « %1 » à la position %2"},
    {"analyse_syntaxe", "erreur de syntaxe dans le modèle à la position %1 (« %2 »)"},
    {"analyse_modeleinconnu", "modèle inconnu « %1 » (modèles prédéfinis : %2)"},
    {"analyse_nomreserve", "« %1 » est un nom de fonction, pas un paramètre"},
    {"analyse_parametreinconnu", "pas de paramètre « %1 » dans le modèle %2"},
    {"analyse_departmanquant", "le paramètre « %1 » demande une valeur de départ"},
    {"analyse_departnonfini", "une valeur de départ n'est pas un nombre fini"},
    {"analyse_sansparametre", "le modèle n'a aucun paramètre à ajuster"},
    {"analyse_troppeu",
     "%1 point(s) pour %2 paramètre(s) : un ajustement demande plus de points que de paramètres"},
    {"analyse_singulier",
     "problème singulier : les points ne déterminent pas tous les paramètres (tous les x égaux ?)"},
    {"analyse_nonfini", "le modèle n'a pas de valeur finie en x = %1"},
    {"analyse_nonconverge",
     "non convergé après %1 itérations : aucun minimum trouvé depuis ces valeurs de départ"},
    {"analyse_aucunpoint", "aucun point dans l'intervalle"},
    {"analyse_peudepoints", "%1 point(s) : il en faut au moins %2"},
    {"analyse_fenetre", "la fenêtre doit être un nombre impair de points, au moins 3 (pas %1)"},
    {"analyse_xcroissant",
     "x doit croître d'un point au suivant : le point %1 (x = %2) ne le fait pas"},
    {"analyse_ecartes", "%1 point(s) écarté(s) : pas des nombres"},
    {"analyse_titrederivee", "dérivée de %1"},
    {"analyse_titreintegrale", "intégrale de %1"},
    {"analyse_titremoyenne", "moyenne glissante sur %2 points de %1"},
    {"analyse_titresavgol", "Savitzky-Golay sur %2 points de %1"},
    // Run journals: their faults, the start-up question that offers unsaved runs back, the
    // bound on what is kept; files that are not regular files.
    {"fichier_ecrirepasordinaire",
     "Impossible d'écrire le fichier « %1 » : ce n'est pas un fichier ordinaire"},
    {"journal_ecrire", "Impossible d'écrire le journal de la mesure « %1 » : %2"},
    {"journal_entete", "« %1 » n'est pas un journal de mesure lisible"},
    {"journal_version",
     "Le journal de mesure « %1 » vient d'une version plus récente (%2) : ce que cette version "
     "en connaît est lu"},
    {"journal_coupe",
     "Le journal de mesure « %1 » est abîmé à partir de sa ligne %2 : ses points jusque-là sont "
     "lus"},
    {"reprise", "Des mesures n'ont pas été sauvées :"},
    {"reprise_ligne", "%1 — %2 — %3 points"},
    {"reprise_rouvrir", "Rouvrir"},
    {"reprise_garder", "Garder pour plus tard"},
    {"reprise_effacer", "Effacer"},
    {"reprise_anciens",
     "Ces mesures jamais sauvées ont plus de 30 jours, ou dépassent ensemble 1 Gio ; elles "
     "vont être effacées :"},
    {"reprise_anciens_effacer", "Effacer"},
    {"reprise_anciens_garder", "Garder"},
    // the data files' cells and dates: %1 a cell as written, %2 its column's number, %3 its
    // title; %1 a date; %1 the date that proved the order, %2 its line; %1 a number of cells
    {"champ_colonne", "\"%1\" is an invalid float, colonne %2"},
    {"champ_colonnetitre", "\"%1\" is an invalid float, colonne %2 (%3)"},
    {"champ_horscolonne", "un champ sous aucune des colonnes des titres"},
    {"date_contreditmois", "date %1 : contraire à l'ordre des dates du fichier, le mois d'abord"},
    {"date_contreditjour", "date %1 : contraire à l'ordre des dates du fichier, le jour d'abord"},
    {"dates_mois", "dates lues le mois d'abord : %1 (ligne %2) le montre"},
    {"dates_jour", "dates lues le jour d'abord : %1 (ligne %2) le montre"},
    {"dates_jourdefaut",
     "dates lues le jour d'abord : aucune date du premier Mio ne montre leur ordre"},
    {"manquants_colonne", "colonne %2 : %1 cellule(s) manquante(s), laissée(s) sans point"},
    {"manquants_colonnetitre",
     "colonne %2 (%3) : %1 cellule(s) manquante(s), laissée(s) sans point"},
    // publishing a bench's runs to an MQTT broker: %1 the address or the name as given, or a count
    {"reseau_adresse", "« %1 » n'est pas une adresse de broker (mqtt://hôte:port)"},
    {"reseau_poste",
     "« %1 » n'est pas un nom de poste valable : 1 à 64 caractères imprimables, sans « / », « + » "
     "ni « # »"},
    {"reseau_perdus", "%1 message(s) perdu(s) : file d'attente pleine"},
    {"reseau_nonlivres", "%1 message(s) non remis au broker à la fin"},
    // A device without a current value, and a driver that did not load
    // %1 the driver's description of its state
    {"pilote_nonnombre_cause", "Le pilote a répondu une valeur qui n'est pas un nombre : %1"},
    // %1 the driver file
    {"pilote_noncharge", "Pilote non chargé : « %1 » ; l'appareil ne mesure rien"},
    // %1 each driver file of the settings file that did not load, with the loader's reason
    {"config_pilotenoncharge", "Pilote non chargé, l'appareil ne mesure rien : %1"},
    // The measurement window's analysis (submenu "Analyse" of the chart's menu).
    {"fan_analyse", "Analyse"},
    {"fan_modeliser", "Modéliser…"},
    {"fan_statistiques", "Statistiques"},
    {"fan_aire", "Aire"},
    {"fan_tangente", "Tangente"},
    {"fan_effaceplage", "Effacer la plage"},
    {"fan_copie", "Copier les résultats"},
    {"fan_retirer", "Retirer"},
    {"fan_toutretirer", "Tout retirer"},
    {"fan_titre", "Modéliser"},
    {"fan_serie", "Série"},
    {"fan_modele", "Modèle"},
    {"fan_sienne", "Votre expression en x"},
    {"fan_expression", "Expression"},
    {"fan_parametre", "Paramètre"},
    {"fan_depart", "Valeur de départ"},
    {"fan_fixe", "Fixé"},
    {"fan_fixe_", "(fixé)"},
    {"fan_plage", "%1 de %2 à %3"},
    {"fan_serieentiere", "%1, série entière"},
    {"fan_departinvalide", "Valeur de départ de %1 : « %2 » n'est pas un nombre"},
    {"fan_boitemodele", "%1 : y = %2"},
    {"fan_de", "de"},
    {"fan_a", "à"},
    {"fan_aucuneserie", "Aucune série à analyser"},
    {"fan_moyenne", "moyenne"},
    {"fan_ecarttype", "écart-type"},
    {"fan_pente", "pente"},
    {"fan_airetexte", "aire = %1"},
    {"fan_tangentetexte", "pente en x = %1 : %2"},
    {"fan_contremenu", "Une voie en fonction d'une autre"},
    {"fan_contre", "Tracer %1 en fonction de %2"},
    {"fan_titrecontre", "%1 en fonction de %2"},
    {"fan_aucunepaire", "Aucune ligne du tableau n'a un point dans les deux séries"},
    {"fan_derivee", "Dérivée"},
    {"fan_integrale", "Intégrale"},
    {"fan_lissage", "Lissage…"},
    {"fan_moyenneglissante", "Moyenne glissante"},
    {"fan_methode", "Méthode"},
    {"fan_points", "Points (k, impair)"},
    {"fan_titrederivee", "d%1/dt"},
    {"fan_titreintegrale", "∫%1 dt"},
    {"fan_titremoyenne", "%1 lissé (moyenne sur %2 points)"},
    {"fan_titresavgol", "%1 lissé (Savitzky–Golay sur %2 points)"},
    // The classroom's preferences and windows: %1 a file, a bench or a count
    {"motdepasse_droits", "Fichier de mot de passe « %1 » refusé : seul son propriétaire doit "
                          "pouvoir le lire (chmod 600)"},
    {"classe_postes", "Postes de la classe"},
    {"classe_reglages", "Réglages de la classe…"},
    {"classe_poste", "Poste"},
    {"classe_etat", "État"},
    {"classe_enregistre", "Enregistre"},
    {"classe_valeurs", "Valeurs"},
    {"classe_enligne", "en ligne"},
    {"classe_horsligne", "hors ligne"},
    {"classe_oui", "oui"},
    {"classe_non", "non"},
    {"classe_sansbroker", "Aucun broker n'est réglé : clic droit, « Réglages de la classe… »"},
    {"classe_connexion", "Connexion au broker %1…"},
    {"classe_connecte", "Connecté au broker %1"},
    {"classe_broker", "Broker (mqtt://hôte:port)"},
    {"classe_nomposte", "Nom du poste"},
    {"classe_utilisateur", "Utilisateur (facultatif)"},
    {"classe_motdepasse", "Fichier du mot de passe (facultatif)"},
    {"classe_note",
     "Le mot de passe n'est pas enregistré ici : il est lu dans son fichier, que seul son "
     "propriétaire peut lire (chmod 600). Un broker vide : le poste ne publie rien."},
    {"classe_prochain",
     "Réglages enregistrés : ils s'appliquent au prochain démarrage de Tavrilog."},
    {"reseau_refus", "le broker refuse la connexion : %1"},
    {"classe_utilisateurfaux", "« %1 » n'est pas un nom d'utilisateur valable"},
});

std::array<std::string, defauts.size()>& valeurs() {
    static std::array<std::string, defauts.size()> v = [] {
        std::array<std::string, defauts.size()> init;
        for (std::size_t i = 0; i < defauts.size(); ++i)
            init[i] = std::string(defauts[i].texte);
        return init;
    }();
    return v;
}

// Index of a key, or defauts.size() when it is none of them (byte for byte, case included).
std::size_t indice(std::string_view cle) {
    for (std::size_t i = 0; i < defauts.size(); ++i)
        if (defauts[i].cle == cle) return i;
    return defauts.size();
}

} // namespace

std::string textemessage(std::string_view code, const std::vector<std::string>& arguments) {
    const std::string& modele = tl(code);
    std::string texte;
    texte.reserve(modele.size());
    for (std::size_t i = 0; i < modele.size(); ++i) {
        const char c = modele[i];
        const std::size_t n = i + 1 < modele.size() ? static_cast<std::size_t>(modele[i + 1] - '1')
                                                    : arguments.size();
        if (c == '%' && n < 9 && n < arguments.size()) {
            texte += arguments[n];
            ++i;
        } else {
            texte += c;
        }
    }
    return texte;
}

std::string textemessage(const std::string& code, const std::vector<std::string>& arguments,
                         const std::string& texte) {
    if (code.empty()) return texte;
    try {
        return textemessage(std::string_view(code), arguments);
    } catch (const std::out_of_range&) {
        return texte; // a code without a text
    }
}

std::string texteerreur(const std::exception& e) {
    if (const auto* m = dynamic_cast<const Messagecode*>(&e)) {
        try {
            return textemessage(m->code(), m->arguments());
        } catch (const std::out_of_range&) {
            // a code without a text: the English wording below
        }
    }
    return e.what();
}

const std::string& tl(std::string_view cle) {
    const std::size_t i = indice(cle);
    if (i == defauts.size()) throw std::out_of_range("unknown language key " + std::string(cle));
    return valeurs()[i];
}

void fixetexte(std::string_view cle, std::string valeur) {
    const std::size_t i = indice(cle);
    if (i < defauts.size()) valeurs()[i] = std::move(valeur);
}

const std::vector<std::string_view>& cleslangue() {
    static const std::vector<std::string_view> cles = [] {
        std::vector<std::string_view> v;
        for (const Defaut& d : defauts)
            v.push_back(d.cle);
        return v;
    }();
    return cles;
}

void reinitialiselangue() {
    for (std::size_t i = 0; i < defauts.size(); ++i)
        valeurs()[i] = std::string(defauts[i].texte);
}

void chargelangue(const std::string& chemin) {
    appliquelangue(lisfichier(chemin));
}

void appliquelangue(std::string_view contenu) {
    parlignes(contenu, [](std::string_view ligne) {
        fixetexte(avantsep(ligne, '='), std::string(apressep(ligne, '=')));
        return true;
    });
}
