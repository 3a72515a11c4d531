/*
 * Reads whole files into memory, replaces them through a temporary file and a rename, and appends
 * to them, all with direct POSIX calls. Failures leave through echec, which throws the text that
 * messagesysteme builds from an errno value. Reading and writing both retry calls interrupted by a
 * signal. No state is kept between calls.
 */
#include "ufichiers.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Takes the error number as an argument because cleanup calls such as close and unlink may change
// errno before the throw.
[[noreturn]] void echec(const std::string& quoi, const std::string& chemin, int numero) {
    throw std::runtime_error(messagesysteme(quoi, chemin, numero));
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
    // The limit of 40 jumps ends the walk when links form a loop.
    for (int sauts = 0; sauts < 40 && std::filesystem::is_symlink(p, erreur); ++sauts) {
        const std::filesystem::path lien = std::filesystem::read_symlink(p, erreur);
        if (erreur) break;
        // A relative link is resolved from the folder holding it: /a/b naming c/d gives /a/c/d.
        p = lien.is_absolute() ? lien : p.parent_path() / lien;
    }
    return p.string();
}

} // namespace

std::string messagesysteme(const std::string& quoi, const std::string& chemin, int numero) {
    return quoi + " \"" + chemin + "\": " + std::strerror(numero);
}

std::string lisfichier(const std::string& chemin) {
    const int fd = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) echec("Cannot open file", chemin, errno);
    struct stat etat {};
    // Opening a folder read-only succeeds, so it has to be recognised here.
    if (::fstat(fd, &etat) == 0 && S_ISDIR(etat.st_mode)) {
        ::close(fd);
        echec("Cannot read file", chemin, EISDIR);
    }
    // Read through a buffer and append: sizing the text first would have it zero-filled, which
    // costs more than the copy from a buffer that stays in the cache.
    std::string contenu;
    // The size is only a hint for the allocation. The loop reads until end of file, so a file that
    // grows or reports size 0 is still read whole.
    if (S_ISREG(etat.st_mode) && etat.st_size > 0)
        contenu.reserve(static_cast<std::size_t>(etat.st_size));
    constexpr std::size_t taille = std::size_t{256} << 10;
    const std::unique_ptr<char[]> tampon(new char[taille]);
    for (;;) {
        const ssize_t n = ::read(fd, tampon.get(), taille);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int numero = errno;
            ::close(fd);
            echec("Cannot read file", chemin, numero);
        }
        contenu.append(tampon.get(), static_cast<std::size_t>(n));
    }
    ::close(fd);
    return contenu;
}

void ecrisfichier(const std::string& chemin, std::string_view contenu) {
    const std::string vrai = cible(chemin);
    struct stat etat {};
    // A link to a missing file counts as not existing, so the file it names gets created.
    const bool existe = ::stat(vrai.c_str(), &etat) == 0;
    if (existe && S_ISDIR(etat.st_mode)) echec("Cannot write file", chemin, EISDIR);
    // A rename needs write permission on the folder, not on the file. Without this test a
    // read-only file would be replaced.
    if (existe && ::access(vrai.c_str(), W_OK) != 0) echec("Cannot write file", chemin, errno);

    const std::filesystem::path p(vrai);
    // The temporary file shares the target's folder because rename cannot cross file systems. For
    // "notes.txt" the template is "./.notes.txt.XXXXXX".
    const std::string dossier = p.has_parent_path() ? p.parent_path().string() : ".";
    std::string modele = dossier + "/." + p.filename().string() + ".XXXXXX";
    const int fd = ::mkstemp(modele.data());
    if (fd < 0) echec("Cannot write file", chemin, errno);

    mode_t mode = 0;
    if (existe) {
        // Keeps the permission bits and drops the file type: 0100644 becomes 0644.
        mode = etat.st_mode & 07777;
    } else {
        // umask can be read only by setting it, hence the second call that restores it. With a
        // mask of 022 a new file gets 0644.
        const mode_t masque = ::umask(0);
        ::umask(masque);
        mode = 0666 & ~masque;
    }
    // mkstemp creates the file for its owner only, so the mode is set explicitly. The fsync comes
    // before the rename so that the new name never refers to data not yet flushed.
    if (!ecristout(fd, contenu) || ::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) {
        const int numero = errno;
        ::close(fd);
        ::unlink(modele.c_str());
        echec("Cannot write file", chemin, numero);
    }
    if (::close(fd) != 0 || ::rename(modele.c_str(), vrai.c_str()) != 0) {
        const int numero = errno;
        ::unlink(modele.c_str());
        echec("Cannot write file", chemin, numero);
    }
}

void ajoutefichier(const std::string& chemin, std::string_view contenu) {
    const int fd = ::open(chemin.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) echec("Cannot open file", chemin, errno);
    struct stat etat {};
    // The size is taken before writing, as the length to return to on failure. Only regular files
    // can be cut back this way.
    const bool taillesue = ::fstat(fd, &etat) == 0 && S_ISREG(etat.st_mode);
    if (!ecristout(fd, contenu)) {
        const int numero = errno;
        // A write cut short (a full disk, a size limit) takes back what it wrote, so that the
        // file keeps whole lines only.
        if (taillesue && ::ftruncate(fd, etat.st_size) != 0) {
        }
        ::close(fd);
        echec("Cannot write file", chemin, numero);
    }
    if (::close(fd) != 0) echec("Cannot write file", chemin, errno);
}
