// Any bytes as an expression: calcule and the text-rewriting evaluator it replaced give the same
// double, bit for bit, or the same fault with the same text.
#include "reference/ucalcul_ref.h"
#include "ucalcul.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <typeinfo>

namespace {

struct Sortie {
    bool faute = false;
    std::string nature;
    std::uint64_t bits = 0;
};

template <typename Evaluateur> Sortie evalue(Evaluateur evaluateur, std::string_view texte) {
    Sortie sortie;
    try {
        const double v = evaluateur(texte);
        sortie.bits = std::isnan(v) ? 0x7ff8000000000000u : std::bit_cast<std::uint64_t>(v);
    } catch (const std::exception& e) {
        sortie.faute = true;
        sortie.nature = std::string(typeid(e).name()) + ": " + e.what();
    }
    return sortie;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fixediagnosticcalcul([](std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* octets, std::size_t taille) {
    const std::string_view expression(reinterpret_cast<const char*>(octets), taille);
    const Sortie attendu = evalue(reference::calcule, expression);
    const Sortie obtenu = evalue(calcule, expression);
    if (attendu.faute != obtenu.faute || attendu.nature != obtenu.nature ||
        attendu.bits != obtenu.bits)
        std::abort();
    return 0;
}
