/*
 * serialprobe: a driver library for boards and instruments that print their readings as text
 * lines on a serial port ("12.5,3" or "temp:21.5 hum:40"). Field i of a line is analog input i.
 * Outputs are written back as lines "SA<n>=<value>" and "SB<n>=<0|1>" for a board to act on.
 *
 * The port comes from SERIALPROBE_PORT and SERIALPROBE_BAUD, else serialprobe.conf (the working
 * folder first, then $XDG_CONFIG_HOME/tavrilog/), else the first /dev/ttyACM* or /dev/ttyUSB*.
 * A thread of the library reads the port; the entry points answer the latest values at once.
 * The thread is started by the first call and joined when the library is unloaded.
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
#include <termios.h>
#include <unistd.h>

namespace {

using instrument::nombre;
using instrument::repond;
using instrument::voiede;

using Horloge = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto attentevoies = 2s; // the first channel list waits this long for a first line
constexpr auto silence = 5s;      // a channel silent this long answers NaN
constexpr auto reessai = 2s;      // a port that cannot be opened is tried again this often
constexpr int nombresa = 4, nombresb = 8;

struct Etat : instrument::Base {
    Etat() {
        if (pipe2(reveil, O_CLOEXEC | O_NONBLOCK) != 0) reveil[0] = reveil[1] = -1;
    }
    ~Etat() override {
        for (int fd : reveil)
            if (fd >= 0) close(fd);
    }
    void reveille() override {
        if (reveil[1] >= 0) {
            const char c = 0;
            [[maybe_unused]] const ssize_t n = write(reveil[1], &c, 1);
        }
        cv.notify_all();
    }

    int reveil[2] = {-1, -1}; // a pipe that wakes the thread from poll
    bool reouvre = false;     // calibration asked to reopen the port
    int ouvertures = 0;       // attempts to open the port so far
    int lignes = 0;           // lines of numbers read so far
    Horloge::time_point debut = Horloge::now();
    int fd = -1; // the open port, written under the lock
    std::string port;
    long baud = 9600;
    std::string raison; // why the port is not open, empty when it is
    std::vector<serie::Voie> voies;
    double sa[nombresa] = {};
    int sb[nombresb] = {};
};

Etat* etat = nullptr;

void travail();

Etat& lance() {
    return instrument::lancefil(etat, travail);
}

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

// Opens the port raw, 8N1, without echo; answers the descriptor or -1 with the reason.
int ouvre(const std::string& port, long baud, std::string& raison) {
    if (port.empty()) {
        raison = "aucun port série trouvé (ni /dev/ttyACM* ni /dev/ttyUSB*)";
        return -1;
    }
    const speed_t code = vitesse(baud);
    if (!code) {
        raison = "vitesse " + nombre(baud) + " non prise en charge";
        return -1;
    }
    const int fd = open(port.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        raison = std::strerror(errno);
        return -1;
    }
    termios t{};
    if (tcgetattr(fd, &t) != 0) {
        raison = std::strerror(errno);
        close(fd);
        return -1;
    }
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS);
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, code);
    cfsetospeed(&t, code);
    if (tcsetattr(fd, TCSANOW, &t) != 0) {
        raison = std::strerror(errno);
        close(fd);
        return -1;
    }
    raison.clear();
    return fd;
}

// ---- The library's thread -----------------------------------------------------------------

void travail() {
    Etat& e = *etat;
    serie::Decoupeur decoupeur;
    std::vector<serie::Champ> champs;
    int fd = -1;
    for (;;) {
        {
            std::unique_lock<std::mutex> verrou(e.m);
            if (e.arret) break;
            if (e.reouvre && fd >= 0) {
                close(fd);
                e.fd = fd = -1;
            }
            e.reouvre = false;
        }
        if (fd < 0) {
            std::string port, raison;
            long baud;
            configuration(port, baud);
            fd = ouvre(port, baud, raison);
            decoupeur.vide();
            std::unique_lock<std::mutex> verrou(e.m);
            e.port = port;
            e.baud = baud;
            e.raison = raison;
            e.fd = fd;
            e.ouvertures++;
            e.cv.notify_all();
            if (fd < 0) {
                e.cv.wait_for(verrou, reessai, [&] { return e.arret || e.reouvre; });
                continue;
            }
        }
        pollfd fds[2] = {{fd, POLLIN, 0}, {e.reveil[0], POLLIN, 0}};
        if (poll(fds, e.reveil[0] >= 0 ? 2 : 1, 200) < 0 && errno != EINTR) continue;
        if (fds[1].revents & POLLIN) {
            char c[64];
            while (read(e.reveil[0], c, sizeof c) > 0) {
            }
        }
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char octets[4096];
        const ssize_t n = read(fd, octets, sizeof octets);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) {
            // The port went away (an unplugged adapter, the other end of a pseudo-terminal
            // closed): its channels fall silent and the port is reopened later.
            std::unique_lock<std::mutex> verrou(e.m);
            close(fd);
            e.fd = fd = -1;
            e.raison = n == 0 ? "le port s'est fermé" : std::strerror(errno);
            e.cv.wait_for(verrou, reessai, [&] { return e.arret || e.reouvre; });
            continue;
        }
        const auto maintenant = Horloge::now();
        decoupeur.ajoute(std::string_view(octets, static_cast<std::size_t>(n)),
                         [&](std::string_view ligne) {
                             if (!serie::decoupeligne(ligne, champs)) return;
                             std::lock_guard<std::mutex> verrou(e.m);
                             serie::applique(e.voies, champs, maintenant);
                             e.lignes++;
                             e.cv.notify_all();
                         });
    }
    if (fd >= 0) close(fd);
    std::lock_guard<std::mutex> verrou(e.m);
    e.fd = -1;
}

// Writes one output line to the port when it is open; the caller holds the lock.
void envoie(Etat& e, const std::string& ligne) {
    if (e.fd < 0) return;
    std::size_t ecrit = 0;
    for (int essais = 0; ecrit < ligne.size() && essais < 50; ++essais) {
        const ssize_t n = write(e.fd, ligne.data() + ecrit, ligne.size() - ecrit);
        if (n > 0) {
            ecrit += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{e.fd, POLLOUT, 0};
            poll(&p, 1, 10);
        } else if (n < 0 && errno != EINTR) {
            break;
        }
    }
}

// Waits (bounded) for the first line of numbers after the port opened; the caller holds the
// lock.
void attendvoies(Etat& e, std::unique_lock<std::mutex>& verrou) {
    e.cv.wait_until(verrou, e.debut + attentevoies,
                    [&] { return e.lignes > 0 || (e.ouvertures > 0 && e.fd < 0); });
}

std::string nomsortie(const char* prefixe, int32_t voie, int n) {
    return voie >= 0 && voie < n ? prefixe + nombre(voie) : std::string();
}

} // namespace

// ---- Entry points (the shared ones call these: entrees.h) ---------------------------------

namespace instrument {

const char* nomvoie(int32_t voie) {
    Etat& e = lance();
    std::unique_lock<std::mutex> verrou(e.m);
    if (e.voies.empty()) attendvoies(e, verrou);
    if (voie < 0 || static_cast<std::size_t>(voie) >= e.voies.size()) return repond(e, "");
    return repond(e, e.voies[voie].nom);
}

double valeur(int32_t voie) {
    Etat& e = lance();
    std::unique_lock<std::mutex> verrou(e.m);
    if (e.voies.empty()) attendvoies(e, verrou);
    if (voie < 0 || static_cast<std::size_t>(voie) >= e.voies.size() || e.fd < 0) return NAN;
    const serie::Voie& v = e.voies[voie];
    if (Horloge::now() - v.quand > silence) return NAN;
    return v.valeur;
}

const char* titre() {
    Etat& e = lance();
    std::lock_guard<std::mutex> verrou(e.m);
    return repond(e, "serie");
}

const char* detail() {
    Etat& e = lance();
    std::unique_lock<std::mutex> verrou(e.m);
    e.cv.wait_until(verrou, e.debut + attentevoies, [&] { return e.ouvertures > 0; });
    std::string d = "port série " + (e.port.empty() ? std::string("(aucun)") : e.port) + " à " +
                    nombre(e.baud) + " bauds, ";
    d += e.fd >= 0 ? "ouvert" : "fermé (" + e.raison + ")";
    return repond(e, d);
}

// Reopens the port (the configuration is read again) and answers the channel names found.
const char* calibration(const char* argument) {
    (void)argument;
    Etat& e = lance();
    std::unique_lock<std::mutex> verrou(e.m);
    const int ouvertures = e.ouvertures, lignes = e.lignes;
    e.reouvre = true;
    verrou.unlock();
    e.reveille();
    verrou.lock();
    e.cv.wait_for(verrou, attentevoies,
                  [&] { return e.ouvertures > ouvertures && (e.lignes > lignes || e.fd < 0); });
    std::string r;
    for (const serie::Voie& v : e.voies)
        r += (r.empty() ? "" : " ; ") + v.nom;
    if (r.empty()) r = e.fd >= 0 ? "aucune voie lue" : "port fermé (" + e.raison + ")";
    return repond(e, r);
}

} // namespace instrument

extern "C" {

// ---- Analog outputs "SA0" to "SA3" ----------------------------------------------------------

double PILOTE_STD sad(int32_t voie, double valeur) {
    Etat& e = lance();
    std::lock_guard<std::mutex> verrou(e.m);
    if (voie < 0 || voie >= nombresa) return valeur;
    e.sa[voie] = valeur;
    envoie(e, "SA" + nombre(voie) + "=" + instrument::textevaleur(valeur) + "\n");
    return valeur;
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
    Etat& e = lance();
    std::lock_guard<std::mutex> verrou(e.m);
    return voie >= 0 && voie < nombresa ? e.sa[voie] : 0;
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
    Etat& e = lance();
    std::lock_guard<std::mutex> verrou(e.m);
    return repond(e, nomsortie("SA", voie, nombresa));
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
    Etat& e = lance();
    std::lock_guard<std::mutex> verrou(e.m);
    if (voie < 0 || voie >= nombresb) return 0;
    e.sb[voie] = etat != 0;
    envoie(e, "SB" + nombre(voie) + "=" + (etat != 0 ? "1" : "0") + "\n");
    return e.sb[voie];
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
    Etat& e = lance();
    std::lock_guard<std::mutex> verrou(e.m);
    return voie >= 0 && voie < nombresb ? e.sb[voie] : 0;
}
PILOTE_VARIANTES1(rsb, int32_t, int32_t)

double PILOTE_STD rsbdouble(double voie) {
    return rsb(voiede(voie));
}
PILOTE_VARIANTES1(rsbdouble, double, double)

const char* PILOTE_STD nsb(int32_t voie) {
    Etat& e = lance();
    std::lock_guard<std::mutex> verrou(e.m);
    return repond(e, nomsortie("SB", voie, nombresb));
}
PILOTE_VARIANTES1(nsb, const char*, int32_t)

const char* PILOTE_STD nsbdouble(double voie) {
    return nsb(voiede(voie));
}
PILOTE_VARIANTES1(nsbdouble, const char*, double)

} // extern "C"
