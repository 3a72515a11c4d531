/*
 * serialprobe: a driver library for boards and instruments that print their readings as text
 * lines on a serial port ("12.5,3", "21,5;40,2" or "temp:21.5 hum:40"). Field i of a line is
 * analog input i, empty or not; labelled fields find their input by label (ligne.h). Outputs
 * are written back as lines "SA<n>=<value>" and "SB<n>=<0|1>" for a board to act on.
 *
 * The port comes from SERIALPROBE_PORT and SERIALPROBE_BAUD, else serialprobe.conf (the working
 * folder first, then $XDG_CONFIG_HOME/tavrilog/), else the first /dev/ttyACM* or /dev/ttyUSB*.
 *
 * A thread of the library does all the port's input and output; it is started by the first
 * call and joined when the library is unloaded. The entry points never wait for the port: a
 * value answers the latest reading while it is fresh (instrument.h: NaN until the first, once
 * it is older than its input's bound from its own cadence, and from the closing of the port
 * until the first reading after it reopens; a field "nan" answers NaN with its cause),
 * an output is handed to the thread (the last value set for each output wins) and returns at
 * once. Only the first channel list after loading waits, up to 2 s, for a first line, and the
 * calibration (which reopens the port) waits for the port as the header allows.
 */
#include "entrees.h"
#include "instrument.h"
#include "ligne.h"
#include "pilote.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

namespace {

using instrument::nombre;
using instrument::repond;
using instrument::tr;
using instrument::voiede;

using Horloge = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto attentevoies = 2s; // the first channel list waits this long for a first line
constexpr auto silence = 5s;      // a port silent this long says so in the detail
constexpr auto reessai = 2s;      // a port that cannot be opened is tried again this often
constexpr int nombresa = 4, nombresb = 8;

// Why the port is not open, or what it does.
enum class Cause { aucune, aucunport, vitesse, absent, permission, occupe, ferme, autre };

struct Etat : instrument::Base {
    Etat() {
        if (pipe2(reveil, O_CLOEXEC | O_NONBLOCK) != 0) reveil[0] = reveil[1] = -1;
    }
    ~Etat() override {
        for (int fd : reveil)
            if (fd >= 0) close(fd);
    }
    void reveille() override {
        reveilleport();
        cv.notify_all();
    }
    // Wakes the thread from its wait on the port only.
    void reveilleport() {
        if (reveil[1] >= 0) {
            const char c = 0;
            [[maybe_unused]] const ssize_t n = write(reveil[1], &c, 1);
        }
    }

    // The first channel list after loading waits for a first line of numbers.
    void attendvoies(std::unique_lock<std::mutex>& verrou) override {
        cv.wait_until(verrou, debut + attentevoies, [&] {
            return lignes > 0 || (ouvertures > 0 && !ouvert) || enpanne || arret;
        });
    }
    std::size_t nombrevoies() const override { return voies.size(); }
    const std::string& nomdevoie(std::size_t voie) const override { return voies[voie].nom; }
    bool disponible() const override { return ouvert; }

    int reveil[2] = {-1, -1}; // a pipe that wakes the thread from poll
    bool reouvre = false;     // calibration asked to reopen the port
    int ouvertures = 0;       // attempts to open the port so far
    long lignes = 0;          // lines of numbers read so far
    long rejetees = 0;        // lines that were not lines of numbers (too long, noise...)
    long sortiesratees = 0;   // output lines the port refused
    Horloge::time_point debut = Horloge::now();
    Horloge::time_point ouverture{}; // when the port last opened
    Horloge::time_point derniere{};  // when the last line of numbers came
    std::atomic<bool> ouvert{false};
    std::string port;
    long baud = 9600;
    Cause cause = Cause::aucune;
    std::string raison; // the system's text, for Cause::autre
    std::vector<serie::Voie> voies;
    // The outputs, set and read back without the lock; bit n of `nouvelles` for SAn, 4 + n for
    // SBn, when set since it was last written.
    std::atomic<double> sa[nombresa] = {};
    std::atomic<int> sb[nombresb] = {};
    std::atomic<unsigned> nouvelles{0};
};

std::atomic<Etat*> etat{nullptr};

void travail();

Etat& lance() {
    return instrument::lancefil(etat, travail);
}

} // namespace

