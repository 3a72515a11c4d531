// Any bytes as a run's journal: the reader never crashes, gives only ticks with a finite time,
// and what it read, written again as a journal, reads back the same, whole.
#include "journalcourse.h"
#include "lecturejournal.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

bool memes(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* octets, std::size_t taille) {
    const std::string_view contenu(reinterpret_cast<const char*>(octets), taille);
    const Journallu lu = lisjournal(contenu, "fuzz.journal");
    std::string texte = texteentete(lu.entete);
    for (const Tickjournal& t : lu.ticks) {
        if (!std::isfinite(t.t)) std::abort();
        Mesure m;
        m.t = t.t;
        m.avecP = m.avecA = m.avecS = true;
        m.vP = t.vP;
        m.vA = t.vA;
        m.vS = t.vS;
        ajoutelignejournal(texte, lu.entete, m);
    }
    const Journallu relu = lisjournal(texte, "fuzz.journal");
    if (relu.faute || texteentete(relu.entete) != texteentete(lu.entete) ||
        relu.ticks.size() != lu.ticks.size())
        std::abort();
    for (std::size_t i = 0; i < lu.ticks.size(); ++i) {
        const Tickjournal &a = lu.ticks[i], &b = relu.ticks[i];
        // A column the header does not have reads as no point, both times.
        if (!memes(a.t, b.t) || !memes(lu.entete.avecP ? a.vP : NAN, b.vP) ||
            !memes(lu.entete.avecA ? a.vA : NAN, b.vA) ||
            !memes(lu.entete.avecS ? a.vS : NAN, b.vS))
            std::abort();
    }
    // Tables and export texts of what was read.
    Tableau tableau;
    remplistableau(lu, tableau);
    Entetes e = entetesjournal(lu);
    (void)texteexport(tableau, optionsjournal(lu, ',', '.', Formetitres::fichier), e);
    return 0;
}
