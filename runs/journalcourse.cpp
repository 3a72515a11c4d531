/*
 * Writes each run to a text journal as it is measured, so that its points survive a program that
 * ends badly. `cree` opens a new file, locks it and writes the header; `ajoute` then adds a line
 * for each measurement through `ecris`, while a single `Synchro` thread flushes the files to disk.
 * The lock lasts as long as the descriptor, and that is how `journaux` tells a journal in use from
 * an orphan. `journauxenexces` then chooses which orphans are beyond the limits of age and size.
 */
#include "journalcourse.h"

#include "erreurmessage.h"
#include "preferences.h"
#include "ufichiers.h"
#include "uvariables.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// One open journal as the sync thread sees it: its descriptor and whether lines were written
// since its last sync.
struct Journalcourse::Etat {
    int fd = -1;
    std::atomic<bool> sale{false};
};

namespace {

// Keeps a field on one line whatever its text holds. The backslash is doubled too, so a typed "\n"
// stays distinct from a real line break.
void ajouteechappe(std::string& s, std::string_view valeur) {
    for (char c : valeur) {
        if (c == '\\')
            s += "\\\\";
        else if (c == '\n')
            s += "\\n";
        else if (c == '\r')
            s += "\\r";
        else
            s += c;
    }
}

void champ(std::string& s, std::string_view cle, std::string_view valeur) {
    s.append(cle).append("=");
    ajouteechappe(s, valeur);
    s += '\n';
}

// `to_chars` ignores the locale: the decimal separator is a point on every system.
template <class N> void champnombre(std::string& s, std::string_view cle, N valeur) {
    char tampon[32];
    const auto r = std::to_chars(tampon, tampon + sizeof tampon, valeur);
    champ(s, cle, std::string_view(tampon, static_cast<std::size_t>(r.ptr - tampon)));
}

// Written without a precision, the number takes the shortest form that reads back as the same
// double.
void ajoutenombre(std::string& s, double v) {
    if (std::isnan(v)) return; // a device without a point: an empty field
    char tampon[32];
    const auto r = std::to_chars(tampon, tampon + sizeof tampon, v);
    s.append(tampon, static_cast<std::size_t>(r.ptr - tampon));
}

// Syncs the journals written since the last round, twice a second, off the interface thread.
class Synchro {
public:
    static Synchro& unique() {
        static Synchro s;
        return s;
    }
    // The thread starts with the first journal and then serves all the later ones.
    void inscris(const std::shared_ptr<Journalcourse::Etat>& e) {
        std::lock_guard garde(mutex);
        liste.push_back(e);
        if (!fil.joinable()) fil = std::thread([this] { tourne(); });
    }
    // Once it returns, the thread no longer touches the descriptor of `e`.
    void retire(const std::shared_ptr<Journalcourse::Etat>& e) {
        // `tour` runs with this mutex held, its `fdatasync` included. Taking it therefore waits
        // for a sync in progress, and the caller can then close the descriptor without its number
        // being reused under the thread.
        std::lock_guard garde(mutex);
        std::erase(liste, e);
    }
    void maintenant() {
        std::lock_guard garde(mutex);
        tour();
    }
    ~Synchro() {
        {
            std::lock_guard garde(mutex);
            fin = true;
        }
        reveil.notify_all();
        if (fil.joinable()) fil.join();
    }

private:
    // The flag is cleared before the sync: a line written meanwhile raises it again and is left
    // for the next round. Cleared after, it would hide that line.
    void tour() {
        for (const auto& e : liste)
            if (e->sale.exchange(false)) ::fdatasync(e->fd);
    }
    void tourne() {
        std::unique_lock garde(mutex);
        while (!fin) {
            // A wake-up before the 500 ms only syncs early. When the destructor wakes this wait,
            // one more round runs before the loop sees `fin`.
            reveil.wait_for(garde, std::chrono::milliseconds(500));
            tour();
        }
    }
    std::mutex mutex;
    std::condition_variable reveil;
    std::vector<std::shared_ptr<Journalcourse::Etat>> liste;
    std::thread fil;
    bool fin = false;
};

// Cuts the file back to `taille` bytes; when even that fails, the reader drops the half line.
void reprends(int fd, off_t taille) {
    if (::ftruncate(fd, taille) != 0) return;
}

// The name starts with the local date and time, so names sort by start. `essai` adds a suffix from
// 1 on: a second try for window 3 ends in "-f3-1.journal".
std::string nomjournal(const Entetejournal& e, int essai) {
    const std::time_t secondes = static_cast<std::time_t>(e.debut / 1000);
    std::tm heure{};
    ::localtime_r(&secondes, &heure);
    char tampon[64];
    const std::size_t n = std::strftime(tampon, sizeof tampon, "%Y%m%d-%H%M%S", &heure);
    std::string nom(tampon, n);
    char ms[8];
    // Adding 1000 keeps the leading zeros: 7 ms gives "1007", and skipping the first character
    // leaves "007".
    const auto r = std::to_chars(ms, ms + sizeof ms, 1000 + e.debut % 1000);
    nom += '.';
    nom.append(ms + 1, r.ptr); // three digits
    nom += "-f";
    char numero[16];
    nom.append(numero, std::to_chars(numero, numero + sizeof numero, e.numero).ptr);
    if (essai > 0) {
        nom += '-';
        nom.append(numero, std::to_chars(numero, numero + sizeof numero, essai).ptr);
    }
    return nom + ".journal";
}

} // namespace

