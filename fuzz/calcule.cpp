// Any bytes as an expression: calcule answers a finite number or throws one of its faults.
#include "ucalcul.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fixediagnosticcalcul([](std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* octets, std::size_t taille) {
    const std::string_view expression(reinterpret_cast<const char*>(octets), taille);
    try {
        const double r = calcule(expression);
        if (!std::isfinite(r)) std::abort();
    } catch (const std::domain_error&) {
    } catch (const std::overflow_error&) {
    } catch (const std::length_error&) {
    }
    return 0;
}
