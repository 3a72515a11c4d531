// An error that a user reads, as the core raises it: a message code (a language key) and the
// texts that fill its %1, %2... The windows and the companion word it in the interface's language
// (`texteerreur`, lang/ulangue.h). Its what() keeps the English wording, for logs and for a
// caller that does not word it.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class Erreurmessage : public std::runtime_error {
public:
    Erreurmessage(std::string code, std::vector<std::string> arguments, const std::string& anglais)
        : std::runtime_error(anglais), code_(std::move(code)), arguments_(std::move(arguments)) {}

    const std::string& code() const { return code_; }
    const std::vector<std::string>& arguments() const { return arguments_; }

private:
    std::string code_;
    std::vector<std::string> arguments_;
};
