// The character classes every reader of the core shares: ASCII digits, the blanks between
// fields and around numbers, and the trimming of them. Plain bytes: a UTF-8 letter is neither.
#pragma once

#include <string_view>

inline constexpr bool chiffre(char c) {
    return c >= '0' && c <= '9';
}

// A blank of a settings or a data line: a space or a tab.
inline constexpr bool blanc(char c) {
    return c == ' ' || c == '\t';
}

// A blank or a control character (a CR left at a line's end, a stray NUL): what the readers of
// data files ignore around a field.
inline constexpr bool blancoucontrole(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// The text without the blanks (spaces and tabs) at its start and its end.
inline constexpr std::string_view sansblancs(std::string_view t) {
    while (!t.empty() && blanc(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && blanc(t.back()))
        t.remove_suffix(1);
    return t;
}

// The text without the blanks and control characters at its start and its end.
inline constexpr std::string_view sanscontroles(std::string_view t) {
    while (!t.empty() && blancoucontrole(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && blancoucontrole(t.back()))
        t.remove_suffix(1);
    return t;
}
