// Any bytes as a message a subscriber receives: the first line is the topic, the rest the
// payload. The reader never throws; what it answers holds within the limits, and a point it
// read, written again, reads back to the same values.
#include "adresse.h"
#include "charge.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    const std::string_view tout(reinterpret_cast<const char*>(donnees), taille);
    const std::size_t fin = tout.find('\n');
    const std::string_view sujet =
        fin == std::string_view::npos ? "tavrilog/b/live" : tout.substr(0, fin);
    const std::string_view charge = fin == std::string_view::npos ? tout : tout.substr(fin + 1);
    Comptesreception comptes;
    const auto m = lischarge(sujet, charge, comptes);
    if (!m) {
        if (comptes.total() != 1) std::abort();
        return 0;
    }
    if (comptes.total() != 0 || m->voies.size() > voiesrecuesmax || !nompostevalable(m->poste))
        std::abort();
    for (const Voierecue& v : m->voies)
        if (!texteimprimable(v.voie) || !texteimprimable(v.expression) ||
            !texteimprimable(v.faute) || v.voie.size() > texterecumax)
            std::abort();
    if (m->genre == Genremessage::point || m->genre == Genremessage::live) {
        std::vector<Appareilpublie> appareils;
        std::vector<Valeurpubliee> valeurs;
        for (const Voierecue& v : m->voies) {
            appareils.push_back({v.appareil, v.voie, v.expression});
            valeurs.push_back({v.valeur, v.faute});
        }
        const std::string ecrit = chargepoint(m->t, appareils, valeurs);
        const auto relu = lischarge("tavrilog/b/live", ecrit, comptes);
        // Written with 15 significant digits: a number read back is the one written, rounded.
        if (!relu || relu->voies.size() != m->voies.size()) std::abort();
        for (std::size_t i = 0; i < m->voies.size(); ++i) {
            const double a = m->voies[i].valeur, b = relu->voies[i].valeur;
            if (std::isfinite(a) != !std::isnan(b)) std::abort();
            if (std::isfinite(a) && std::fabs(a - b) > std::fabs(a) * 1e-14) std::abort();
        }
    }
    return 0;
}
