/*
 * Turns the text of a time field into seconds, trying a date first and a time of day alone when no
 * date reads. Each reader starts where the one before stopped, so the end position tells how much
 * of the text was understood. The whole-field test strips the field, then compares that position
 * with its length. The slash-date tests look only at the shape and numbers of a date, without
 * converting it.
 */
#include "instants.h"

#include "caracteres.h"
#include "nombres.h"

#include <chrono>
#include <utility>

namespace {

// Reads from `min` to `max` digits at `i`.
bool litchiffres(std::string_view t, std::size_t& i, int min, int max, int& valeur) {
    // `i` moves past the digits read even when they are too few, so a caller trying another form
    // must reset it. Digits beyond `max` stay unread.
    int n = 0;
    valeur = 0;
    while (n < max && i < t.size() && chiffre(t[i])) {
        valeur = valeur * 10 + (t[i++] - '0');
        ++n;
    }
    return n >= min;
}

// A date at the start of `t`: year first with '-' (ISO) or '/', or day first with '/' or '.'.
// Answers where it ends (0: none), the days since 1970-01-01 and whether it is ISO.
std::size_t litdate(std::string_view t, std::int64_t& jours, bool& iso, Ordredates ordre) {
    std::size_t i = 0;
    int a = 0, m = 0, j = 0;
    iso = false;
    if (litchiffres(t, i, 4, 4, a) && i < t.size() && (t[i] == '-' || t[i] == '/')) {
        const char sep = t[i++];
        if (!litchiffres(t, i, 2, 2, m) || i >= t.size() || t[i] != sep) return 0;
        ++i;
        if (!litchiffres(t, i, 2, 2, j)) return 0;
        iso = sep == '-';
    } else {
        // The four-digit try has already moved `i`: on "16/12/2026" it stopped after "16".
        i = 0;
        if (!litchiffres(t, i, 1, 2, j) || i >= t.size() || (t[i] != '/' && t[i] != '.')) return 0;
        const char sep = t[i++];
        if (!litchiffres(t, i, 1, 2, m) || i >= t.size() || t[i] != sep) return 0;
        ++i;
        if (!litchiffres(t, i, 4, 4, a)) return 0;
        // With `lun`, "01/16/2024" reads j = 1, m = 16 and is swapped to 16 January; "01/02/2024"
        // stays 1 February. With `jour` nothing is swapped, so the first one fails the calendar
        // check below.
        if (sep == '/' && (ordre == Ordredates::mois || (ordre == Ordredates::lun && m > 12)))
            std::swap(j, m);
    }
    if (i < t.size() && chiffre(t[i])) return 0;
    using namespace std::chrono;
    const year_month_day date{year{a}, month{static_cast<unsigned>(m)},
                              day{static_cast<unsigned>(j)}};
    // Refuses a month or day of 0 and days the month lacks, such as 30 February. Dates before 1970
    // give negative days.
    if (!date.ok()) return 0;
    jours = sys_days(date).time_since_epoch().count();
    return i;
}

// A time of day at `k`: hh:mm, hh:mm:ss or hh:mm:ss.fff (or ",fff"). Answers where it ends
// (`k` itself when there is none), the whole seconds and the fraction.
std::size_t litheure(std::string_view t, std::size_t k, std::int64_t& secondes, double& fraction) {
    int h = 0, mi = 0, s = 0;
    const std::size_t debut = k;
    // `k` is a copy, so every failure can answer `debut` whatever was read. `++k` steps over the
    // colon before the minutes are read.
    if (!(litchiffres(t, k, 1, 2, h) && k < t.size() && t[k] == ':' &&
          litchiffres(t, ++k, 2, 2, mi) && h <= 23 && mi <= 59))
        return debut;
    fraction = 0;
    if (k < t.size() && t[k] == ':') {
        // Second 60 is let in for leap seconds: 23:59:60 gives 86400, the next day's midnight.
        if (!litchiffres(t, ++k, 2, 2, s) || s > 60) return debut;
        // The mark counts only with a digit after it; otherwise it is left unread for the caller.
        if (k + 1 < t.size() && (t[k] == '.' || t[k] == ',') && chiffre(t[k + 1])) {
            // The digits read as one number, correctly rounded.
            std::size_t f = k + 1;
            while (f < t.size() && chiffre(t[f]))
                ++f;
            double v = 0;
            if (litdecimal(t.data() + k, t.data() + f, t[k], v) != t.data() + f) return debut;
            fraction = v;
            k = f;
        }
    }
    if (k < t.size() && chiffre(t[k])) return debut;
    secondes = h * 3600 + mi * 60 + s;
    return k;
}

} // namespace

