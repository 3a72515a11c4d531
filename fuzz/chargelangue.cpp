// Any bytes as a language file: the keys stay the keys, and every text is either built in or
// taken from one line of the file. The bytes go to the reader without a file.
#include "ulangue.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

std::size_t longueurtotale() {
    std::size_t total = 0;
    for (const std::string_view cle : cleslangue())
        total += tl(cle).size();
    return total;
}

std::size_t integres;
std::size_t nbcles;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    reinitialiselangue();
    integres = longueurtotale();
    nbcles = cleslangue().size();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* octets, std::size_t taille) {
    reinitialiselangue();
    try {
        appliquelangue(std::string_view(reinterpret_cast<const char*>(octets), taille));
    } catch (const std::runtime_error&) {
    }
    if (cleslangue().size() != nbcles || longueurtotale() > integres + taille) std::abort();
    return 0;
}
