// The desktop's language, read from the environment as gettext reads it, and the language file
// that ships for it. The built-in texts are French: French, C and POSIX (and nothing set) ask for
// no file at all.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Reads one environment variable; null when it is not set.
using Lisenvironnement = std::function<const char*(const char*)>;

// The languages asked for, most preferred first, as codes such as "en" or "de": the message
// locale is the first set of LC_ALL, LC_MESSAGES and LANG; when it is C or POSIX (or none is
// set) the answer is empty, otherwise LANGUAGE's list (colon-separated) when set, else that
// locale. The list stops at French, whose texts are built in.
std::vector<std::string> languesdemandees(const Lisenvironnement& lis);

// The shipped file "tavrilog_<code>.lng" of the first language asked for that has one in one of
// `dossiers` (tried in order); empty when French is asked for first or nothing ships.
std::string fichierlanguesysteme(const std::vector<std::string>& dossiers,
                                 const Lisenvironnement& lis);
// The same from the process' environment.
std::string fichierlanguesysteme(const std::vector<std::string>& dossiers);