std::size_t litinstant(std::string_view t, Instant& instant, Ordredates ordre) {
    std::int64_t jours = 0;
    bool iso = false;
    const std::size_t i = litdate(t, jours, iso, ordre);
    if (i == 0) {
        // A time of day alone.
        std::int64_t s = 0;
        double fraction = 0;
        const std::size_t fin = litheure(t, 0, s, fraction);
        // `instant` is written only when something was read, so a 0 leaves it as it was.
        if (fin == 0) return 0;
        instant = Instant{s, fraction, true};
        return fin;
    }
    std::int64_t secondes = jours * 86400;
    double fraction = 0;
    // A date is enough by itself: if no time follows, the end stays here and the blanks after the
    // date are not taken.
    std::size_t fin = i;
    // The time, after a 'T' (ISO) or blanks.
    std::size_t k = i;
    if (k < t.size() && ((iso && t[k] == 'T') || t[k] == ' ')) {
        if (t[k] == 'T')
            ++k;
        else
            while (k < t.size() && t[k] == ' ')
                ++k;
        std::int64_t s = 0;
        const std::size_t apres = litheure(t, k, s, fraction);
        if (apres != k) {
            secondes += s;
            fin = apres;
            // The offset from UTC, written right after the time.
            if (iso && fin < t.size() && t[fin] == 'Z') {
                ++fin;
            } else if (iso && fin < t.size() && (t[fin] == '+' || t[fin] == '-')) {
                std::size_t o = fin + 1;
                int oh = 0, om = 0;
                if (litchiffres(t, o, 2, 2, oh) && oh <= 23) {
                    // Minutes are tried on a copy of the position, so a colon without two valid
                    // digits after it is not taken.
                    std::size_t suite = o;
                    if (suite < t.size() && t[suite] == ':') ++suite;
                    if (litchiffres(t, suite, 2, 2, om) && om <= 59)
                        o = suite;
                    else
                        om = 0;
                    // "+010" leaves a digit over, so the whole offset is left unread and the time
                    // is kept as written.
                    if (!(o < t.size() && chiffre(t[o]))) {
                        const int decalage = oh * 3600 + om * 60;
                        // 10:00+01:00 gives 36000 - 3600 = 32400, which is 09:00 UTC. The sign is
                        // read through `fin`, so this must come before `fin` moves.
                        secondes -= t[fin] == '+' ? decalage : -decalage;
                        fin = o;
                    }
                }
            }
        }
    }
    instant = Instant{secondes, fraction, false};
    return fin;
}

bool champinstant(std::string_view champ, Instant& instant, Ordredates ordre) {
    const std::string_view t = sanscontroles(champ);
    // The empty test is needed because 0 bytes read would equal a size of 0. `instant` may be
    // changed even when the answer is false, if only the start of the field reads.
    return !t.empty() && litinstant(t, instant, ordre) == t.size();
}

bool datebarre(std::string_view champ) {
    const std::string_view t = sanscontroles(champ);
    std::size_t i = 0;
    int a = 0, b = 0, c = 0;
    return litchiffres(t, i, 1, 2, a) && i < t.size() && t[i] == '/' &&
           litchiffres(t, ++i, 1, 2, b) && i < t.size() && t[i] == '/' &&
           litchiffres(t, ++i, 4, 4, c) && (i == t.size() || !chiffre(t[i]));
}

Ordredates preuveordre(std::string_view champ) {
    const std::string_view t = sanscontroles(champ);
    std::size_t i = 0;
    int a = 0, b = 0, c = 0;
    if (!(litchiffres(t, i, 1, 2, a) && i < t.size() && t[i] == '/' &&
          litchiffres(t, ++i, 1, 2, b) && i < t.size() && t[i] == '/' &&
          litchiffres(t, ++i, 4, 4, c) && a >= 1 && b >= 1 && a <= 31 && b <= 31))
        return Ordredates::lun;
    // "16/12/2026" proves day first and "12/16/2026" month first. When both numbers are above 12,
    // neither order works and nothing is proved.
    if (a > 12 && b <= 12) return Ordredates::jour;
    if (b > 12 && a <= 12) return Ordredates::mois;
    return Ordredates::lun;
}
