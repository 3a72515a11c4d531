// The substitution of raw values into an expression, then its evaluation, as the live display
// and a measurement do. The first 32 bytes are the raw values xp, xa, xs, xt (any bit pattern: a
// driver may answer NaN or an infinity); the rest is the expression.
#include "ucalcul.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

// Whether `texte` still holds the variable "<a><b>" (any case) as a whole run of letters.
bool contient(std::string_view texte, char a, char b) {
    const auto lettre = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const auto minuscule = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i + 1 < texte.size(); ++i)
        if (minuscule(texte[i]) == a && minuscule(texte[i + 1]) == b &&
            (i == 0 || !lettre(texte[i - 1])) && (i + 2 == texte.size() || !lettre(texte[i + 2])))
            return true;
    return false;
}

void evalue(const std::string& texte) {
    try {
        const double r = calcule(texte);
        if (!std::isfinite(r)) std::abort();
    } catch (const std::domain_error&) {
    } catch (const std::overflow_error&) {
    } catch (const std::length_error&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fixediagnosticcalcul([](std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* octets, std::size_t taille) {
    double x[4] = {};
    const std::size_t tete = taille < sizeof x ? taille : sizeof x;
    std::memcpy(x, octets, tete);
    const std::string_view expression(reinterpret_cast<const char*>(octets) + tete, taille - tete);

    // A value that is not finite is refused (std::domain_error) when the expression uses it.
    // Otherwise no variable survives: a value text holds no letter but 'E' between digits.
    try {
        const std::string trois = substitue(expression, x[0], x[1], x[2]);
        if (contient(trois, 'x', 'p') || contient(trois, 'x', 'a') || contient(trois, 'x', 's'))
            std::abort();
        evalue(trois);
    } catch (const std::domain_error&) {
        if (std::isfinite(x[0]) && std::isfinite(x[1]) && std::isfinite(x[2])) std::abort();
    }
    try {
        const std::string quatre = substitue(expression, x[0], x[1], x[2], x[3]);
        if (contient(quatre, 'x', 'p') || contient(quatre, 'x', 'a') ||
            contient(quatre, 'x', 's') || contient(quatre, 'x', 't'))
            std::abort();
        evalue(quatre);
    } catch (const std::domain_error&) {
        if (std::isfinite(x[0]) && std::isfinite(x[1]) && std::isfinite(x[2]) &&
            std::isfinite(x[3]))
            std::abort();
    }
    return 0;
}
