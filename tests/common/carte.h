// A board on a pseudo-terminal pair: the test writes on the master end as a board would print
// its readings, and reads what the driver wrote back; the driver opens the other end by its path.
#pragma once

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>

namespace essai {

class Carte {
public:
    Carte() {
        termios brut{};
        cfmakeraw(&brut);
        char nom[256];
        int esclave = -1;
        if (::openpty(&maitre_, &esclave, nom, &brut, nullptr) != 0) return;
        port_ = nom;
        ::close(esclave);
        ::fcntl(maitre_, F_SETFL, ::fcntl(maitre_, F_GETFL) | O_NONBLOCK);
    }
    ~Carte() { ferme(); }
    Carte(const Carte&) = delete;
    Carte& operator=(const Carte&) = delete;

    // The path the driver opens; empty when no pair could be made.
    const std::string& port() const { return port_; }
    int maitre() const { return maitre_; }

    // Writes `texte` whole; answers whether it was.
    bool ecris(std::string_view texte) const {
        return maitre_ >= 0 &&
               ::write(maitre_, texte.data(), texte.size()) == static_cast<ssize_t>(texte.size());
    }

    // Bytes written by the board that wait in the port for the driver to read, -1 when unknown.
    int enattente() const {
        const int fd = ::open(port_.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return -1;
        int n = -1;
        if (::ioctl(fd, FIONREAD, &n) != 0) n = -1;
        ::close(fd);
        return n;
    }

    // What the driver wrote to the board so far, once it holds `fin` (or after `delai`).
    std::string lis(std::string_view fin,
                    std::chrono::milliseconds delai = std::chrono::milliseconds(500)) {
        const auto limite = std::chrono::steady_clock::now() + delai;
        for (;;) {
            char t[256];
            for (ssize_t n; maitre_ >= 0 && (n = ::read(maitre_, t, sizeof t)) > 0;)
                recu_.append(t, static_cast<std::size_t>(n));
            if (recu_.find(fin) != std::string::npos || std::chrono::steady_clock::now() > limite)
                return recu_;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Closes the board's end: the driver reads the end of the port.
    void ferme() {
        if (maitre_ >= 0) ::close(maitre_);
        maitre_ = -1;
    }

private:
    int maitre_ = -1;
    std::string port_;
    std::string recu_;
};

} // namespace essai
