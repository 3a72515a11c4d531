#include "ufichiers.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void echec(Operation quoi, const std::string& chemin, int numero) {
    throw erreurfichier(quoi, chemin, numero);
}

// Writes all of `contenu`, going on after short writes and interruptions.
bool ecristout(int fd, std::string_view contenu) {
    while (!contenu.empty()) {
        const ssize_t n = ::write(fd, contenu.data(), contenu.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        contenu.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The file a write to `chemin` really replaces: a symbolic link is followed to what it names.
std::string cible(const std::string& chemin) {
    std::error_code erreur;
    std::filesystem::path p(chemin);
    for (int sauts = 0; sauts < 40 && std::filesystem::is_symlink(p, erreur); ++sauts) {
        const std::filesystem::path lien = std::filesystem::read_symlink(p, erreur);
        if (erreur) break;
        p = lien.is_absolute() ? lien : p.parent_path() / lien;
    }
    return p.string();
}

// Closes a descriptor when the scope ends, on every path out of a reader.
struct Descripteur {
    explicit Descripteur(int f) : fd(f) {}
    int fd;
    Descripteur(const Descripteur&) = delete;
    Descripteur& operator=(const Descripteur&) = delete;
    ~Descripteur() { ::close(fd); }
};

// "16 MiB" for a whole number of mebibytes, "<n> bytes" otherwise.
std::string textetaille(std::size_t octets) {
    const std::size_t mio = std::size_t{1} << 20;
    return octets % mio == 0 && octets > 0 ? std::to_string(octets / mio) + " MiB"
                                           : std::to_string(octets) + " bytes";
}

// A fresh temporary name in `dossier`: prefixetemporaire and six random characters.
std::string nomtemporaire(const std::string& dossier, const std::string& nom) {
    thread_local std::mt19937_64 alea{std::random_device{}()};
    const char* const lettres = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string temporaire = dossier + "/" + prefixetemporaire(nom);
    std::uint64_t v = alea();
    for (int i = 0; i < 6; ++i, v /= 62)
        temporaire += lettres[v % 62];
    return temporaire;
}

Erreurmessage pasordinaire(const std::string& chemin) {
    return Erreurmessage("fichier_ecrirepasordinaire", {chemin},
                         "Cannot write file \"" + chemin + "\": not a regular file");
}

} // namespace

std::string messagesysteme(const std::string& quoi, const std::string& chemin, int numero) {
    return quoi + " \"" + chemin + "\": " + std::strerror(numero);
}

Erreurmessage erreurfichier(Operation quoi, const std::string& chemin, int numero) {
    static constexpr const char* codes[] = {"fichier_ouvrir", "fichier_lire", "fichier_ecrire"};
    static constexpr const char* anglais[] = {"Cannot open file", "Cannot read file",
                                              "Cannot write file"};
    const auto i = static_cast<std::size_t>(quoi);
    return Erreurmessage(codes[i], {chemin, std::strerror(numero)},
                         messagesysteme(anglais[i], chemin, numero));
}

std::string lisfichier(const std::string& chemin, std::size_t taillemax) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer before anything could be
    // checked; on a regular file the flag changes nothing.
    const int fd = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) echec(Operation::ouvrir, chemin, errno);
    const Descripteur garde{fd};
    struct stat etat {};
    if (::fstat(fd, &etat) != 0) echec(Operation::lire, chemin, errno);
    if (S_ISDIR(etat.st_mode)) echec(Operation::lire, chemin, EISDIR);
    if (!S_ISREG(etat.st_mode))
        throw Erreurmessage("fichier_pasordinaire", {chemin},
                            "Cannot read file \"" + chemin + "\": not a regular file");
    const auto tropgrand = [&] {
        throw Erreurmessage("fichier_tropgros", {chemin, std::to_string(taillemax)},
                            "Cannot read file \"" + chemin + "\": larger than " +
                                textetaille(taillemax));
    };
    if (static_cast<std::uintmax_t>(etat.st_size) > taillemax) tropgrand();
    // Append from a buffer rather than size the text first: resizing would zero-fill fresh
    // memory as large as the file before the reads write over it.
    std::string contenu;
    contenu.reserve(static_cast<std::size_t>(etat.st_size));
    constexpr std::size_t taille = std::size_t{256} << 10;
    const std::unique_ptr<char[]> tampon(new char[taille]);
    for (;;) {
        const ssize_t n = ::read(fd, tampon.get(), taille);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            echec(Operation::lire, chemin, errno);
        }
        // A file that grows while it is read meets the same bound.
        if (static_cast<std::size_t>(n) > taillemax - contenu.size()) tropgrand();
        contenu.append(tampon.get(), static_cast<std::size_t>(n));
    }
    return contenu;
}

void ecrisfichier(const std::string& chemin, std::string_view contenu) {
    Ecrituresure fichier(chemin);
    fichier.ecris(contenu);
    fichier.termine();
}

