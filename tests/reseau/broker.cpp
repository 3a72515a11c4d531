/*
 * Runs mosquitto as a child process and tells from its log when it is ready. The constructor tries
 * ports until a start succeeds; a restart goes through the same start with the port already
 * chosen. pid_ is positive only while a started broker has not been stopped through this class,
 * and both stopping and the destructor rely on that.
 */
#include "broker.h"

#include <csignal>
#include <fstream>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A port that nothing listens on now (the system's choice for port 0).
int portlibre() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t n = sizeof a;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0)
        port = ntohs(a.sin_port);
    // The port is free again from here until the broker binds it, so another process can take it
    // in between.
    close(s);
    return port;
}

} // namespace

Broker::Broker(std::string acces) : acces_(std::move(acces)) {
    for (int essai = 0; essai < 10 && pid_ < 0; ++essai) {
        port_ = portlibre();
        if (port_ > 0) lance();
    }
}

Broker::~Broker() {
    arrete();
}

bool Broker::lance() {
    std::filesystem::create_directories(dossier_.racine() / "donnees");
    // `acces_` is pasted between two settings, so it must end with a newline.
    std::string conf =
        "listener " + std::to_string(port_) + " 127.0.0.1\n" + acces_ +
        "persistence true\npersistence_location " + (dossier_.racine() / "donnees").string() +
        "/\nmax_queued_messages 0\nlog_dest file " + dossier_.chemin("broker.log") +
        "\nlog_type error\nlog_type warning\nlog_type notice\nlog_type information\n";
    // Run as root, mosquitto would switch to its own user, which cannot write this folder.
    if (geteuid() == 0) conf += "user root\n";
    dossier_.ecris("mosquitto.conf", conf);
    const std::string journal = dossier_.chemin("broker.log");
    const auto avant = [&] {
        std::ifstream f(journal, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    };
    // After a restart the log may still hold the earlier start's " running"; the search begins
    // past these bytes.
    const std::size_t deja = avant().size();
    const std::string config = dossier_.chemin("mosquitto.conf");
    const pid_t pid = fork();
    if (pid == 0) {
        const int nul = ::open("/dev/null", O_WRONLY);
        if (nul >= 0) {
            dup2(nul, 1);
            dup2(nul, 2);
        }
        execl(MOSQUITTO_BROKER, MOSQUITTO_BROKER, "-c", config.c_str(),
              static_cast<char*>(nullptr));
        // Reached only when execl fails; _exit leaves without running the exit handlers copied
        // from the test process.
        _exit(127);
    }
    if (pid < 0) return false;
    ++lancements_;
    // Running once its log says so after this start; a port taken meanwhile ends it instead.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < limite) {
        int statut = 0;
        // The child ended before it was ready; this call also reaps it, and pid_ stays -1 so the
        // constructor tries another port.
        if (waitpid(pid, &statut, WNOHANG) == pid) return false;
        if (avant().find(" running", deja) != std::string::npos) {
            pid_ = pid;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return false;
}

void Broker::arrete() {
    // Also keeps kill from being given -1, which would signal every process the user may signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int statut = 0;
    // Zero means the child still runs; after ten seconds SIGKILL ends it, and the blocking wait
    // reaps it.
    while (waitpid(pid_, &statut, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > limite) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &statut, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
}

bool Broker::redemarre() {
    arrete();
    return lance();
}
