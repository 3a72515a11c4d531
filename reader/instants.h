// Dates and times in a data file's time column, read to seconds since 1970.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// A date and time read from a data file: whole seconds since 1970-01-01 00:00 (UTC when the text
// gives an offset or "Z", the time as written otherwise) and the fraction of a second.
struct Instant {
    std::int64_t secondes = 0;
    double fraction = 0;
    bool heure = false; // a time of day alone: seconds since midnight of an unknown day
};
// Reads a date-time at the start of `texte`: ISO 8601 ("2026-12-16", "2026-12-16 10:00",
// "2026-12-16T10:00:00.250", followed or not by "Z", "+01:00", "+0100" or "+01"), year first
// with '/' ("2026/12/16 10:00:00"), day first with '/' or '.' ("16/12/2026",
// "16.12.2026 10:00", "16/12/2026 10:00:00,5"), or a time of day alone ("12:00:59.123",
// "12:00"). Fractions of a second are read as one number, correctly rounded. Answers how many
// bytes it took (0 when `texte` does not start with one).
std::size_t litinstant(std::string_view texte, Instant& instant);

// Whether a whole field (blanks and control characters around it ignored) is a date-time.
bool champinstant(std::string_view champ, Instant& instant);

// Whether a field is a month-first date ("12/16/2026": the second number above 12), which is
// not read: slash dates are day first.
bool moispremier(std::string_view champ);
