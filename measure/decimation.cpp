/*
 * Thins out the points of a drawn line in two ways. The envelope keeps a lowest and highest value
 * per block and walks a range column by column, taking those summaries for the inside of long
 * columns. prepare must run before colonnes: it keeps the caller's pointers, and colonnes reads
 * the arrays through them again. The path decimator is a stream of two stages: what the column
 * stage keeps feeds the row stage, and what that keeps reaches the output. Each stage holds one
 * open run, so the end of the path has to be flushed.
 */
#include "decimation.h"

#include <algorithm>
#include <cmath>
#include <limits>

bool Enveloppe::prepare(const double* c, const double* v, std::size_t p, std::size_t nombre) {
    const auto point = [&](std::size_t i) { return Pointtrace{c[i * p], v[i * p]}; };
    // NaN counts as equal to NaN here. With a plain == a series that starts or ends with a NaN
    // would never pass for an append and would be summed from its start each time.
    const auto pareil = [](Pointtrace a, Pointtrace b) {
        return (a.x == b.x || (std::isnan(a.x) && std::isnan(b.x))) &&
               (a.y == b.y || (std::isnan(a.y) && std::isnan(b.y)));
    };
    // The same points and more appended: only the last block and the new ones are summed.
    const bool ajout = c == cles && v == valeurs && p == pas && nombre >= n && n > 0 &&
                       pareil(point(0), premier) && pareil(point(n - 1), dernier);
    cles = c;
    valeurs = v;
    pas = p;
    const std::size_t depuis = ajout ? n : 0;
    n = nombre;
    if (n > 0) {
        premier = point(0);
        dernier = point(n - 1);
    }
    construit(depuis);
    return blocstrous == 0;
}

void Enveloppe::construit(std::size_t depuis) {
    const std::size_t blocs = (n + bloc - 1) / bloc;
    // The block that was only partly filled is summed again. Growing from 100 to 130 points starts
    // at 100 / 64 = block 1 and adds block 2; block 0 is kept.
    const std::size_t premierbloc = depuis / bloc;
    // Takes the old flags out of the count before they are overwritten or cut off by the resize,
    // as the loop below adds the new ones.
    for (std::size_t b = premierbloc; b < trous.size(); ++b)
        blocstrous -= static_cast<std::size_t>(trous[b]);
    bas.resize(blocs);
    haut.resize(blocs);
    trous.resize(blocs);
    for (std::size_t b = premierbloc; b < blocs; ++b) {
        double mini = std::numeric_limits<double>::infinity(), maxi = -mini;
        bool trou = false;
        const std::size_t fin = std::min(n, (b + 1) * bloc);
        for (std::size_t i = b * bloc; i < fin; ++i) {
            const double y = valeurs[i * pas];
            trou |= std::isnan(y) || std::isnan(cles[i * pas]);
            // The order of the arguments matters: a NaN y compares false, so the running extreme
            // is returned and only the flag records the gap.
            mini = std::min(mini, y);
            maxi = std::max(maxi, y);
        }
        bas[b] = mini;
        haut[b] = maxi;
        trous[b] = trou;
        blocstrous += trou;
    }
}

void Enveloppe::colonnes(std::size_t debut, std::size_t fin, double x0, double parpixel,
                         std::vector<Pointtrace>& sortie) const {
    fin = std::min(fin, n);
    const auto cle = [&](std::size_t i) { return cles[i * pas]; };
    const auto valeur = [&](std::size_t i) { return valeurs[i * pas]; };
    std::size_t i = debut;
    while (i < fin) {
        const double colonne = std::floor((cle(i) - x0) * parpixel);
        // With x0 = 0 and parpixel = 2, an x of 1.2 falls in column 2, whose limit is 3 / 2 = 1.5.
        const double borne = x0 + (colonne + 1) / parpixel;
        // The first point at or past the next column: galloping from i, then bisection.
        std::size_t pasrecherche = 1, bas_ = i, haut_ = i + 1;
        // haut_ tries i + 1, i + 3, i + 7 and so on, capped at fin, so the reads grow with the
        // logarithm of the column's points.
        while (haut_ < fin && cle(haut_) < borne) {
            bas_ = haut_;
            pasrecherche *= 2;
            haut_ = std::min(fin, haut_ + pasrecherche);
        }
        while (bas_ + 1 < haut_) { // cle(bas_) < borne, cle(haut_) >= borne or haut_ == fin
            const std::size_t milieu = bas_ + (haut_ - bas_) / 2;
            if (cle(milieu) < borne)
                bas_ = milieu;
            else
                haut_ = milieu;
        }
        const std::size_t j = std::max(haut_, i + 1); // a point that rounds into no column
        const Pointtrace premier{cle(i), valeur(i)};
        sortie.push_back(premier);
        if (j - i > 1) {
            double mini = std::numeric_limits<double>::infinity(), maxi = -mini;
            std::size_t k = i + 1;
            const auto scanne = [&](std::size_t jusqua) {
                for (; k < jusqua; ++k) {
                    mini = std::min(mini, valeur(k));
                    maxi = std::max(maxi, valeur(k));
                }
            };
            // The first and last points are left out of the scan. For i = 10 and j = 300, points
            // 11 to 63 and 256 to 298 are read one by one, and blocks 1 to 3 come from their
            // summaries.
            const std::size_t alignedebut = (k + bloc - 1) / bloc * bloc;
            const std::size_t alignefin = (j - 1) / bloc * bloc;
            if (alignedebut < alignefin) { // whole blocks between: their summaries
                scanne(alignedebut);
                for (std::size_t b = alignedebut / bloc; b < alignefin / bloc; ++b) {
                    mini = std::min(mini, bas[b]);
                    maxi = std::max(maxi, haut[b]);
                }
                k = alignefin;
            }
            scanne(j - 1);
            const Pointtrace der{cle(j - 1), valeur(j - 1)};
            // Two points have nothing between them and go out as they are. From three on, a column
            // gives four points.
            if (j - i > 2) {
                sortie.push_back({premier.x, std::min(mini, std::min(premier.y, der.y))});
                sortie.push_back({premier.x, std::max(maxi, std::max(premier.y, der.y))});
            }
            sortie.push_back(der);
        }
        i = j;
    }
}

