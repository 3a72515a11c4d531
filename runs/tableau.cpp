#include "tableau.h"

#include "nombres.h"
#include "ufichiers.h"

#include <algorithm>
#include <cstdint>

#include <sys/mman.h>

void Serie::ajoute(double x, double y) {
    if (source) {
        // Points shown from elsewhere become the series' own before it grows.
        const std::unique_ptr<const Sourcepoints> s = std::move(source);
        // source is null from here on, so the calls below append to blocs instead of entering this
        // branch again. n is 0 since montre, so the first copied point also restarts the bounds.
        const std::size_t m = s->taille();
        for (std::size_t i = 0; i < m; ++i) {
            const Point p = s->point(i);
            ajoute(p.x, p.y);
        }
    }
    // At n = 4096 the offset is 0 and block 1 does not exist yet, so it is added; earlier blocks
    // stay where they are.
    if ((n & (taillebloc - 1)) == 0 && (n >> bitsbloc) == blocs.size())
        blocs.push_back(std::make_unique_for_overwrite<Point[]>(taillebloc));
    bornes.ajoute(x, y, n == 0);
    blocs[n >> bitsbloc][n & (taillebloc - 1)] = Point{x, y};
    ++n;
}

void Serie::efface() {
    blocs.clear();
    n = 0;
    bornes = Bornes{};
    rangs.efface();
    source.reset();
}

void Serie::montre(std::unique_ptr<const Sourcepoints> s, const Bornes& b, Rangs r) {
    // Comes first, since it would wipe the source, bounds and rows set below.
    efface();
    source = std::move(s);
    bornes = b;
    rangs = std::move(r);
}

void grandespages(void* debut, std::size_t octets) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t page = std::uintptr_t{2} << 20;
    const auto d = reinterpret_cast<std::uintptr_t>(debut);
    // The start is rounded up and the end down, so memory outside the range is not touched: 4 MiB
    // starting at address 3 MiB gives 4 to 6 MiB. A range without a whole page gives b <= a and no
    // call.
    const std::uintptr_t a = (d + page - 1) & ~(page - 1);
    const std::uintptr_t b = (d + octets) & ~(page - 1);
    if (b > a) ::madvise(reinterpret_cast<void*>(a), b - a, MADV_HUGEPAGE); // advice only
#else
    (void)debut;
    (void)octets;
#endif
}

namespace {

void ajouteligne(std::string& s) {
    s += "\r\n";
}

void ajoutetitres(std::string& s, const Optionsexport& o, const Entetes& e) {
    const char sep = o.separateur;
    if (o.titres == Formetitres::pressepapier) {
        s += e.fenetre;
        ajouteligne(s);
        s += "t(s) ";
        s += sep;
        s += e.nomvoieP;
        if (o.avecA) (s += sep) += e.nomvoieA;
        if (o.avecS) (s += sep) += e.nomvoieS;
        ajouteligne(s);
    } else if (o.titres == Formetitres::fichier) {
        s += e.titrepilote;
        s += "||t(s) ";
        s += sep;
        s += e.axegauche;
        if (o.avecA) (s += sep) += e.axedroit;
        if (o.avecS) {
            (s += sep) += e.nomvoieS;
            if (e.avecfonctionS) (s += "||") += e.chfonctionS;
        }
        (s += sep) += e.fenetre;
        ajouteligne(s);
    }
}

} // namespace

