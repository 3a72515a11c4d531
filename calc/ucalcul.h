// The expression evaluator and the substitution of the raw values into expression texts.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Evaluates an expression text. Answers -777 when the counts of '(' and ')' differ (and writes
// "Missing brackets" through the diagnostic hook). Arithmetic faults are thrown as standard
// exceptions: std::domain_error("Division by zero"),
// std::domain_error("Invalid floating point operation"),
// std::overflow_error("Floating point overflow"). Never answers a NaN or an infinity. A text
// nested more than 256 levels deep (brackets and function calls) throws
// std::length_error("Expression nested too deeply").
double calcule(std::string_view expression);

// Where the "Missing brackets" line goes: standard output until replaced. An empty function
// restores standard output.
void fixediagnosticcalcul(std::function<void(std::string_view)> sortie);

// Writes the raw values into an expression text: every "xp" (any letter case, standing as a
// whole identifier) becomes the value text of xp, then "xa" that of xa, then "xs" that of xs.
// A NaN or an infinity that must be written throws
// std::domain_error("The driver answered a value that is not a number"); one that no name of
// the text asks for is not looked at.
std::string substitue(std::string_view expression, double xp, double xa, double xs);
// The same, then every "xt" becomes the value text of xt (the variable analog output).
std::string substitue(std::string_view expression, double xp, double xa, double xs, double xt);