Entetejournal entetedecourse(const Entetes& t, const std::string& axex, double intervalle,
                             std::size_t nbmax, int numero) {
    Entetejournal e;
    e.numero = numero;
    // The clock is read once, so `debut` and `heure` describe the same instant. The devices'
    // settings are copied as well: changing them during the run does not alter this header.
    const auto maintenant = std::chrono::system_clock::now();
    e.debut = std::chrono::duration_cast<std::chrono::milliseconds>(maintenant.time_since_epoch())
                  .count();
    const std::time_t secondes = std::chrono::system_clock::to_time_t(maintenant);
    std::tm heure{};
    ::localtime_r(&secondes, &heure);
    char tampon[16];
    e.heure.assign(tampon, std::strftime(tampon, sizeof tampon, "%H:%M:%S", &heure));
    e.intervalle = intervalle;
    e.nbmax = nbmax;
    e.avecP = P.utilise;
    e.avecA = A.utilise;
    e.avecS = S.utilise;
    e.fenetre = t.fenetre;
    e.axex = axex;
    e.gauche = t.axegauche;
    e.droit = t.axedroit;
    e.titrepilote = t.titrepilote;
    e.nomvoieP = t.nomvoieP;
    e.nomvoieA = t.nomvoieA;
    e.nomvoieS = t.nomvoieS;
    e.chfonctionP = P.chfonction;
    e.chfonctionA = A.chfonction;
    e.chfonctionS = S.chfonction;
    e.piloteP = P.pilote;
    e.piloteA = A.pilote;
    e.piloteS = S.pilote;
    e.numvoieP = P.numvoie;
    e.numvoieA = A.numvoie;
    e.numvoieS = S.numvoie;
    return e;
}

std::string texteentete(const Entetejournal& e) {
    std::string s = "tavrilog-journal 1\n";
    champnombre(s, "numero", e.numero);
    champnombre(s, "debut", e.debut);
    champ(s, "heure", e.heure);
    champnombre(s, "intervalle", e.intervalle);
    champnombre(s, "nbmax", e.nbmax);
    // The letters give the order of the values in the point lines: with P and S in use, "PS".
    std::string colonnes;
    if (e.avecP) colonnes += 'P';
    if (e.avecA) colonnes += 'A';
    if (e.avecS) colonnes += 'S';
    champ(s, "colonnes", colonnes);
    champ(s, "fenetre", e.fenetre);
    champ(s, "axex", e.axex);
    champ(s, "gauche", e.gauche);
    champ(s, "droit", e.droit);
    champ(s, "titrepilote", e.titrepilote);
    champ(s, "nomvoieP", e.nomvoieP);
    champ(s, "nomvoieA", e.nomvoieA);
    champ(s, "nomvoieS", e.nomvoieS);
    champ(s, "chfonctionP", e.chfonctionP);
    champ(s, "chfonctionA", e.chfonctionA);
    champ(s, "chfonctionS", e.chfonctionS);
    champ(s, "piloteP", e.piloteP);
    champ(s, "piloteA", e.piloteA);
    champ(s, "piloteS", e.piloteS);
    champnombre(s, "numvoieP", e.numvoieP);
    champnombre(s, "numvoieA", e.numvoieA);
    champnombre(s, "numvoieS", e.numvoieS);
    // Ends the header; what follows is points and title lines.
    s += "points\n";
    return s;
}

