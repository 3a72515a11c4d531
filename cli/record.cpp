// tavrilog-cli record: a measurement series without a window, tick by tick as a measurement
// window records it, with the same values, log lines, variable output and exported table.
#include "commandes.h"

#include "echeancier.h"
#include "erreurmessage.h"
#include "journalcourse.h"
#include "mesure.h"
#include "nombres.h"
#include "progression.h"
#include "publication.h"
#include "tableau.h"
#include "uconfig.h"
#include "ulangue.h"
#include "upilotes.h"
#include "uvariables.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>

namespace {

const char* const aide =
    "Usage: tavrilog-cli record [FILE.cfg|FILE.lng ...] [--count N] [--interval SECONDS]\n"
    "                           [--csv OUT] [--tab OUT]\n"
    "                           [--publish URL [--bench NAME] [--cafile CA.pem]]\n"
    "                           [-- FILE...]\n"
    "\n"
    "Reads the settings and language files in order, then tavrilog.cfg and tavrilog.lng of the\n"
    "working folder when present, as the program does at start-up, and records a series as\n"
    "\"Fait mesures !\" does: one row every interval (the settings' interval unless --interval)\n"
    "until the settings' number of measurements (unless --count). Each row is printed as it is\n"
    "recorded (t and the values of the devices in use, tab-separated), and appended to memo.txt.\n"
    "The interval must be more than 0 s and at most 2147483 s. Decimal numbers in settings files\n"
    "use the regional decimal mark (LC_ALL, LC_NUMERIC, LANG), as the program reads them.\n"
    "At the end, or on Ctrl-C or SIGTERM, the table is written as \"Sauver CSV (.,)\" (--csv) or\n"
    "\"Sauver (.TAB)\" (--tab) would write it.\n"
    "Every 10 rows and at the end, the run's progress goes to standard error: rows recorded,\n"
    "elapsed time, set and mean interval, ticks that came late, deadlines skipped, the last\n"
    "tick's fault. Row k is due k intervals after the start; a late row is recorded with its\n"
    "true time, and the deadlines that went by meanwhile are skipped, not caught up.\n"
    "Each row also goes to the run's journal in the user's state folder (see 'tavrilog-cli\n"
    "journals --help'), removed at the end once the rows are printed and the files written.\n"
    "With --publish mqtt://HOST[:PORT] (port 1883 by default), each row is also published to that\n"
    "MQTT broker (QoS 1) on tavrilog/BENCH/run/RUN, and the run's description (retained) on\n"
    "tavrilog/BENCH/run/RUN/info at the start and at the end; the bench's presence is retained on\n"
    "tavrilog/BENCH/status. BENCH is --bench's name (by default the host name), RUN the run's\n"
    "start in UTC and \"-1\". The run keeps its schedule whatever the broker does: rows wait in a "
    "queue\n"
    "of 10,000 while it is away; rows dropped from a full queue are said in the progress line. At\n"
    "the end, what is still queued is handed over within 5 s.\n"
    "With mqtts://HOST[:PORT] (port 8883 by default) the connection is TLS and the broker's\n"
    "certificate is checked, with its host name, against --cafile's CA file, else the\n"
    "preferences' fichier_ac=PATH, else the system's certificates.\n"
    "The broker's user name and password file are taken from the preferences file\n"
    "(tavrilog.conf: utilisateur=NAME, fichier_mot_de_passe=PATH, a file only its owner may "
    "read).\n"
    "Exit status: 0 when recorded, 1 when a settings or language file cannot be applied, 2 on a\n"
    "usage error.\n";

// A signal handler may do very little, so it only raises this flag. The recording loop polls it
// and leaves by its normal exit, which lets the last progress line, the table files and the end of
// the publication take place in ordinary code.
volatile std::sig_atomic_t interrompu = 0;
void interromps(int) {
    interrompu = 1;
}

// The optional fields tell "not given" from a given value: --count 0 is a valid request, whereas
// an absent --count leaves the number to the settings.
struct Options {
    std::vector<std::string> fichiers;
    std::optional<int> nombre;
    std::optional<double> intervalle;
    std::string csv, tab;
    std::string publie, poste; // --publish, --bench
    std::string fichierac;     // --cafile
};

// Reads the command's arguments; throws std::invalid_argument with a usage message.
Options litoptions(const std::vector<std::string>& tous) {
    const Arguments separes = separeoptions(tous);
    const std::vector<std::string>& arguments = separes.avant;
    Options o;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        // Takes the next argument as the option's value and moves i onto it, so the loop's own
        // increment then steps past it. With "--count 5 a.cfg", i goes from 0 to 1 here and the
        // loop resumes at 2. The value is taken as it is, even when it starts with '-'. The
        // reference a still names the option, which the error message relies on.
        const auto valeur = [&]() -> const std::string& {
            if (i + 1 >= arguments.size())
                throw std::invalid_argument("option '" + a + "' needs a value");
            return arguments[++i];
        };
        if (a == "--count") {
            const int n = lireentier(valeur());
            // Refused here because the count is later cast to std::size_t, where -1 would become a
            // huge number. Zero is allowed.
            if (n < 0) throw std::invalid_argument("--count must not be negative");
            o.nombre = n;
        } else if (a == "--interval") {
            const double s = lirereeldonnees(valeur());
            periodecourse(s); // refuses 0 or below and what the clock cannot count
            o.intervalle = s;
        } else if (a == "--csv") {
            o.csv = valeur();
        } else if (a == "--tab") {
            o.tab = valeur();
        } else if (a == "--publish") {
            o.publie = valeur();
        } else if (a == "--bench") {
            o.poste = valeur();
        } else if (a == "--cafile") {
            o.fichierac = valeur();
        } else if (a.starts_with("-")) {
            throw std::invalid_argument("unknown option '" + a + "'");
        } else {
            o.fichiers.push_back(a);
        }
    }
    // Files given after "--" come last, and the order counts because the files are applied one
    // after the other.
    o.fichiers.insert(o.fichiers.end(), separes.apres.begin(), separes.apres.end());
    // Options that depend on each other are checked once all are read, so --bench may stand before
    // --publish.
    if (!o.poste.empty() && o.publie.empty())
        throw std::invalid_argument("--bench needs --publish");
    if (!o.fichierac.empty() && !o.publie.starts_with("mqtts://"))
        throw std::invalid_argument("--cafile needs --publish mqtts://...");
    if (!o.publie.empty()) verifiepublication(o.publie, o.poste);
    // Each name is submitted alone, with a folder meant not to exist so that no start-up file of
    // the working folder adds itself to the answer. An empty answer then speaks of this name only.
    // The check comes before any file is applied, so a wrong name is a usage error with nothing
    // changed.
    for (const std::string& f : o.fichiers)
        if (fichiersdemarrage({f}, "/nonexistent").empty())
            throw std::invalid_argument("'" + f + "' is neither a .cfg nor a .lng file");
    return o;
}