instrument::Base& instrument::etatlibrairie() {
    return lance();
}

namespace {

__attribute__((destructor)) void arrete() {
    instrument::arretefil(etat);
}

// ---- The port -----------------------------------------------------------------------------

// The port and its speed, from the environment, a configuration file or the first board found.
void configuration(std::string& port, long& baud) {
    using instrument::nettoie;
    port.clear();
    baud = 9600;
    std::string vitesse;
    if (const char* p = std::getenv("SERIALPROBE_PORT"); p && *p) {
        port = p;
        if (const char* b = std::getenv("SERIALPROBE_BAUD")) vitesse = b;
    } else {
        std::vector<std::string> lignes;
        instrument::lignesconfiguration("serialprobe.conf", lignes);
        for (const std::string& ligne : lignes) {
            if (ligne.starts_with("port=")) port = nettoie(ligne.substr(5));
            if (ligne.starts_with("baud=")) vitesse = nettoie(ligne.substr(5));
        }
    }
    if (const std::string v = nettoie(vitesse); !v.empty()) {
        long b = 0;
        const auto r = std::from_chars(v.data(), v.data() + v.size(), b);
        if (r.ec == std::errc() && r.ptr == v.data() + v.size() && b > 0) baud = b;
    }
    if (port.empty())
        for (const char* prefixe : {"/dev/ttyACM", "/dev/ttyUSB"})
            for (int i = 0; i < 16 && port.empty(); ++i)
                if (access((prefixe + nombre(i)).c_str(), F_OK) == 0) port = prefixe + nombre(i);
}

speed_t vitesse(long baud) {
    static const struct {
        long baud;
        speed_t code;
    } table[] = {{1200, B1200},       {2400, B2400},      {4800, B4800},     {9600, B9600},
                 {19200, B19200},     {38400, B38400},    {57600, B57600},   {115200, B115200},
                 {230400, B230400},   {460800, B460800},  {500000, B500000}, {921600, B921600},
                 {1000000, B1000000}, {2000000, B2000000}};
    for (const auto& t : table)
        if (t.baud == baud) return t.code;
    return 0;
}

Cause causede(int erreur) {
    switch (erreur) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
    case ENAMETOOLONG:
        return Cause::absent;
    case EACCES:
    case EPERM:
        return Cause::permission;
    case EBUSY:
    case EWOULDBLOCK:
        return Cause::occupe;
    default:
        return Cause::autre;
    }
}

// Opens the port raw, 8N1, without echo, and takes it for this process alone; answers the
// descriptor, or -1 with the cause.
int ouvre(const std::string& port, long baud, Cause& cause, std::string& raison) {
    raison.clear();
    if (port.empty()) {
        cause = Cause::aucunport;
        return -1;
    }
    const speed_t code = vitesse(baud);
    if (!code) {
        cause = Cause::vitesse;
        return -1;
    }
    const int fd = open(port.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    const auto echec = [&](int erreur) {
        cause = causede(erreur);
        raison = std::strerror(erreur);
        if (fd >= 0) close(fd);
        return -1;
    };
    if (fd < 0) return echec(errno);
    // Another program reading the same port would take half of its lines.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) return echec(errno == EWOULDBLOCK ? EBUSY : errno);
    termios t{};
    if (tcgetattr(fd, &t) != 0) return echec(errno);
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS);
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, code);
    cfsetospeed(&t, code);
    if (tcsetattr(fd, TCSANOW, &t) != 0) return echec(errno);
    cause = Cause::aucune;
    return fd;
}

// ---- The library's thread -----------------------------------------------------------------

