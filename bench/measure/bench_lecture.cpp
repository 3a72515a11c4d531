// The data-file reader alone (file to table, no window) against the floor it is held to: a
// minimal reader that maps the file and parses each field with fast_float, knowing the file's
// shape beforehand, into the same table.
#include "fichiers.h"

#include "donnees.h"
#include "tableau.h"

#include <benchmark/benchmark.h>
#include <fast_float/fast_float.h>

#include <memory>
#include <stdexcept>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using bench::fichier;
using bench::Forme;

void Lecteur(benchmark::State& etat) {
    const std::string chemin = fichier(static_cast<Forme>(etat.range(0)));
    for (auto _ : etat) {
        auto tableau = std::make_unique<Tableau>();
        const Lecteurdonnees lecteur = lisdonnees(chemin, *tableau);
        benchmark::DoNotOptimize(lecteur.bilan().rangs);
        etat.PauseTiming(); // freeing the table is no part of the reading
        tableau.reset();
        etat.ResumeTiming();
    }
    etat.SetBytesProcessed(etat.iterations() *
                           static_cast<long>(std::filesystem::file_size(chemin)));
}
// 0: ',' and CR LF; 1: ';' and decimal commas; 5: CR alone; 6: LF alone (the same rows as 0).
BENCHMARK(Lecteur)->Arg(0)->Arg(1)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);

// The floor: no title line, four fields a row, one known separator and decimal mark, a line end
// of one or two characters.
void Plancher(benchmark::State& etat) {
    const Forme forme = static_cast<Forme>(etat.range(0));
    const std::string chemin = fichier(forme);
    const char separateur = forme == Forme::pointvirgule ? ';' : ',';
    const fast_float::parse_options options{fast_float::chars_format::general,
                                            forme == Forme::pointvirgule ? ',' : '.'};
    for (auto _ : etat) {
        auto tableau = std::make_unique<Tableau>();
        const int fd = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat etatfichier {};
        ::fstat(fd, &etatfichier);
        const auto taille = static_cast<std::size_t>(etatfichier.st_size);
        void* carte = ::mmap(nullptr, taille, PROT_READ, MAP_PRIVATE, fd, 0);
        ::madvise(carte, taille, MADV_SEQUENTIAL);
        const char* p = static_cast<const char*>(carte);
        const char* const fin = p + taille;
        Serie* series[] = {&tableau->clsp, &tableau->clsa, &tableau->clss};
        while (p < fin) {
            double v[4];
            for (int k = 0; k < 4; ++k) {
                const auto r = fast_float::from_chars_advanced(p, fin, v[k], options);
                if (r.ec != std::errc() || r.ptr == fin || (k < 3 && *r.ptr != separateur))
                    throw std::runtime_error("unreadable row");
                p = r.ptr + 1; // the separator, or the CR
            }
            if (p < fin && *p == '\n') ++p;
            for (int k = 0; k < 3; ++k)
                series[k]->ajoute(v[0], v[k + 1]);
        }
        ::munmap(carte, taille);
        ::close(fd);
        benchmark::DoNotOptimize(tableau->clss.taille());
        etat.PauseTiming();
        tableau.reset();
        etat.ResumeTiming();
    }
    etat.SetBytesProcessed(etat.iterations() *
                           static_cast<long>(std::filesystem::file_size(chemin)));
}
BENCHMARK(Plancher)->Arg(0)->Arg(1)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
