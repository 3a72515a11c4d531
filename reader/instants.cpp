#include "instants.h"

#include "caracteres.h"

namespace {

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t jours(std::int64_t a, int m, int j) {
    a -= m <= 2;
    const std::int64_t ere = (a >= 0 ? a : a - 399) / 400;
    const std::int64_t an = a - ere * 400;
    const std::int64_t jourdelan = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + j - 1;
    const std::int64_t jourdere = an * 365 + an / 4 - an / 100 + jourdelan;
    return ere * 146097 + jourdere - 719468;
}

int joursdumois(int a, int m) {
    static constexpr int j[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && a % 4 == 0 && (a % 100 != 0 || a % 400 == 0) ? 29 : j[m - 1];
}

// Reads from `min` to `max` digits at `i`.
bool litchiffres(std::string_view t, std::size_t& i, int min, int max, int& valeur) {
    int n = 0;
    valeur = 0;
    while (n < max && i < t.size() && chiffre(t[i])) {
        valeur = valeur * 10 + (t[i++] - '0');
        ++n;
    }
    return n >= min;
}

} // namespace

std::size_t litinstant(std::string_view t, Instant& instant) {
    std::size_t i = 0;
    int a = 0, m = 0, j = 0;
    bool iso = false;
    if (litchiffres(t, i, 4, 4, a) && i < t.size() && t[i] == '-') {
        ++i;
        if (!litchiffres(t, i, 2, 2, m) || i >= t.size() || t[i] != '-') return 0;
        ++i;
        if (!litchiffres(t, i, 2, 2, j)) return 0;
        iso = true;
    } else {
        i = 0;
        if (!litchiffres(t, i, 1, 2, j) || i >= t.size() || t[i] != '/') return 0;
        ++i;
        if (!litchiffres(t, i, 1, 2, m) || i >= t.size() || t[i] != '/') return 0;
        ++i;
        if (!litchiffres(t, i, 4, 4, a)) return 0;
    }
    if (m < 1 || m > 12 || j < 1 || j > joursdumois(a, m)) return 0;
    if (i < t.size() && chiffre(t[i])) return 0;
    std::int64_t secondes = jours(a, m, j) * 86400;
    double fraction = 0;
    std::size_t fin = i;
    // The time, after a 'T' (ISO) or blanks.
    std::size_t k = i;
    if (k < t.size() && ((iso && t[k] == 'T') || t[k] == ' ')) {
        if (t[k] == 'T')
            ++k;
        else
            while (k < t.size() && t[k] == ' ')
                ++k;
        int h = 0, mi = 0, s = 0;
        if (litchiffres(t, k, 1, 2, h) && k < t.size() && t[k] == ':' &&
            litchiffres(t, ++k, 2, 2, mi) && h <= 23 && mi <= 59) {
            bool bon = true;
            if (k < t.size() && t[k] == ':') {
                bon = litchiffres(t, ++k, 2, 2, s) && s <= 60;
                if (bon && k + 1 < t.size() && (t[k] == '.' || t[k] == ',') && chiffre(t[k + 1])) {
                    ++k;
                    double poids = 0.1;
                    while (k < t.size() && chiffre(t[k])) {
                        fraction += (t[k++] - '0') * poids;
                        poids /= 10;
                    }
                }
            }
            if (bon && !(k < t.size() && chiffre(t[k]))) {
                secondes += h * 3600 + mi * 60 + s;
                fin = k;
                // The offset from UTC, written right after the time.
                if (iso && fin < t.size() && t[fin] == 'Z') {
                    ++fin;
                } else if (iso && fin < t.size() && (t[fin] == '+' || t[fin] == '-')) {
                    std::size_t o = fin + 1;
                    int oh = 0, om = 0;
                    if (litchiffres(t, o, 2, 2, oh) && oh <= 23) {
                        std::size_t apres = o;
                        if (apres < t.size() && t[apres] == ':') ++apres;
                        if (litchiffres(t, apres, 2, 2, om) && om <= 59)
                            o = apres;
                        else
                            om = 0;
                        if (!(o < t.size() && chiffre(t[o]))) {
                            const int decalage = oh * 3600 + om * 60;
                            secondes -= t[fin] == '+' ? decalage : -decalage;
                            fin = o;
                        }
                    }
                }
            }
        }
    }
    instant.secondes = secondes;
    instant.fraction = fraction;
    return fin;
}

bool champinstant(std::string_view champ, Instant& instant) {
    const std::string_view t = sanscontroles(champ);
    return !t.empty() && litinstant(t, instant) == t.size();
}