// The output lines set since they were last written, in the order of the outputs.
std::string sortiesnouvelles(Etat& e) {
    const unsigned nouvelles = e.nouvelles.exchange(0);
    std::string t;
    for (int n = 0; n < nombresa; ++n)
        if (nouvelles & (1u << n))
            t += "SA" + nombre(n) + "=" + instrument::textevaleur(e.sa[n].load()) + "\n";
    for (int n = 0; n < nombresb; ++n)
        if (nouvelles & (1u << (nombresa + n)))
            t += "SB" + nombre(n) + "=" + (e.sb[n] ? "1" : "0") + "\n";
    return t;
}

void lit(Etat& e, int& fd);

void travail() {
    Etat& e = *etat.load();
    int fd = -1;
    try {
        lit(e, fd);
    } catch (...) {
        // The thread's barrier notes the failure; the port is closed first.
        {
            std::lock_guard<std::mutex> verrou(e.m);
            e.ouvert = false;
        }
        if (fd >= 0) close(fd);
        throw;
    }
}

// Reads and writes the port until the library is unloaded; `fd` is the open port, or -1.
void lit(Etat& e, int& fd) {
    serie::Decoupeur decoupeur;
    std::vector<serie::Champ> champs;
    std::string sortant; // output lines not yet written
    long rejetees = 0;   // lines of this opening that were not lines of numbers
    // Marks the port closed (under the lock), then closes it outside the lock (closing a real
    // port may wait for its output to drain), then waits before reopening.
    const auto fermeport = [&](Cause cause, const std::string& raison, bool attend) {
        std::unique_lock<std::mutex> verrou(e.m);
        e.ouvert = false;
        // Nothing from before a close is answered after it, a reopen included.
        e.valeurs.effacetout();
        e.cause = cause;
        e.raison = raison;
        e.cv.notify_all();
        const int f = fd;
        fd = -1;
        verrou.unlock();
        if (f >= 0) close(f);
        verrou.lock();
        if (attend) e.cv.wait_for(verrou, reessai, [&] { return e.arret || e.reouvre; });
    };
    for (;;) {
        bool reouvrir = false;
        {
            std::lock_guard<std::mutex> verrou(e.m);
            if (e.arret) break;
            reouvrir = e.reouvre;
            e.reouvre = false;
            if (fd >= 0 && sortant.empty() && e.nouvelles) sortant = sortiesnouvelles(e);
        }
        if (reouvrir && fd >= 0) fermeport(Cause::aucune, {}, false);
        if (fd < 0) {
            std::string port, raison;
            long baud;
            Cause cause;
            configuration(port, baud);
            fd = ouvre(port, baud, cause, raison);
            // The first bytes may be the tail of a line: up to the first line end they go.
            decoupeur.reprend();
            sortant.clear();
            std::unique_lock<std::mutex> verrou(e.m);
            e.valeurs.effacetout();
            e.port = port;
            e.baud = baud;
            e.cause = cause;
            e.raison = raison;
            e.ouvert = fd >= 0;
            e.ouverture = Horloge::now();
            e.ouvertures++;
            e.cv.notify_all();
            if (fd < 0) e.cv.wait_for(verrou, reessai, [&] { return e.arret || e.reouvre; });
            continue;
        }
        if (!sortant.empty()) {
            // Never waits: what the port does not take now is written when it can.
            const ssize_t n = write(fd, sortant.data(), sortant.size());
            if (n > 0) {
                sortant.erase(0, static_cast<std::size_t>(n));
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                sortant.clear();
                std::lock_guard<std::mutex> verrou(e.m);
                e.sortiesratees++;
            }
        }
        const short attendu = static_cast<short>(POLLIN | (sortant.empty() ? 0 : POLLOUT));
        pollfd fds[2] = {{fd, attendu, 0}, {e.reveil[0], POLLIN, 0}};
        if (poll(fds, e.reveil[0] >= 0 ? 2 : 1, 200) < 0) {
            if (errno == EINTR) continue;
            // Not a spin on a poll that keeps failing: the port is opened again later.
            fermeport(Cause::autre, std::strerror(errno), true);
            continue;
        }
        if (fds[1].revents & POLLIN) {
            char c[64];
            while (read(e.reveil[0], c, sizeof c) > 0) {
            }
        }
        if (fds[0].revents & POLLNVAL) {
            fd = -1; // no longer a descriptor: nothing to close
            fermeport(Cause::autre, std::strerror(EBADF), true);
            continue;
        }
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char octets[4096];
        const ssize_t n = read(fd, octets, sizeof octets);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) {
            // The port went away (an unplugged adapter, the other end of a pseudo-terminal
            // closed): its inputs fall silent and the port is reopened later.
            fermeport(n == 0 ? Cause::ferme : causede(errno),
                      n == 0 ? std::string() : std::strerror(errno), true);
            continue;
        }
        const auto maintenant = Horloge::now();
        decoupeur.ajoute(std::string_view(octets, static_cast<std::size_t>(n)),
                         [&](std::string_view ligne) {
                             const bool lue = serie::decoupeligne(ligne, champs);
                             // A blank line is no reading, and no fault either.
                             if (!lue && ligne.find_first_not_of(" \t\r") == ligne.npos) return;
                             std::lock_guard<std::mutex> verrou(e.m);
                             if (lue && serie::applique(e.voies, champs, maintenant)) {
                                 for (std::size_t i = 0; i < e.voies.size(); ++i)
                                     if (e.voies[i].quand == maintenant)
                                         e.valeurs.publie(i, e.voies[i].valeur, maintenant);
                                 e.lignes++;
                                 e.derniere = maintenant;
                             } else {
                                 e.rejetees++;
                             }
                             e.cv.notify_all();
                         });
        if (decoupeur.tropLongues != rejetees) {
            std::lock_guard<std::mutex> verrou(e.m);
            e.rejetees += decoupeur.tropLongues - rejetees;
            rejetees = decoupeur.tropLongues;
        }
    }
    fermeport(Cause::aucune, {}, false);
}

