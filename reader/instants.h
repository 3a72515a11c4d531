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
// The order of a slash date's day and month ("01/02/2024"): one decision for a whole file.
// `lun` takes either, for finding where a date ends and whether a field is one at all.
enum class Ordredates { jour, mois, lun };

// Reads a date-time at the start of `texte`: ISO 8601 ("2026-12-16", "2026-12-16 10:00",
// "2026-12-16T10:00:00.250", followed or not by "Z", "+01:00", "+0100" or "+01"), year first
// with '/' ("2026/12/16 10:00:00"), day first with '/' or '.' ("16/12/2026",
// "16.12.2026 10:00", "16/12/2026 10:00:00,5"), or a time of day alone ("12:00:59.123",
// "12:00"). Fractions of a second are read as one number, correctly rounded. Answers how many
// bytes it took (0 when `texte` does not start with one).
// With `ordre`, a slash date after a day-first or two-digit start is read day first, month first
// or either way (day first when both read); dotted dates are day first whatever the order.
std::size_t litinstant(std::string_view texte, Instant& instant,
                       Ordredates ordre = Ordredates::jour);

// Whether a whole field (blanks and control characters around it ignored) is a date-time.
bool champinstant(std::string_view champ, Instant& instant, Ordredates ordre = Ordredates::lun);

// What a field's slash date ("a/b/yyyy" first) proves of the file's order: `mois` when b is
// above 12, `jour` when a is, `lun` when it proves nothing or is no such date.
Ordredates preuveordre(std::string_view champ);

// Whether a field starts as a slash date written day and month first in some order
// ("1/2/2024", "16/12/2026 10:00"): one whose order a file must decide.
bool datebarre(std::string_view champ);
