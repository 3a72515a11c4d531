// The text-rewriting evaluator kept as the yardstick of `calcule`: same results, same faults, same
// texts; -777 for unequal bracket counts, without the diagnostic line.
#pragma once

#include <string_view>

namespace reference {

double calcule(std::string_view expression);

} // namespace reference