// The title texts a new measurement window holds after the start of a run.
Entetes entetesdecourse() {
    Entetes e = entetesdepart();
    // With an argument this picks the other overload, which changes e in place; it is not a
    // recursion.
    entetesdecourse(e);
    return e;
}

// Writes the table as the window's save command would: title line, rows, one more CR LF.
void sauve(const std::string& chemin, char separateur, const Tableau& tableau,
           const Entetes& entetes) {
    // The decimal mark is fixed to '.', whatever the region, so it cannot be mistaken for the
    // comma that separates the CSV columns. Whether A and S have columns is read from the devices
    // at the time of saving.
    Optionsexport options;
    options.separateur = separateur;
    options.decimale = '.';
    options.titres = Formetitres::fichier;
    options.avecA = A.utilise;
    options.avecS = S.utilise;
    // A copy, because the caller passes the same titles for both files and they must stay as they
    // were at the start of the run.
    Entetes e = entetes;
    e.chfonctionS = S.chfonction;
    ecrisexport(chemin, tableau, options, e);
}

// The progress line of a run, as its window shows it below the chart, on standard error.
void progres(const Progression& progression, std::size_t lignes, const std::string& faute,
             const std::string& suite) {
    std::string texte;
    progression.texte(
        texte,
        {tl("progression"), tl("progression_retard"), tl("apercufaute"), tl("progression_saut")},
        lignes, faute, separateurdecimal());
    if (!suite.empty()) texte += " · " + suite;
    texte += '\n';
    erreur(texte);
}

// The rows recorded: without P a run records A or S alone.
std::size_t lignes(const Tableau& tableau) {
    return std::max({tableau.clsp.taille(), tableau.clsa.taille(), tableau.clss.taille()});
}

// One row in the order t, P, A, S. A device out of use takes no field at all, while a device in
// use without a value keeps its tab, so the columns stay aligned through the run. With t = 2, P =
// 1.5, A in use but NaN and S out of use, the row holds three fields: 2, 1.5 and an empty one.
std::string ligne(const Mesure& m) {
    std::string l;
    ajoutetextevaleur(l, m.t);
    for (const auto& [avec, valeur] :
         {std::pair{m.avecP, m.vP}, {m.avecA, m.vA}, {m.avecS, m.vS}}) {
        if (!avec) continue;
        l += '\t';
        // A device without a value this tick: an empty field, never a number.
        if (!std::isnan(valeur)) ajoutetextevaleur(l, valeur);
    }
    l += '\n';
    return l;
}

} // namespace

