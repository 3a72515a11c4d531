// The floor of an import, as its own process: maps a file of rows "t,a,b,c" (known shape, ',' and
// '.'), reads each number with fast_float into the same series as the program's table, and with
// an output path writes them back as CSV rows (shortest to_chars, '\n') in 1 MiB pieces.
// plancher_import FILE [OUT]
#include "tableau.h"

#include <fast_float/fast_float.h>

#include <charconv>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat etat {};
    if (fd < 0 || ::fstat(fd, &etat) != 0) return 1;
    const auto taille = static_cast<std::size_t>(etat.st_size);
    void* carte = ::mmap(nullptr, taille, PROT_READ, MAP_PRIVATE, fd, 0);
    if (carte == MAP_FAILED) return 1;
    ::madvise(carte, taille, MADV_SEQUENTIAL);
    const char* p = static_cast<const char*>(carte);
    const char* const fin = p + taille;
    Tableau t;
    Serie* series[] = {&t.clsp, &t.clsa, &t.clss};
    while (p < fin) {
        double v[4];
        for (int k = 0; k < 4; ++k) {
            const auto r = fast_float::from_chars(p, fin, v[k]);
            if (r.ec != std::errc() || r.ptr == fin) return 1;
            p = r.ptr + 1;
        }
        if (p < fin && *p == '\n') ++p;
        for (int k = 0; k < 3; ++k)
            series[k]->ajoute(v[0], v[k + 1]);
    }
    ::munmap(carte, taille);
    ::close(fd);
    if (argc < 3) return t.clsp.taille() > 0 ? 0 : 1;
    const int sortie = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (sortie < 0) return 1;
    std::string s;
    s.reserve((1u << 20) + 4096);
    char tampon[32];
    const auto ajoute = [&](double x) {
        s.append(tampon, std::to_chars(tampon, tampon + sizeof tampon, x).ptr);
    };
    for (std::size_t i = 0; i < t.clsp.taille(); ++i) {
        ajoute(t.clsp[i].x);
        for (const Serie* serie : series) {
            s += ',';
            ajoute((*serie)[i].y);
        }
        s += '\n';
        if (s.size() >= (1u << 20) || i + 1 == t.clsp.taille()) {
            if (::write(sortie, s.data(), s.size()) != static_cast<ssize_t>(s.size())) return 1;
            s.clear();
        }
    }
    return ::close(sortie) == 0 ? 0 : 1;
}