std::string nomsortie(const char* prefixe, int32_t voie, int n) {
    return voie >= 0 && voie < n ? prefixe + nombre(voie) : std::string();
}

// The state of the port in words: its first part is the reason when it does not work.
std::string etatport(const Etat& e) {
    const bool fr = e.fr;
    const std::string port = instrument::coupe(e.port, 256);
    const std::string p = "« " + port + " »";
    const std::string q = "\"" + port + "\"";
    if (e.enpanne) return e.panne.empty() ? tr(fr, "pilote en panne", "driver failed") : e.panne;
    if (e.ouvertures == 0) return tr(fr, "port série : ouverture en cours", "serial port: opening");
    const std::string vitesse = nombre(e.baud);
    if (e.ouvert) {
        std::string t = fr ? "port série " + port + " à " + vitesse + " bauds, ouvert"
                           : "serial port " + port + " at " + vitesse + " baud, open";
        const auto depuis = Horloge::now() - std::max(e.ouverture, e.derniere);
        if (depuis > silence)
            t += fr ? " ; rien n'a répondu depuis " +
                          nombre(std::chrono::duration_cast<std::chrono::seconds>(depuis).count()) +
                          " s"
                    : "; nothing answered for " +
                          nombre(std::chrono::duration_cast<std::chrono::seconds>(depuis).count()) +
                          " s";
        return t;
    }
    std::string pourquoi;
    switch (e.cause) {
    case Cause::aucunport:
        return tr(fr, "port série fermé : aucun port trouvé (ni /dev/ttyACM* ni /dev/ttyUSB*)",
                  "serial port closed: none found (no /dev/ttyACM* nor /dev/ttyUSB*)");
    case Cause::vitesse:
        return fr ? "port série fermé : vitesse " + vitesse + " bauds non prise en charge"
                  : "serial port closed: " + vitesse + " baud is not supported";
    case Cause::absent:
        pourquoi = fr ? "le port " + p + " n'existe pas (carte débranchée ?)"
                      : "the port " + q + " does not exist (board unplugged?)";
        break;
    case Cause::permission:
        pourquoi = fr ? "permission refusée sur " + p +
                            " : ajoutez-vous au groupe dialout (sudo usermod -aG dialout $USER) "
                            "puis rouvrez votre session"
                      : "permission denied on " + q +
                            ": join the dialout group (sudo usermod -aG dialout $USER), then log "
                            "in again";
        break;
    case Cause::occupe:
        pourquoi = fr ? "le port " + p + " est occupé par un autre programme"
                      : "the port " + q + " is busy: another program holds it";
        break;
    case Cause::ferme:
        pourquoi = fr ? "le port " + p + " s'est fermé" : "the port " + q + " closed";
        break;
    case Cause::autre:
    case Cause::aucune:
        pourquoi = p + " : " + e.raison;
        break;
    }
    return (fr ? "port série fermé : " : "serial port closed: ") + pourquoi;
}

} // namespace

