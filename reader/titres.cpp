/*
 * Decides whether a line of a data file holds titles, units or mere column numbers, and merges a
 * units line into the titles above it. The tests go from loose to strict: a letter that no plain
 * number would have, then no field that reads as a value, then fields made only of known unit
 * symbols. The strict test splits the line with the same separator as the looser one it calls, so
 * both judge the same fields. Unit recognition works downwards, from a field to its joined parts,
 * then to a prefix and a symbol.
 */
#include "titres.h"

#include "caracteres.h"
#include "champs.h"
#include "instants.h"
#include "valeurs.h"

// One letter from A to Z other than E, in either case, is enough. E is left out because numbers
// use it for exponents, as in "1.5e-3". Bytes outside ASCII do not count, and an ISO date with its
// 'T' does, so a true answer does not yet rule out data.
bool lignetitre(std::string_view ligne) {
    for (const char c : ligne) {
        const char m = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        if (m >= 'A' && m <= 'Z' && m != 'E') return true;
    }
    return false;
}

// Tells that a line has letters but no data, not that its words are units: "Time,Voltage" can pass
// here and is refused only by `champsunites`.
bool ligneunites(std::string_view l, char separateur) {
    if (!lignetitre(l)) return false;
    // A `separateur` of 0 means none was given, and one is then chosen from the line itself.
    const char sep = separateur ? separateur : aponctuation(l) ? ',' : ' ';
    bool unites = true;
    decoupe(l, sep, static_cast<std::size_t>(-1), false,
            [&](std::size_t i, std::string_view champ, bool) {
                Instant instant;
                // One value anywhere rules the line out. A date or time does so only in the first
                // column, which catches data rows whose only letter is the 'T' of their timestamp.
                if (valeurouabsence(champ) || (i == 0 && champinstant(champ, instant)))
                    unites = false;
            });
    return unites;
}

// Titles "Time,Voltage" with units "s,[V]" become "Time (s)" and "Voltage [V]".
std::vector<std::string> titresjoints(std::string_view lignetitres, std::string_view lignesunites,
                                      char separateur, std::size_t colonnes) {
    std::vector<std::string> t = champsdeligne(lignetitres, separateur);
    const std::vector<std::string> u = champsdeligne(lignesunites, separateur);
    // Only ever widens: titles beyond `colonnes` are kept, and columns without a title get an
    // empty one that can still receive a unit. Units past the last title are dropped by the loop.
    if (t.size() < colonnes) t.resize(colonnes);
    for (std::size_t i = 0; i < u.size() && i < t.size(); ++i) {
        const std::string_view unite = sanscontroles(u[i]);
        if (unite.empty()) continue;
        std::string_view titre = t[i];
        while (!titre.empty() && blanc(titre.back()))
            titre.remove_suffix(1);
        // Only the first character is looked at; a unit that opens with a bracket is joined as it
        // stands.
        const bool entoure = unite.front() == '(' || unite.front() == '[';
        // Copied before `t[i]` is replaced, since `titre` is a view into that string. An empty
        // title gives just "(s)", with no blank before it.
        std::string joint(titre);
        if (!joint.empty()) joint += ' ';
        if (!entoure) joint += '(';
        joint += unite;
        if (!entoure) joint += ')';
        t[i] = std::move(joint);
    }
    return t;
}