// The columns follow the header, not the measurement, so every line of a run has the same number
// of fields. With P and S in the header, t = 2, P = 1.5 and no value for S, the line is "2;1.5;".
void ajoutelignejournal(std::string& s, const Entetejournal& e, const Mesure& m) {
    ajoutenombre(s, m.t);
    for (const auto& [colonne, avec, valeur] :
         {std::tuple{e.avecP, m.avecP, m.vP}, {e.avecA, m.avecA, m.vA}, {e.avecS, m.avecS, m.vS}}) {
        if (!colonne) continue;
        s += ';';
        if (avec) ajoutenombre(s, valeur);
    }
    s += '\n';
}

// The "#" at the start sets a title line apart from the points it is written among.
std::string lignetitre(std::string_view cle, std::string_view valeur) {
    std::string s = "#";
    champ(s, cle, valeur);
    return s;
}

std::string dossierjournaux() {
    const std::string etat = dossieretat();
    return etat.empty() ? std::string() : etat + "/runs";
}

// Without a state folder there is nowhere to write, so journals are off whatever the preference
// says.
bool journauxactifs() {
    return preferences().booleen(clejournaux, true) && !dossierjournaux().empty();
}

// Takes over `fd`, which the destructor or `supprime` closes. `ligne_` is reserved once and
// reused, so an ordinary tick allocates nothing for it.
Journalcourse::Journalcourse(std::string chemin, int fd, const Entetejournal& e)
    : chemin_(std::move(chemin)), etat_(std::make_shared<Etat>()), entete_(e) {
    etat_->fd = fd;
    ligne_.reserve(128);
    Synchro::unique().inscris(etat_);
}

// After `supprime` the descriptor is -1 and nothing is left to do. Otherwise the file stays in the
// folder and closing it frees the lock, which makes it an orphan for `journaux`.
Journalcourse::~Journalcourse() {
    if (etat_->fd < 0) return;
    Synchro::unique().retire(etat_);
    if (etat_->sale) ::fdatasync(etat_->fd);
    ::close(etat_->fd);
}

std::unique_ptr<Journalcourse> Journalcourse::cree(const std::string& dossier,
                                                   const Entetejournal& e) {
    // The state folder and its parents, private to the user (the parents as the convention
    // makes them).
    std::error_code erreur;
    // An error here is not looked at: if the parent is missing, `mkdir` fails in turn and its
    // cause is the one reported.
    std::filesystem::create_directories(std::filesystem::path(dossier).parent_path(), erreur);
    if (::mkdir(dossier.c_str(), 0700) != 0 && errno != EEXIST)
        throw erreurfichier(Operation::ecrire, dossier, errno);
    ::chmod(dossier.c_str(), 0700);
    // O_EXCL refuses an existing file, so two runs cannot share one. A taken name is retried with
    // the next suffix, up to 100; any other error ends the loop at once.
    for (int essai = 0;; ++essai) {
        const std::string chemin = dossier + "/" + nomjournal(e, essai);
        const int fd = ::open(chemin.c_str(),
                              O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd < 0 && errno == EEXIST && essai < 100) continue;
        if (fd < 0) throw erreurfichier(Operation::ecrire, chemin, errno);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // Kept before `close` and `unlink`, which may change `errno`.
            const int numero = errno;
            ::close(fd);
            ::unlink(chemin.c_str());
            throw erreurfichier(Operation::ecrire, chemin, numero);
        }
        std::unique_ptr<Journalcourse> j(new Journalcourse(chemin, fd, e));
        j->octets_ = 0;
        // A journal without a complete header is removed rather than left for a later listing to
        // find.
        if (!j->ecris(texteentete(e))) {
            const std::string faute = j->faute_;
            j->supprime();
            throw Erreurmessage("journal_ecrire", {chemin, faute},
                                "Cannot write the run's journal \"" + chemin + "\": " + faute);
        }
        return j;
    }
}

// Starts `octets_` at the file's present size: a failed write then cuts back to the end of the old
// content, not into it.
std::unique_ptr<Journalcourse> Journalcourse::reprend(const std::string& chemin, int fd,
                                                      const Entetejournal& e) {
    std::unique_ptr<Journalcourse> j(new Journalcourse(chemin, fd, e));
    struct stat etat {};
    if (::fstat(fd, &etat) == 0) j->octets_ = static_cast<std::uintmax_t>(etat.st_size);
    return j;
}