// ---- Entry points (the shared ones call these: entrees.h) ---------------------------------

namespace instrument {

const char* titre() {
    Etat& e = lance();
    std::lock_guard<std::mutex> verrou(e.m);
    return repond(e, "serie");
}

const char* detail() {
    Etat& e = lance();
    std::unique_lock<std::mutex> verrou(e.m);
    // Just loaded: the thread's first opening of the port, which never waits for the port
    // itself (it opens without blocking), is let through so that the detail describes it.
    if (e.ouvertures == 0)
        e.cv.wait_for(verrou, 100ms, [&] { return e.ouvertures > 0 || e.enpanne || e.arret; });
    std::vector<std::string> parties{etatport(e)};
    // While the port is open, why each channel without a value has none.
    if (e.ouvert) {
        const auto maintenant = Horloge::now();
        for (std::size_t i = 0; i < e.voies.size(); ++i)
            if (std::string c =
                    instrument::causevoie(e.fr, e.voies[i].nom, e.valeurs, static_cast<int32_t>(i),
                                          maintenant, e.voies[i].faute);
                !c.empty())
                parties.push_back(std::move(c));
    }
    parties.push_back(e.fr ? nombre(e.lignes) + " lignes lues, " + nombre(e.rejetees) + " rejetées"
                           : nombre(e.lignes) + " lines read, " + nombre(e.rejetees) + " rejected");
    if (e.sortiesratees)
        parties.push_back(nombre(e.sortiesratees) + tr(e.fr, " sorties refusées par le port",
                                                       " outputs refused by the port"));
    return repond(e, instrument::joint(parties));
}

// Reopens the port (the configuration is read again) and answers the channel names found.
const char* calibration(const char* argument) {
    (void)argument;
    Etat& e = lance();
    std::unique_lock<std::mutex> verrou(e.m);
    const int ouvertures = e.ouvertures;
    const long lignes = e.lignes;
    e.reouvre = true;
    verrou.unlock();
    e.reveille();
    verrou.lock();
    e.cv.wait_for(verrou, attentevoies, [&] {
        return e.enpanne || (e.ouvertures > ouvertures && (e.lignes > lignes || !e.ouvert));
    });
    std::vector<std::string> noms;
    for (const serie::Voie& v : e.voies)
        noms.push_back(v.nom);
    if (noms.empty())
        noms.push_back(e.ouvert ? tr(e.fr, "aucune voie lue", "no channel read") : etatport(e));
    return repond(e, instrument::joint(noms));
}

} // namespace instrument

namespace {

// An output entry point's work within a barrier.
template <class F, class R> R sortie(F&& f, R enpanne) noexcept {
    return instrument::abri(std::forward<F>(f), enpanne);
}

// Hands an output to the thread: `note` sets it (atomics, no lock) and answers its bit; the
// thread is woken only when no output was already waiting for it (a wake-up is a system call, and
// the woken thread may take the caller's processor).
template <class F> void confie(F&& note) {
    Etat& e = lance();
    if (e.nouvelles.fetch_or(note(e)) == 0) e.reveilleport();
}

} // namespace

