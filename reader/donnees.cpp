#include "donnees.h"

#include "nombres.h"
#include "ufichiers.h"
#include "uvariables.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <sys/stat.h>

char separateurdonnees(std::string_view ligne) {
    if (ligne.find('\t') != std::string_view::npos) return '\t';
    if (ligne.find(';') != std::string_view::npos) return ';';
    return ',';
}

bool lignetitre(std::string_view ligne) {
    for (const char c : ligne) {
        const char m = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        if (m >= 'A' && m <= 'Z' && m != 'E') return true;
    }
    return false;
}

namespace {

// The quoted field of a message stays readable even when the field is a whole megabyte line.
constexpr std::size_t champmax = 80;

double nombre(std::string_view champ) {
    try {
        return lirereeldonnees(champ);
    } catch (const std::invalid_argument&) {
        if (champ.size() <= champmax) throw;
        std::string debut(champ.substr(0, champmax));
        for (char& c : debut)
            if (c == ',') c = '.';
        throw std::invalid_argument("\"" + debut + "...\" is an invalid float");
    }
}

bool blanc(char c) {
    return c == ' ' || c == '\t';
}

bool chiffre(char c) {
    return c >= '0' && c <= '9';
}

std::string_view sansblancs(std::string_view t) {
    while (!t.empty() && static_cast<unsigned char>(t.front()) <= ' ')
        t.remove_prefix(1);
    while (!t.empty() && static_cast<unsigned char>(t.back()) <= ' ')
        t.remove_suffix(1);
    return t;
}

// Whether a line holds one of the separators a file may choose from its lines.
bool aponctuation(std::string_view l) {
    for (const char c : l)
        if (c == '\t' || c == ';' || c == ',') return true;
    return false;
}

// A row whose fields are all empty: nothing but separators and blanks, as spreadsheets write
// after their data.
bool rangvide(std::string_view l) {
    for (const char c : l)
        if (static_cast<unsigned char>(c) > ' ' && c != ';' && c != ',') return false;
    return true;
}

// A field's text as the message shows it: cut when it is very long.
std::string cite(std::string_view champ) {
    if (champ.size() <= champmax) return std::string(champ);
    return std::string(champ.substr(0, champmax)) + "...";
}

// Whether a whole field (blanks around it ignored) is a date-time.
bool champinstant(std::string_view champ, Instant& instant) {
    const std::string_view t = sansblancs(champ);
    return !t.empty() && litinstant(t, instant) == t.size();
}

// A field that says a value is missing or is a number: never a unit.
bool valeurouabsence(std::string_view champ) {
    const std::string_view t = sansblancs(champ);
    if (t.empty()) return false;
    try {
        lirereeldonnees(t);
        return true;
    } catch (const std::invalid_argument&) {
    }
    std::string m(t);
    for (char& c : m)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const char* absence : {"NAN", "NA", "N/A", "#N/A", "NULL", "NONE", "-", "INF", "-INF"})
        if (m == absence) return true;
    return false;
}

// The text of a quoted field: a doubled quote stands for one.
std::string sansguillemets(std::string_view t) {
    std::string s;
    s.reserve(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        s += t[i];
        if (t[i] == '"' && i + 1 < t.size() && t[i + 1] == '"') ++i;
    }
    return s;
}

// A quoted field that starts at `q` (its opening quote): on success `champ` is the text between
// the quotes (doubled quotes as they stand) and `suite` the separator or the line's end after the
// closing quote and the blanks after it. An unclosed quote, or text after the closing one, makes
// the field an ordinary one.
bool guillemets(const char* q, const char* fin, char separateur, std::string_view& champ,
                const char*& suite) {
    const char* p = q + 1;
    for (;;) {
        p = static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(fin - p)));
        if (!p) return false;
        if (p + 1 != fin && p[1] == '"') {
            p += 2;
            continue;
        }
        break;
    }
    champ = std::string_view(q + 1, static_cast<std::size_t>(p - q - 1));
    const char* r = p + 1;
    if (separateur != ' ')
        while (r != fin && blanc(*r) && *r != separateur)
            ++r;
    if (r != fin && (separateur == ' ' ? !blanc(*r) : *r != separateur)) return false;
    suite = r;
    return true;
}