Ecrituresure::Ecrituresure(const std::string& c) : chemin(c), vrai(cible(c)) {
    struct stat etat {};
    existe = ::stat(vrai.c_str(), &etat) == 0;
    if (existe && S_ISDIR(etat.st_mode)) echec(Operation::ecrire, chemin, EISDIR);
    if (existe && ::access(vrai.c_str(), W_OK) != 0) echec(Operation::ecrire, chemin, errno);
    mode = etat.st_mode & 07777;

    const std::filesystem::path p(vrai);
    dossier = p.has_parent_path() ? p.parent_path().string() : ".";
    // The kernel applies the umask to 0666 as it creates the file, close-on-exec from the start:
    // no other thread can see the process-wide umask changed, no child inherits the descriptor.
    for (int essai = 0; fd < 0 && essai < 100; ++essai) {
        temporaire = nomtemporaire(dossier, p.filename().string());
        fd = ::open(temporaire.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) echec(Operation::ecrire, chemin, errno);
    // Held while the file is written: a later write tells a live writer's file from a stale one.
    ::flock(fd, LOCK_EX | LOCK_NB);
}

Ecrituresure::~Ecrituresure() {
    if (fd < 0) return;
    ::close(fd);
    ::unlink(temporaire.c_str());
}

void Ecrituresure::abandonne(int numero) {
    ::close(fd);
    fd = -1;
    ::unlink(temporaire.c_str());
    echec(Operation::ecrire, chemin, numero);
}

void Ecrituresure::ecris(std::string_view morceau) {
    if (fd < 0) echec(Operation::ecrire, chemin, EBADF);
    if (!ecristout(fd, morceau)) abandonne(errno);
}

void Ecrituresure::termine() {
    if (fd < 0) echec(Operation::ecrire, chemin, EBADF);
    if ((existe && ::fchmod(fd, static_cast<mode_t>(mode)) != 0) || ::fsync(fd) != 0)
        abandonne(errno);
    // Renamed before the descriptor closes: the lock holds until the name is gone.
    if (::rename(temporaire.c_str(), vrai.c_str()) != 0) {
        const int numero = errno;
        ::unlink(temporaire.c_str());
        ::close(fd);
        fd = -1;
        echec(Operation::ecrire, chemin, numero);
    }
    const int f = fd;
    fd = -1;
    if (::close(f) != 0) echec(Operation::ecrire, chemin, errno);
    retiretemporaires(dossier, std::filesystem::path(vrai).filename().string());
}

std::string prefixetemporaire(const std::string& nom) {
    return "." + nom + ".tavri~";
}

void retiretemporaires(const std::string& dossier, const std::string& nom) {
    const std::string prefixe = prefixetemporaire(nom);
    std::error_code erreur;
    std::filesystem::directory_iterator i(dossier, erreur);
    if (erreur) return;
    for (const auto& entree : i) {
        const std::string n = entree.path().filename().string();
        if (n.size() != prefixe.size() + 6 || !n.starts_with(prefixe)) continue;
        const int fd = ::open(entree.path().c_str(),
                              O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
        if (fd < 0) continue;
        struct stat etat {};
        // A file whose lock can be taken has no writer left: a write that was killed.
        if (::fstat(fd, &etat) == 0 && S_ISREG(etat.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(entree.path().c_str());
        ::close(fd);
    }
}

void ajoutefichier(const std::string& chemin, std::string_view contenu) {
    // O_NONBLOCK: opening a FIFO would otherwise wait for a reader, and writing to it for room;
    // anything but a regular file is refused at once, before a byte is written.
    const int fd = ::open(chemin.c_str(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0 && errno == ENXIO) throw pasordinaire(chemin); // a FIFO without a reader
    if (fd < 0) echec(Operation::ouvrir, chemin, errno);
    struct stat etat {};
    if (::fstat(fd, &etat) != 0 || !S_ISREG(etat.st_mode)) {
        ::close(fd);
        throw pasordinaire(chemin);
    }
    if (!ecristout(fd, contenu)) {
        const int numero = errno;
        // A write cut short (a full disk, a size limit) takes back what it wrote, so that the
        // file keeps whole lines only.
        if (::ftruncate(fd, etat.st_size) != 0) {
            // Not even the cut worked: say so, the file now ends with part of a line.
            const int coupe = errno;
            ::close(fd);
            throw Erreurmessage("fichier_coupe",
                                {chemin, std::strerror(numero), std::strerror(coupe)},
                                messagesysteme("Cannot write file", chemin, numero) +
                                    "; cutting it back failed: " + std::strerror(coupe));
        }
        ::close(fd);
        echec(Operation::ecrire, chemin, numero);
    }
    if (::close(fd) != 0) echec(Operation::ecrire, chemin, errno);
}