// The first failure is final: once `faute_` is set, nothing more is written. `octets_` grows only
// after the whole text is in. If it is 500 and the disk fills after 8 bytes of a 20-byte line, the
// file is cut back to 500.
bool Journalcourse::ecris(std::string_view texte) {
    if (!faute_.empty() || etat_->fd < 0) return false;
    std::string_view reste = texte;
    while (!reste.empty()) {
        const ssize_t n = ::write(etat_->fd, reste.data(), reste.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            faute_ = std::strerror(n < 0 ? errno : EIO);
            // Whole lines only: a line cut short (a full disk, a size limit) is taken back.
            reprends(etat_->fd, static_cast<off_t>(octets_));
            return false;
        }
        reste.remove_prefix(static_cast<std::size_t>(n));
    }
    octets_ += texte.size();
    // Raised after the write: raised before, it could be cleared by a sync that ran too early to
    // cover these bytes.
    etat_->sale.store(true, std::memory_order_relaxed);
    return true;
}

bool Journalcourse::ajoute(const Mesure& m) {
    if (!faute_.empty()) return false;
    ligne_.clear();
    ajoutelignejournal(ligne_, entete_, m);
    // One write in the usual case: the line is in the file, whole, the moment the tick returns.
    if (!ecris(ligne_)) return false;
    // Counts points only; lines added by `titre` are left out.
    ++lignes_;
    return true;
}

bool Journalcourse::titre(std::string_view cle, std::string_view valeur) {
    return ecris(lignetitre(cle, valeur));
}

void Journalcourse::supprime() {
    if (etat_->fd < 0) return;
    // Leaves the sync list before the descriptor is closed. The -1 set at the end makes later
    // calls to `ecris`, `supprime` and the destructor do nothing.
    Synchro::unique().retire(etat_);
    ::unlink(chemin_.c_str());
    ::close(etat_->fd); // the lock goes with the descriptor, after the name
    etat_->fd = -1;
}

std::vector<Journaltrouve> journaux(const std::string& dossier) {
    std::vector<Journaltrouve> liste;
    std::error_code erreur;
    if (dossier.empty()) return liste;
    std::filesystem::directory_iterator i(dossier, erreur);
    if (erreur) return liste;
    for (const auto& entree : i) {
        const std::string nom = entree.path().filename().string();
        if (!nom.ends_with(".journal") || nom.starts_with(".")) continue;
        struct stat etat {};
        // `lstat` does not follow links, so a symbolic link is skipped like a folder or a FIFO.
        if (::lstat(entree.path().c_str(), &etat) != 0 || !S_ISREG(etat.st_mode)) continue;
        Journaltrouve j;
        j.chemin = entree.path().string();
        j.taille = static_cast<std::uintmax_t>(etat.st_size);
        j.modifie = etat.st_mtime;
        // The lock is tried and let go at once, so `orphelin` holds for this moment only. `flock`
        // belongs to the open file, not the process: a journal this program is writing is also
        // seen as taken.
        const int fd = prendverrou(j.chemin);
        j.orphelin = fd >= 0;
        if (fd >= 0) ::close(fd);
        liste.push_back(std::move(j));
    }
    // By path, hence oldest first within the folder, the order `journauxenexces` relies on.
    std::sort(liste.begin(), liste.end(),
              [](const Journaltrouve& a, const Journaltrouve& b) { return a.chemin < b.chemin; });
    return liste;
}

// Gives a descriptor that the caller must close, or -1 when the file cannot be opened, is not a
// regular file or is locked elsewhere. Before returning it, `F_SETFL` drops O_NONBLOCK and keeps
// O_APPEND.
int prendverrou(const std::string& chemin) {
    // O_NONBLOCK: a FIFO put in the folder is never waited on.
    const int fd = ::open(chemin.c_str(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat etat {};
    if (::fstat(fd, &etat) != 0 || !S_ISREG(etat.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, O_APPEND);
    return fd;
}

// `tous` must run from oldest to newest; the result does too. With a limit of 100 bytes and
// orphans of 60, 30 and 50 from the newest, the totals are 60, 90 and 140, so only the oldest is
// returned. Journals in use are neither counted nor returned.
std::vector<Journaltrouve> journauxenexces(const std::vector<Journaltrouve>& tous,
                                           std::int64_t maintenant, std::int64_t jours,
                                           std::uintmax_t octets) {
    std::vector<Journaltrouve> exces;
    std::uintmax_t total = 0;
    // Newest first: the total is counted from the newest, and what goes beyond is the oldest.
    for (auto i = tous.rbegin(); i != tous.rend(); ++i) {
        if (!i->orphelin) continue;
        total += i->taille;
        if (total > octets || maintenant - i->modifie > jours * 86400) exces.push_back(*i);
    }
    std::reverse(exces.begin(), exces.end());
    return exces;
}

// Syncs in the calling thread, and so returns only once the disk has answered for each journal
// that had new lines.
void synchronisejournaux() {
    Synchro::unique().maintenant();
}