extern "C" {

// ---- Analog outputs "SA0" to "SA3" ----------------------------------------------------------

double PILOTE_STD sad(int32_t voie, double valeur) {
    return sortie(
        [&] {
            if (voie >= 0 && voie < nombresa)
                confie([&](Etat& e) {
                    e.sa[voie] = valeur;
                    return 1u << voie;
                });
            return valeur;
        },
        valeur);
}
PILOTE_VARIANTES2(sad, double, int32_t, double)

int32_t PILOTE_STD sa(int32_t voie, int32_t valeur) {
    sad(voie, valeur);
    return valeur;
}
PILOTE_VARIANTES2(sa, int32_t, int32_t, int32_t)

double PILOTE_STD sadouble(double voie, double valeur) {
    return sad(voiede(voie), valeur);
}
PILOTE_VARIANTES2(sadouble, double, double, double)

double PILOTE_STD rsad(int32_t voie) {
    return sortie(
        [&] {
            Etat& e = lance();
            return voie >= 0 && voie < nombresa ? e.sa[voie].load() : 0.0;
        },
        0.0);
}
PILOTE_VARIANTES1(rsad, double, int32_t)

int32_t PILOTE_STD rsa(int32_t voie) {
    return static_cast<int32_t>(std::lround(std::fmax(-2e9, std::fmin(2e9, rsad(voie)))));
}
PILOTE_VARIANTES1(rsa, int32_t, int32_t)

double PILOTE_STD rsadouble(double voie) {
    return rsad(voiede(voie));
}
PILOTE_VARIANTES1(rsadouble, double, double)

const char* PILOTE_STD nsad(int32_t voie) {
    return instrument::abritexte(
        [&] {
            Etat& e = lance();
            std::lock_guard<std::mutex> verrou(e.m);
            return repond(e, nomsortie("SA", voie, nombresa));
        },
        "");
}
PILOTE_VARIANTES1(nsad, const char*, int32_t)

const char* PILOTE_STD nsa(int32_t voie) {
    return nsad(voie);
}
PILOTE_VARIANTES1(nsa, const char*, int32_t)

const char* PILOTE_STD nsadouble(double voie) {
    return nsad(voiede(voie));
}
PILOTE_VARIANTES1(nsadouble, const char*, double)

// ---- Binary outputs "SB0" to "SB7" ----------------------------------------------------------

int32_t PILOTE_STD sb(int32_t voie, int32_t etat) {
    return sortie(
        [&] {
            if (voie < 0 || voie >= nombresb) return 0;
            confie([&](Etat& e) {
                e.sb[voie] = etat != 0;
                return 1u << (nombresa + voie);
            });
            return etat != 0 ? 1 : 0;
        },
        0);
}
int32_t PILOTE_C csb(int32_t voie, int32_t etat) {
    return sb(voie, etat);
}
int32_t PILOTE_STD stdsb(int32_t voie, int32_t etat) {
    return sb(voie, etat);
}

double PILOTE_STD sbdouble(double voie, double etat) {
    return sb(voiede(voie), etat != 0 && !std::isnan(etat));
}
PILOTE_VARIANTES2(sbdouble, double, double, double)

int32_t PILOTE_STD rsb(int32_t voie) {
    return sortie(
        [&] {
            Etat& e = lance();
            return voie >= 0 && voie < nombresb ? e.sb[voie].load() : 0;
        },
        0);
}
PILOTE_VARIANTES1(rsb, int32_t, int32_t)

double PILOTE_STD rsbdouble(double voie) {
    return rsb(voiede(voie));
}
PILOTE_VARIANTES1(rsbdouble, double, double)

const char* PILOTE_STD nsb(int32_t voie) {
    return instrument::abritexte(
        [&] {
            Etat& e = lance();
            std::lock_guard<std::mutex> verrou(e.m);
            return repond(e, nomsortie("SB", voie, nombresb));
        },
        "");
}
PILOTE_VARIANTES1(nsb, const char*, int32_t)

const char* PILOTE_STD nsbdouble(double voie) {
    return nsb(voiede(voie));
}
PILOTE_VARIANTES1(nsbdouble, const char*, double)

} // extern "C"