// Splits a line into fields, calling `f(index, text, quoted)` for each of the first `maximum`;
// answers how many it gave. With a separator character, a field ends at the next one (outside
// quotes) and a separator at the very end of the line adds no field. With ' ', fields are runs
// of other characters between blanks; `dates` lets the first one be a date-time with blanks
// inside ("2026-12-16 10:00:00").
template <class F>
std::size_t decoupe(std::string_view l, char separateur, std::size_t maximum, bool dates, F&& f) {
    const char* p = l.data();
    const char* const fin = p + l.size();
    std::size_t n = 0;
    if (maximum == 0) return 0;
    if (separateur == ' ') {
        for (;;) {
            while (p != fin && blanc(*p))
                ++p;
            if (p == fin) break;
            std::string_view champ;
            const char* suite = nullptr;
            bool citee = false;
            Instant instant;
            std::size_t k = 0;
            if (*p == '"' && guillemets(p, fin, ' ', champ, suite)) {
                citee = true;
            } else if (n == 0 && dates &&
                       (k = litinstant(std::string_view(p, static_cast<std::size_t>(fin - p)),
                                       instant)) != 0 &&
                       (p + k == fin || blanc(p[k]))) {
                champ = std::string_view(p, k);
                suite = p + k;
            } else {
                suite = p;
                while (suite != fin && !blanc(*suite))
                    ++suite;
                champ = std::string_view(p, static_cast<std::size_t>(suite - p));
            }
            f(n, champ, citee);
            p = suite;
            if (++n == maximum) break;
        }
        return n;
    }
    for (;;) {
        std::string_view champ;
        const char* suite = nullptr;
        const char* q = p;
        while (q != fin && *q == ' ')
            ++q;
        const bool citee = q != fin && *q == '"' && guillemets(q, fin, separateur, champ, suite);
        if (!citee) {
            suite = static_cast<const char*>(
                std::memchr(p, separateur, static_cast<std::size_t>(fin - p)));
            if (!suite) suite = fin;
            champ = std::string_view(p, static_cast<std::size_t>(suite - p));
        }
        f(n, champ, citee);
        ++n;
        p = suite;
        if (n == maximum || p == fin) break;
        if (++p == fin) break; // a separator ends the line
    }
    return n;
}

std::vector<std::string> champsdeligne(std::string_view l, char separateur) {
    std::vector<std::string> v;
    decoupe(l, separateur, static_cast<std::size_t>(-1), false,
            [&](std::size_t, std::string_view champ, bool citee) {
                v.push_back(citee ? sansguillemets(champ) : std::string(champ));
            });
    return v;
}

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

// Where the line starting at `debut` ends (its CR or LF, or the end of the text), as finligne
// answers, with two memchr scans rather than a test of each byte for both characters.
std::size_t finlignerapide(std::string_view texte, std::size_t debut) {
    const char* const p = texte.data() + debut;
    const std::size_t reste = texte.size() - debut;
    const auto* lf = static_cast<const char*>(std::memchr(p, '\n', reste));
    const std::size_t n = lf ? static_cast<std::size_t>(lf - p) : reste;
    const auto* cr = static_cast<const char*>(std::memchr(p, '\r', n));
    return debut + (cr ? static_cast<std::size_t>(cr - p) : n);
}