template <int axe> void Decimeurchemin::emet(Pointtrace p) {
    if constexpr (axe == 0)
        etape<1>(p);
    else
        sortie.push_back(p);
}

template <int axe> void Decimeurchemin::vide() {
    Course& c = courses[axe];
    if (!c.ouverte) return;
    c.ouverte = false;
    // Emitting from the column stage changes only the row stage's run, so c stays valid down to
    // the last point.
    emet<axe>(c.premier);
    if (c.nombre == 1) return;
    // The extremes in the order they came; those that are the first or last point already go.
    const bool basseul = c.ibas != 0 && c.ibas != c.nombre - 1;
    const bool hautseul = c.ihaut != 0 && c.ihaut != c.nombre - 1;
    // With 5 points, the lowest at rank 3 and the highest at rank 1, the output is first, highest,
    // lowest, last.
    if (c.ibas <= c.ihaut) {
        if (basseul) emet<axe>(c.bas);
        if (hautseul && c.ihaut != c.ibas) emet<axe>(c.haut);
    } else {
        if (hautseul) emet<axe>(c.haut);
        if (basseul) emet<axe>(c.bas);
    }
    emet<axe>(c.dernier);
}

template <int axe> void Decimeurchemin::etape(Pointtrace p) {
    Course& c = courses[axe];
    const double le = axe == 0 ? p.x : p.y;    // the coordinate that makes the run
    const double autre = axe == 0 ? p.y : p.x; // the one whose extremes are kept
    // The common case first: a finite point in the run's pixel (a comparison with a value that
    // is not a number is false, and an infinite one is beyond the largest double).
    if (c.ouverte && le >= c.bord0 && le < c.bord1 &&
        std::abs(autre) <= std::numeric_limits<double>::max()) {
        c.dernier = p;
        // Strict comparisons keep the earliest of equal extremes; a flat run leaves both ranks at
        // 0 and goes out as its first and last points.
        if (autre < c.autrebas) {
            c.autrebas = autre;
            c.bas = p;
            c.ibas = c.nombre;
        }
        if (autre > c.autrehaut) {
            c.autrehaut = autre;
            c.haut = p;
            c.ihaut = c.nombre;
        }
        ++c.nombre;
        return;
    }
    vide<axe>();
    // The run was closed just above, so the gap follows its points. In the column stage it passes
    // on to the row stage, which closes its own run in the same way.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return emet<axe>(p); // a gap in the line
    c.ouverte = true;
    c.bord0 = std::floor(le);
    c.bord1 = c.bord0 + 1;
    c.autrebas = c.autrehaut = autre;
    c.premier = c.dernier = c.bas = c.haut = p;
    c.ibas = c.ihaut = 0;
    c.nombre = 1;
}

void Decimeurchemin::ajoute(Pointtrace p) {
    etape<0>(p);
}

void Decimeurchemin::termine() {
    // The column stage goes first because its flush still feeds points to the row stage; in the
    // other order those would stay in an open row run.
    vide<0>();
    vide<1>();
}

std::vector<Pointtrace> decimechemin(const std::vector<Pointtrace>& points) {
    std::vector<Pointtrace> sortie;
    Decimeurchemin d(sortie);
    for (const Pointtrace& p : points)
        d.ajoute(p);
    d.termine();
    return sortie;
}
