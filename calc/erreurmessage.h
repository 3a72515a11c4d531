// An error that a user reads, as the core raises it: a message code (a language key) and the
// texts that fill its %1, %2... The windows and the companion word it in the interface's language
// (`texteerreur`, lang/ulangue.h). The error keeps its standard type (a std::domain_error of the
// evaluator stays one) and its what() keeps the English wording, for logs and for a caller that
// does not word it.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class Messagecode {
public:
    Messagecode(std::string code, std::vector<std::string> arguments)
        : code_(std::move(code)), arguments_(std::move(arguments)) {}
    virtual ~Messagecode() = default;

    const std::string& code() const { return code_; }
    const std::vector<std::string>& arguments() const { return arguments_; }

private:
    std::string code_;
    std::vector<std::string> arguments_;
};

template <class Exception> class Erreurcodee : public Exception, public Messagecode {
public:
    Erreurcodee(std::string code, std::vector<std::string> arguments, const std::string& anglais)
        : Exception(anglais), Messagecode(std::move(code), std::move(arguments)) {}
};

using Erreurmessage = Erreurcodee<std::runtime_error>;