namespace {

// The match is exact, byte for byte and case included: "s" and "S" are separate entries.
bool symbole(std::string_view u) {
    // Some literals are cut in two, as in "\xB0" "C", because a hex escape takes in every hex
    // digit after it and would swallow the C or F. Keep the cut when adding such entries.
    static constexpr std::string_view symboles[] = {"V",
                                                    "A",
                                                    "W",
                                                    "s",
                                                    "Hz",
                                                    "\xCE\xA9",
                                                    "ohm",
                                                    "Ohm",
                                                    "\xC2\xB0"
                                                    "C",
                                                    "\xC2\xB0"
                                                    "F",
                                                    "\xC2\xB0",
                                                    "K",
                                                    "%",
                                                    "g",
                                                    "m",
                                                    "L",
                                                    "l",
                                                    "Pa",
                                                    "bar",
                                                    "N",
                                                    "J",
                                                    "C",
                                                    "F",
                                                    "H",
                                                    "S",
                                                    "T",
                                                    "lx",
                                                    "lux",
                                                    "cd",
                                                    "mol",
                                                    "rad",
                                                    "dB",
                                                    "dBm",
                                                    "ppm",
                                                    "min",
                                                    "h",
                                                    "deg",
                                                    "degC",
                                                    "VA",
                                                    "Wh",
                                                    "Ah",
                                                    "rpm",
                                                    "DC",
                                                    "AC",
                                                    "RMS",
                                                    "rms",
                                                    "B",
                                                    "bit",
                                                    "psi",
                                                    "atm",
                                                    "mmHg",
                                                    "u.a.",
                                                    "a.u.",
                                                    "sec",
                                                    "volt",
                                                    "volts",
                                                    "Volt",
                                                    "Volts",
                                                    "amp",
                                                    "amps",
                                                    "Ampere",
                                                    "ampere",
                                                    "Watt",
                                                    "watt",
                                                    "Hertz",
                                                    "Kelvin",
                                                    "Celsius",
                                                    "ohms",
                                                    "Pascal",
                                                    "Grad",
                                                    "counts",
                                                    "\xE2\x80\xB0",
                                                    "\xB0"
                                                    "C",
                                                    "\xB0"};
    for (const std::string_view s : symboles)
        if (u == s) return true;
    return false;
}

// One unit: a symbol, maybe after an SI prefix, maybe raised to a power.
bool unite(std::string_view u) {
    // Takes a written power off the end, so "s^-1" and "s2" both become "s".
    while (!u.empty() && (chiffre(u.back()) || u.back() == '^' || u.back() == '-'))
        u.remove_suffix(1);
    for (const std::string_view puissance : {"\xC2\xB2", "\xC2\xB3"})
        if (u.ends_with(puissance)) u.remove_suffix(puissance.size());
    // A part made only of digits, '^' or '-' has nothing left by now and is no unit.
    if (u.empty()) return false;
    // The whole text is tried before any prefix, so "min" or "Pa" is matched without being cut.
    if (symbole(u)) return true;
    static constexpr std::string_view prefixes[] = {
        "y", "z", "a", "f", "p", "n", "u",  "m",        "c",        "d",
        "h", "k", "M", "G", "T", "P", "da", "\xC2\xB5", "\xCE\xBC", "\xB5"};
    // Something must remain after the prefix, and only one prefix is taken. A prefix that fails
    // does not end the search: "dam" fails as "d" + "am", then passes as "da" + "m".
    for (const std::string_view p : prefixes)
        if (u.size() > p.size() && u.starts_with(p) && symbole(u.substr(p.size()))) return true;
    return false;
}

// Accepts a bare unit or one inside a matching pair of brackets: "(m/s)" is cut to "m/s", then "m"
// and "s" are checked. With an unmatched pair, as in "(V]", the brackets stay and the field is
// refused.
bool champunite(std::string_view champ) {
    std::string_view u = sanscontroles(champ);
    if (u.size() >= 2 &&
        ((u.front() == '(' && u.back() == ')') || (u.front() == '[' && u.back() == ']'))) {
        u = sanscontroles(u.substr(1, u.size() - 2));
    }
    // An empty field passes, so a column without a unit does not spoil a units line.
    if (u.empty()) return true;
    // Units joined by '/', '*', '.' or blanks (m/s, N.m, V DC), each one a unit.
    std::size_t debut = 0;
    // `i` goes one past the last character so that the final part is checked too.
    for (std::size_t i = 0; i <= u.size(); ++i) {
        if (i < u.size() && u[i] != '/' && u[i] != '*' && u[i] != ' ' && u[i] != '.') continue;
        const std::string_view partie = u.substr(debut, i - debut);
        // Empty parts come from neighbouring separators, as in "V / s", and are skipped. The test
        // on the whole of `u` saves symbols that contain a dot themselves: "u.a." would otherwise
        // fail on its part "u".
        if (!partie.empty() && !unite(partie) && !symbole(u)) return false;
        debut = i + 1;
    }
    return true;
}

} // namespace

bool champsunites(std::string_view l, char separateur) {
    // Also guarantees at least one letter, so a line of empty fields, each of which `champunite`
    // accepts, is not taken for units.
    if (!ligneunites(l, separateur)) return false;
    const char sep = separateur ? separateur : aponctuation(l) ? ',' : ' ';
    bool unites = true;
    decoupe(l, sep, static_cast<std::size_t>(-1), false,
            [&](std::size_t, std::string_view champ, bool) {
                if (!champunite(champ)) unites = false;
            });
    return unites;
}

// Recognises titles that merely number the columns after an empty first one: ",0,1,2" or ",1,2,3".
bool titresindex(std::string_view l) {
    if (l.empty() || !aponctuation(l)) return false;
    const char sep = separateurdonnees(l);
    // Both countings start as possible and each field can strike them out. In ",1,2" field 1 is
    // "1", not "0", so `zero` falls while `un` holds to the end.
    bool zero = true, un = true;
    const std::size_t n = decoupe(l, sep, static_cast<std::size_t>(-1), false,
                                  [&](std::size_t i, std::string_view champ, bool) {
                                      const std::string_view t = sanscontroles(champ);
                                      if (i == 0) {
                                          if (!t.empty()) zero = un = false;
                                          return;
                                      }
                                      // Compared as text, so "01" or "1.0" is not a column number.
                                      if (t != std::to_string(i - 1)) zero = false;
                                      if (t != std::to_string(i)) un = false;
                                  });
    // At least two fields are required, since an empty first field alone would leave both flags
    // true.
    return n >= 2 && (zero || un);
}