int commanderecord(const std::vector<std::string>& arguments) {
    // Only the arguments before "--" are searched, so a file named "-h" can still be given after
    // it.
    for (const std::string& a : separeoptions(arguments).avant)
        if (demandeaide(a)) {
            sortie(aide);
            return 0;
        }
    Options options;
    try {
        options = litoptions(arguments);
    } catch (const std::exception& e) {
        erreur("tavrilog-cli record: " + texteerreur(e) + "\n\n" + aide);
        return 2;
    }

    for (const Fichierdemarrage& f : fichiersdemarrage(options.fichiers, ".")) {
        try {
            if (f.genre == Genrefichier::config)
                chargeconfig(f.chemin);
            else
                chargelangue(f.chemin);
        } catch (const std::exception& e) {
            erreur("tavrilog-cli record: " + f.chemin + ": " + texteerreur(e) + "\n");
            // A driver that did not load: the file is applied, and its device answers a fault
            // at every tick.
            const auto* m = dynamic_cast<const Messagecode*>(&e);
            if (!m || m->code() != codepilotenoncharge) return 1;
        }
    }

    // The run's period, checked before anything is recorded, as a window checks it.
    std::chrono::milliseconds pas{};
    // Done after the settings files are applied, since they can change the interval used when
    // --interval is absent. A period refused here ends with status 1, whereas a bad --interval was
    // already refused as a usage error with status 2.
    try {
        pas = periodecourse(options.intervalle.value_or(intervalle));
    } catch (const std::exception& e) {
        erreur("tavrilog-cli record: " + texteerreur(e) + "\n");
        return 1;
    }

    const bool sansP = !P.utilise;
    if (sansP && (!options.csv.empty() || !options.tab.empty()))
        erreur("tavrilog-cli record: the principal device is not in use, so no table file will be "
               "written; rows are printed and logged to memo.txt\n");

    // Installed once the settings are loaded: until then Ctrl-C ends the command at once, and from
    // here on it only ends the loop, so the rows already recorded still reach their files.
    struct sigaction action {};
    action.sa_handler = interromps;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    Course course = demarrecourse(Horloge::now());
    // Without P the stop count is never reached: --count then bounds the recorded ticks.
    const bool borne = options.nombre.has_value() || !sansP;
    // The number is also written back to course.nbmax, so the loop and the course given to
    // tickmesure share one bound. With --count 0 the loop is never entered: no row is recorded,
    // and a single progress line is printed.
    const std::size_t nombre =
        options.nombre ? static_cast<std::size_t>(*options.nombre) : course.nbmax;
    course.nbmax = nombre;
    const Entetes entetes = entetesdecourse();
    std::unique_ptr<Publicationcourse> publication;
    // A publication that cannot be set up ends the command, unlike a journal that cannot be
    // created. It is tried first, so that returning here leaves no empty journal behind.
    if (!options.publie.empty()) {
        try {
            publication = std::make_unique<Publicationcourse>(options.publie, options.poste,
                                                              options.fichierac);
            publication->demarre(entetes, options.intervalle.value_or(intervalle),
                                 borne ? std::optional<std::size_t>(nombre) : std::nullopt);
        } catch (const std::exception& e) {
            erreur("tavrilog-cli record: " + texteerreur(e) + "\n");
            return 1;
        }
    }
    const auto perdus = [&] { return publication ? publication->texteperdus() : std::string(); };

    Tableau tableau;
    // The run's journal: a kill loses none of the rows printed (journalcourse.h).
    std::unique_ptr<Journalcourse> journal;
    bool fautejournal = false; // reported once
    // A failure is reported and the run goes on without a journal: the pointer stays null, and the
    // later uses test it.
    if (journauxactifs()) try {
            journal = Journalcourse::cree(dossierjournaux(),
                                          entetedecourse(entetes, "t(s)",
                                                         options.intervalle.value_or(intervalle),
                                                         nombre, 0));
        } catch (const std::exception& e) {
            erreur("tavrilog-cli record: " + texteerreur(e) + "\n");
        }
    std::size_t enregistres = 0;
    Progression progression;
    progression.demarre(course.tdebut, options.intervalle.value_or(intervalle),
                        borne ? nombre : Progression::sansborne);
    std::string faute;       // the last tick's, empty when it succeeded
    std::size_t montres = 0; // the ticks counted at the last progress line
    // Tick k is due at k periods from the start; deadlines that went by during a stall are
    // skipped and counted, not caught up in a burst.
    Echeancier horaire(course.tdebut, pas);
    // Without P and without --count there is no bound, and only a signal ends the run. The count
    // is of ticks whose points were recorded, so a tick that fails before adding any does not use
    // up a row of --count.
    while (!interrompu && (!borne || enregistres < nombre)) {
        const Horloge::time_point echeance = horaire.prochaine();
        // The clock is read again after each sleep, since a signal can cut the sleep short. The
        // remainder is split into whole seconds and nanoseconds: 1.25 s gives 1 and 250000000.
        // Should the deadline pass between the test and the subtraction, the negative time makes
        // nanosleep return at once and the test then ends the wait.
        while (!interrompu && Horloge::now() < echeance) {
            const auto reste =
                std::chrono::duration_cast<std::chrono::nanoseconds>(echeance - Horloge::now());
            timespec attente{static_cast<time_t>(reste.count() / 1000000000),
                             static_cast<long>(reste.count() % 1000000000)};
            nanosleep(&attente, nullptr); // a signal ends the wait at once
        }
        // A signal during the wait ends the run here; otherwise a row would be recorded ahead of
        // its deadline.
        if (interrompu) break;
        // Read once, so the schedule, the recorded point and the progress line all use the same
        // time for this tick.
        const Horloge::time_point maintenant = Horloge::now();
        const std::uint64_t sautees = horaire.tick(maintenant);
        const std::size_t avant = lignes(tableau);
        bool ajoute = false; // the tick's points are in, even when a fault follows
        try {
            const bool enregistre =
                tickmesure(course, tableau, maintenant, fichiermemo, [&](const Mesure& m) {
                    // Set before the outputs, so that an exception from one of them, or from what
                    // follows in tickmesure, still finds the tick counted. The journal is written
                    // ahead of the printed row: a row that has been seen is one the journal was
                    // already given.
                    ajoute = true;
                    // exchange runs only when the write failed, and returns the flag's former
                    // value: the first failure prints its message, the later ones stay silent.
                    // Each new row is still offered to the journal.
                    if (journal && !journal->ajoute(m) && !std::exchange(fautejournal, true))
                        erreur("tavrilog-cli record: " + journal->chemin() + ": " +
                               journal->faute() + "\n");
                    sortie(ligne(m));
                    if (publication) publication->point(m);
                });
            // Leaving before progression.tick keeps this call out of the tick count. Without P the
            // same answer does not mean the end, so the loop goes on without counting a row.
            if (!enregistre && !sansP) break; // the run is complete: this was no tick
            if (enregistre) ++enregistres;
            faute.clear();
        } catch (const std::exception& e) {
            // With --count 5, a tick that fails after adding its points is one of the five; a tick
            // that fails before is not, and the run lasts one more period.
            if (ajoute) ++enregistres;
            faute = texteerreur(e);
            erreur("tavrilog-cli record: " + faute + "\n");
        }
        progression.tick(maintenant, sautees);
        // Output to a pipe or a file is buffered in blocks; flushing at each tick lets a reader
        // follow the rows as they are recorded.
        std::fflush(stdout);
        // Without the comparison with avant, a tick that adds nothing while the table stands at 10
        // rows would print the progress line for 10 again.
        if (const std::size_t n = lignes(tableau); n != avant && n % 10 == 0) {
            progres(progression, n, faute, perdus());
            montres = progression.ticks();
        }
    }
    // Skips a closing line that would repeat the last one: after 20 rows without a fault, the line
    // of row 20 already tells all, while after 23 the last three ticks are still to be shown. A
    // run with no tick has both counts at zero, hence the second test.
    if (progression.ticks() != montres || progression.ticks() == 0)
        progres(progression, lignes(tableau), faute, perdus());
    // Closed after the loop, when the number of rows is final. Messages left undelivered are
    // reported but do not change the exit status.
    if (publication)
        if (const std::size_t n = publication->termine(lignes(tableau)); n > 0)
            erreur("tavrilog-cli record: " + textemessage("reseau_nonlivres", {std::to_string(n)}) +
                   "\n");

    // Also decides what becomes of the journal: one failed write sets it to 1 and the journal is
    // kept, so the points can still be converted with "tavrilog-cli journals --csv".
    int statut = 0;
    // The two files are independent: when the CSV cannot be written, the tab-separated file is
    // still tried.
    for (const auto& [chemin, separateur] : {std::pair{options.csv, ','}, {options.tab, '\t'}}) {
        if (chemin.empty()) continue;
        try {
            sauve(chemin, separateur, tableau, entetes);
        } catch (const std::exception& e) {
            erreur("tavrilog-cli record: " + texteerreur(e) + "\n");
            statut = 1;
        }
    }
    // Every row printed and every file written: the run needs its journal no more.
    if (journal && statut == 0) journal->supprime();
    return statut;
}