namespace {

// The row of the next point of `serie` from `j` on that belongs to a row, `j` moved onto it;
// `Rangs::aucun` past the last.
std::size_t prochainrang(const Serie& serie, std::size_t& j) {
    while (j < serie.taille()) {
        const std::size_t r = serie.rang(j);
        if (r != Rangs::aucun) return r;
        ++j;
    }
    return Rangs::aucun;
}

// Appends the table's rows to `s`, calling `apresrang()` after each row. Each series' rows rise
// with its points; a row is written for each point of P, or, for a file's rows, for every row
// that one of the exported series has a point in, its time taken from the first of them.
template <class F>
void ajouterangs(std::string& s, const Tableau& t, const Optionsexport& o, F&& apresrang) {
    const char sep = o.separateur;
    const Serie* series[3] = {&t.clsp, o.avecA ? &t.clsa : nullptr, o.avecS ? &t.clss : nullptr};
    std::size_t suivant[3] = {0, 0, 0}; // each series' next point
    for (;;) {
        std::size_t rangs[3] = {Rangs::aucun, Rangs::aucun, Rangs::aucun};
        for (std::size_t k = 0; k < 3; ++k)
            if (series[k]) rangs[k] = prochainrang(*series[k], suivant[k]);
        const std::size_t r = o.rangsfichier ? std::min({rangs[0], rangs[1], rangs[2]}) : rangs[0];
        if (r == Rangs::aucun) break;
        // Along P's points, a point of A or S in a row P has no point in is not written.
        for (std::size_t k = 1; k < 3; ++k)
            while (rangs[k] < r) {
                ++suivant[k];
                rangs[k] = prochainrang(*series[k], suivant[k]);
            }
        const std::size_t debut = s.size();
        const std::size_t k0 = rangs[0] == r ? 0 : rangs[1] == r ? 1 : 2;
        ajoutetextevaleur(s, (*series[k0])[suivant[k0]].x);
        // Missing values become empty fields; empty fields at the end of the row are left out.
        std::size_t vides = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            if (!series[k]) continue;
            if (rangs[k] != r) {
                ++vides;
                continue;
            }
            s.append(vides + 1, sep);
            vides = 0;
            ajoutetextevaleur(s, (*series[k])[suivant[k]++].y);
        }
        if (o.decimale != '.')
            for (std::size_t j = debut; j < s.size(); ++j)
                if (s[j] == '.') s[j] = o.decimale;
        ajouteligne(s);
        apresrang();
    }
}

} // namespace

bool arangs(const Tableau& t, const Optionsexport& o) {
    std::size_t j[3] = {0, 0, 0};
    return prochainrang(t.clsp, j[0]) != Rangs::aucun ||
           (o.rangsfichier && ((o.avecA && prochainrang(t.clsa, j[1]) != Rangs::aucun) ||
                               (o.avecS && prochainrang(t.clss, j[2]) != Rangs::aucun)));
}

void construittableau(std::string& s, const Tableau& t, const Optionsexport& o, const Entetes& e) {
    if (!arangs(t, o)) return;
    ajoutetitres(s, o, e);
    // About 20 bytes per number: one allocation for the whole table in the usual case.
    const std::size_t n =
        std::max({t.clsp.taille(), o.avecA ? t.clsa.taille() : 0, o.avecS ? t.clss.taille() : 0});
    s.reserve(s.size() + n * (2 + o.avecA + o.avecS) * 20);
    ajouterangs(s, t, o, [] {});
}

void exportparmorceaux(const Tableau& t, const Optionsexport& o, const Entetes& e,
                       const std::function<void(std::string_view)>& morceau, std::size_t taille) {
    if (!arangs(t, o)) return;
    std::string s;
    // A row is far shorter than this margin: the piece never grows past its reserve.
    s.reserve(taille + 4096);
    ajoutetitres(s, o, e);
    ajouterangs(s, t, o, [&] {
        if (s.size() < taille) return;
        morceau(s);
        s.clear();
    });
    if (!s.empty()) morceau(s);
}

std::string texteexport(const Tableau& t, const Optionsexport& o, const Entetes& e) {
    std::string s;
    construittableau(s, t, o, e);
    return s;
}

bool ecrisexport(const std::string& chemin, const Tableau& t, const Optionsexport& o,
                 const Entetes& e) {
    if (!arangs(t, o)) return false;
    Ecrituresure fichier(chemin);
    exportparmorceaux(t, o, e, [&](std::string_view morceau) { fichier.ecris(morceau); });
    fichier.ecris("\r\n");
    fichier.termine();
    return true;
}

Entetes entetesdepart() {
    Entetes e;
    e.fenetre = titresdepart::fenetre;
    e.axegauche = titresdepart::gauche;
    e.axedroit = titresdepart::droit;
    return e;
}

void colonnesimport(const Tableau& t, const std::string& titreA, const std::string& titreS,
                    Optionsexport& o, Entetes& e) {
    o.avecA = !t.clsa.vide();
    o.avecS = !t.clss.vide();
    o.rangsfichier = true;
    e.nomvoieA = titreA;
    e.axedroit = titreA;
    e.nomvoieS = titreS;
    e.avecfonctionS = false;
}
