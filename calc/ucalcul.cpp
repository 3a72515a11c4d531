#include "ucalcul.h"

#include <stdexcept>

// Placeholder until the evaluator lands.
double calcule(std::string_view) { throw std::logic_error("calcule: not built yet"); }
void fixediagnosticcalcul(std::function<void(std::string_view)>) {}
std::string substitue(std::string_view e, double, double, double) { return std::string(e); }
std::string substitue(std::string_view e, double, double, double, double) { return std::string(e); }