// The number of a field that starts at `p`, read in the same pass that finds the field's end:
// blanks and control characters around it, an optional sign, digits with at most one decimal
// mark ('.', or ',' when ',' is not the separator), an optional exponent, then the separator or
// the end of the line. Answers where the field ends (at the separator or `fin`), or null when
// the field has another form or more than 15 digits or a large exponent: lirereeldonnees then
// reads it. Where it answers, the value is the one lirereeldonnees gives: the same digits, the
// same single multiplication or division by an exact power of ten.
const char* champnombre(const char* p, const char* const fin, char separateur, double& valeur) {
    static constexpr double puissances[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const auto blancouctrl = [separateur](char c) {
        return static_cast<unsigned char>(c) <= ' ' && c != separateur;
    };
    while (p != fin && blancouctrl(*p))
        ++p;
    if (p == fin) return nullptr;
    const bool negatif = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    std::uint64_t mantisse = 0;
    int chiffres = 0, decimales = 0;
    while (p != fin && chiffre(*p)) {
        mantisse = mantisse * 10 + static_cast<std::uint64_t>(*p++ - '0');
        ++chiffres;
    }
    if (p != fin && (*p == '.' || *p == ',') && *p != separateur) {
        ++p;
        while (p != fin && chiffre(*p)) {
            mantisse = mantisse * 10 + static_cast<std::uint64_t>(*p++ - '0');
            ++chiffres;
            ++decimales;
        }
    }
    if (chiffres == 0 || chiffres > 15) return nullptr;
    int exposant = 0;
    if (p != fin && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool exposantnegatif = p != fin && *p == '-';
        if (p != fin && (*p == '-' || *p == '+')) ++p;
        const char* const debut = p;
        while (p != fin && chiffre(*p)) {
            if (exposant < 100000) exposant = exposant * 10 + (*p - '0');
            ++p;
        }
        if (p == debut) return nullptr;
        if (exposantnegatif) exposant = -exposant;
    }
    while (p != fin && blancouctrl(*p))
        ++p;
    if (p != fin && *p != separateur) return nullptr;
    const int puissance = exposant - decimales;
    if (puissance < -22 || puissance > 22) return nullptr;
    double v = static_cast<double>(mantisse);
    v = puissance < 0 ? v / puissances[-puissance] : v * puissances[puissance];
    valeur = negatif ? -v : v;
    return p;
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

Lecteurdonnees::Lecteurdonnees(std::string t) : tampon(std::move(t)), taille(tampon.size()) {}

Lecteurdonnees Lecteurdonnees::defichier(const std::string& chemin, std::size_t morceau) {
    Lecteurdonnees lecteur{std::string()};
    // "e": close-on-exec, so that a driver starting a program does not hand it the file.
    lecteur.fichier.reset(std::fopen(chemin.c_str(), "rbe"));
    if (!lecteur.fichier)
        throw std::runtime_error(messagesysteme("Cannot open file", chemin, errno));
    struct stat etat {};
    if (::fstat(fileno(lecteur.fichier.get()), &etat) == 0 && S_ISREG(etat.st_mode))
        lecteur.taille = static_cast<std::size_t>(etat.st_size);
    lecteur.chemin = chemin;
    // A small file is read in one piece, one byte longer than the file so that it meets the end.
    if (lecteur.taille > 0 && lecteur.taille < morceau) morceau = lecteur.taille + 1;
    lecteur.morceau = morceau > 0 ? morceau : 1;
    return lecteur;
}

void Lecteurdonnees::lisplus() {
    // What was read is dropped first, so the text held stays about one piece long.
    consommes += position;
    tampon.erase(0, position);
    position = 0;
    const std::size_t avant = tampon.size();
    // resize zero-fills the piece before fread writes over it: one piece at a time, in memory
    // the buffer already holds after the first piece. (A whole-file read, lisfichier, appends
    // from a buffer instead, as zero-filling fresh memory the size of the file costs more.)
    tampon.resize(avant + morceau);
    const std::size_t n = std::fread(tampon.data() + avant, 1, morceau, fichier.get());
    tampon.resize(avant + n);
    if (n < morceau) {
        const bool erreur = std::ferror(fichier.get()) != 0;
        const int numero = errno;
        fichier.reset();
        if (erreur) {
            position = tampon.size();
            throw std::runtime_error(messagesysteme("Cannot read file", chemin, numero));
        }
    }
    if (consommes + tampon.size() > taille) taille = consommes + tampon.size();
}

void Lecteurdonnees::termine() {
    fichier.reset();
    position = tampon.size();
}

bool Lecteurdonnees::lignecomplete(std::size_t& fin, std::size_t& suite) {
    for (;;) {
        if (position < tampon.size()) {
            fin = finlignerapide(tampon, position);
            // A line is complete once its end is seen: a CR at the end of what was read may
            // still be followed by the LF of the same line end.
            if (!fichier ||
                !(fin == tampon.size() || (tampon[fin] == '\r' && fin + 1 == tampon.size()))) {
                suite = debutligne(tampon, fin);
                return true;
            }
        }
        if (!fichier) return false;
        try {
            lisplus();
        } catch (...) {
            termine();
            throw;
        }
    }
}

void Lecteurdonnees::premiereligne(std::string_view l) {
    if (aponctuation(l)) {
        separateur = separateurdonnees(l);
        separateurfixe = true;
    }
    if (!lignetitre(l)) return;
    // A line that starts with a date-time is data, whatever letters ("T", "Z") it holds.
    std::string_view premier;
    decoupe(l, separateurfixe ? separateur : ' ', 1, true,
            [&](std::size_t, std::string_view champ, bool) { premier = champ; });
    Instant instant;
    if (champinstant(premier, instant)) return;
    titres = true;
    lignetitres = std::string(l);
}

bool Lecteurdonnees::ligneunites(std::string_view l) const {
    if (!lignetitre(l)) return false;
    const char sep = separateurfixe ? separateur : aponctuation(l) ? ',' : ' ';
    bool unites = true;
    decoupe(l, sep, static_cast<std::size_t>(-1), false,
            [&](std::size_t i, std::string_view champ, bool) {
                Instant instant;
                if (valeurouabsence(champ) || (i == 0 && champinstant(champ, instant)))
                    unites = false;
            });
    return unites;
}

void Lecteurdonnees::premierrang(std::string_view l) {
    if (!separateurfixe) {
        // Neither the first line nor this one chose a separator: columns apart by blanks.
        separateur = aponctuation(l) ? ',' : ' ';
        separateurfixe = true;
    }
    std::string_view premier;
    const std::size_t n = decoupe(l, separateur, static_cast<std::size_t>(-1), true,
                                  [&](std::size_t i, std::string_view champ, bool) {
                                      if (i == 0) premier = champ;
                                  });
    if (champinstant(premier, debut)) {
        avecdates = true;
        textorigine = std::string(sansblancs(premier));
    }
    titrescol.assign(n, std::string());
}

void Lecteurdonnees::fixetitres() {
    if (titres) {
        std::vector<std::string> t = champsdeligne(lignetitres, separateur);
        const std::vector<std::string> u = champsdeligne(lignesunites, separateur);
        if (t.size() < titrescol.size()) t.resize(titrescol.size());
        for (std::size_t i = 0; i < u.size() && i < t.size(); ++i) {
            const std::string_view unite = sansblancs(u[i]);
            if (unite.empty()) continue;
            std::string_view titre = t[i];
            while (!titre.empty() && blanc(titre.back()))
                titre.remove_suffix(1);
            const bool entoure = unite.front() == '(' || unite.front() == '[';
            std::string joint(titre);
            if (!joint.empty()) joint += ' ';
            if (!entoure) joint += '(';
            joint += unite;
            if (!entoure) joint += ')';
            t[i] = std::move(joint);
        }
        titrescol = std::move(t);
    }
    for (std::string& t : titreschoisis)
        t.clear();
    if (!titrescol.empty()) titreschoisis[0] = titrescol[0];
    for (std::size_t k = 0; k < choix.size(); ++k)
        if (choix[k] <= titrescol.size()) titreschoisis[k + 1] = titrescol[choix[k] - 1];
}

void Lecteurdonnees::entete() {
    std::size_t fin = 0, suite = 0;
    while (etape != Etape::rangs) {
        if (!lignecomplete(fin, suite)) {
            // No data line: the titles alone.
            fixetitres();
            etape = Etape::rangs;
            break;
        }
        std::string_view l(tampon.data() + position, fin - position);
        if (etape == Etape::premiere) {
            // A UTF-8 byte-order mark is no part of the first line.
            if (consommes + position == 0 && l.starts_with("\xEF\xBB\xBF")) {
                position += 3;
                continue;
            }
            premiereligne(l);
            etape = titres ? Etape::unites : Etape::donnees;
            if (!titres) continue;
        } else if (l.size() < 3 || rangvide(l)) {
            // skipped, as it would be among the data
        } else if (etape == Etape::unites && ligneunites(l)) {
            lignesunites = std::string(l);
            etape = Etape::donnees;
        } else {
            premierrang(l);
            fixetitres();
            etape = Etape::rangs;
            break; // the first data line is read with the others
        }
        position = suite;
        ++numeroligne;
    }
}

void Lecteurdonnees::choisitcolonnes(const std::vector<std::size_t>& colonnes) {
    entete();
    if (commence) throw std::logic_error("columns chosen after the first row");
    if (colonnes.empty() || colonnes.size() > 3)
        throw std::invalid_argument("choose one to three columns");
    for (std::size_t i = 0; i < colonnes.size(); ++i) {
        const std::size_t c = colonnes[i];
        if (c < 2 || c > nbcolonnes())
            throw std::invalid_argument("no value column " + std::to_string(c) + " (the file has " +
                                        std::to_string(nbcolonnes()) + " columns, time first)");
        if (std::find(colonnes.begin(), colonnes.begin() + static_cast<long>(i), c) !=
            colonnes.begin() + static_cast<long>(i))
            throw std::invalid_argument("column " + std::to_string(c) + " chosen twice");
    }
    choix = colonnes;
    maxcolonne = *std::max_element(choix.begin(), choix.end());
    if (maxcolonne > 4) champs.resize(maxcolonne);
    fixetitres();
}

std::string Lecteurdonnees::titreabscisse(std::string_view depuis) const {
    if (!avecdates) return titrex();
    std::string t = titrex().empty() ? std::string("t(s)") : titrex();
    ((t += ' ') += depuis) += ' ';
    return t += textorigine;
}

void Lecteurdonnees::saute(std::string_view l, std::string message) {
    if (rangvide(l)) return;
    ++compte.sautes;
    Rangsaute r{numeroligne, std::move(message)};
    if (compte.sautes == 1) compte.premier = r;
    if (signale) signale(r);
}

void Puitstableau::rang(double x, const double* y, const bool* avec, std::size_t nb) {
    Serie* series[] = {&tableau.clsp, &tableau.clsa, &tableau.clss};
    for (std::size_t k = 0; k < nb; ++k)
        if (avec[k]) series[k]->ajoute(x, y[k]);
}

bool Lecteurdonnees::rangrapide(Puitsdonnees& puits, std::string_view l) {
    // The fields as decoupe splits them, the time and the chosen columns read by champnombre;
    // anything else (a quoted field, a value it leaves to lirereeldonnees, a missing first
    // column) is left to the general reading, which gives the same row or the same message.
    const char* p = l.data();
    const char* const fin = p + l.size();
    double v[4];
    std::size_t n = 0;
    for (;;) {
        const bool lu = n == 0 || std::find(choix.begin(), choix.end(), n + 1) != choix.end();
        if (lu) {
            const char* const suite = champnombre(p, fin, separateur, v[n]);
            if (!suite) return false;
            p = suite;
        } else {
            const char* q = p;
            while (q != fin && *q == ' ')
                ++q;
            if (q != fin && *q == '"') return false;
            p = static_cast<const char*>(
                std::memchr(p, separateur, static_cast<std::size_t>(fin - p)));
            if (!p) p = fin;
        }
        ++n;
        if (n == maxcolonne || p == fin) break;
        if (++p == fin) break; // a separator ends the line
    }
    double y[3];
    bool avec[3] = {false, false, false};
    std::size_t nb = 0;
    for (const std::size_t c : choix) {
        if (c <= n)
            y[nb] = v[c - 1], avec[nb] = true;
        else if (nb == 0)
            return false;
        ++nb;
    }
    puits.rang(v[0], y, avec, nb);
    ++compte.rangs;
    return true;
}

void Lecteurdonnees::rang(Puitsdonnees& puits, std::string_view l) {
    if (l.size() < 3) return;
    if (rapide && rangrapide(puits, l)) return;
    std::string_view f[4];
    std::string_view* const champ = maxcolonne <= 4 ? f : champs.data();
    const std::size_t n =
        decoupe(l, separateur, maxcolonne, avecdates,
                [champ](std::size_t i, std::string_view c, bool) { champ[i] = c; });
    double x = 0;
    double y[3];
    std::size_t nb = 0; // values read, the series in order; a missing later column adds no point
    bool avec[3] = {false, false, false};
    try {
        if (avecdates) {
            Instant instant;
            if (!champinstant(champ[0], instant))
                throw std::invalid_argument("\"" + cite(sansblancs(champ[0])) +
                                            "\" is an invalid date");
            x = static_cast<double>(instant.secondes - debut.secondes) +
                (instant.fraction - debut.fraction);
        } else {
            x = nombre(champ[0]);
        }
        for (const std::size_t c : choix) {
            // The first chosen column must be there: a missing one reads as an empty field.
            if (c <= n)
                y[nb] = nombre(champ[c - 1]), avec[nb] = true;
            else if (nb == 0)
                nombre(std::string_view());
            ++nb;
        }
    } catch (const std::invalid_argument& e) {
        saute(l, e.what());
        return;
    }
    puits.rang(x, y, avec, nb);
    ++compte.rangs;
}

std::size_t Lecteurdonnees::rangsprevus() const {
    if (longueurpremier == 0 || taille <= debutdonnees) return 0;
    const std::size_t lignes = numeroligne - lignepremier;
    const double parligne =
        lignes > 0 && lus() > debutdonnees
            ? static_cast<double>(lus() - debutdonnees) / static_cast<double>(lignes)
            : static_cast<double>(longueurpremier);
    // A little over, so that lines a few bytes shorter than those seen need no second reserve.
    return static_cast<std::size_t>(static_cast<double>(taille - debutdonnees) / parligne * 1.02) +
           16;
}

bool Lecteurdonnees::avance(Puitsdonnees& puits, std::size_t octets) {
    const std::size_t depart = lus();
    entete();
    if (!commence) {
        commence = true;
        debutdonnees = lus();
        lignepremier = numeroligne;
        std::size_t fin = 0, suite = 0;
        if (lignecomplete(fin, suite)) longueurpremier = suite - position;
    }
    puits.prevois(rangsprevus());
    rapide = separateur != ' ' && !avecdates && maxcolonne <= 4;
    std::size_t fin = 0, suite = 0;
    while (lignecomplete(fin, suite)) {
        ++numeroligne;
        rang(puits, std::string_view(tampon.data() + position, fin - position));
        position = suite;
        if (lus() - depart >= octets) return fini();
    }
    return fini();
}

Lecteurdonnees lisdonnees(const std::string& chemin, Tableau& tableau) {
    Lecteurdonnees lecteur = Lecteurdonnees::defichier(chemin);
    lecteur.litout(tableau);
    return lecteur;
}
