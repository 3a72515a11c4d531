// What the instrument driver libraries share: the language of their texts, the state and thread
// of a library, the latest values that value calls read without a lock, the reply buffer and the
// bound of texts, the barriers of the entry points, the configuration files, and the small
// conversions of channel numbers and values. Linked statically into each library, with hidden
// visibility: nothing here is exported.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace instrument {

// ---- Texts in the user's language --------------------------------------------------------

// Whether the driver's texts are French: the message locale of the environment as gettext reads
// it (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG) is French, C or POSIX (or unset). A driver cannot
// see the program's language file. Read once, when a library's state is made.
bool francais();
// `fr` or `en`, as francais() says.
inline const char* tr(bool fr, const char* francais, const char* anglais) {
    return fr ? francais : anglais;
}

// ---- Values and their freshness -----------------------------------------------------

// The latest values of the analog inputs (the first `max`), which value calls read without any
// lock: a library's thread holding its lock, even for long (preempted on a busy machine), never
// delays them. Each input holds its value, when it came, and its freshness bound; a pair read
// while the thread writes may mix two successive readings of that input, never another input's.
//
// Freshness. A value older than its input's bound is answered as NaN, never as the last number.
// The bound follows the input's own cadence: three times the median of its last intervals
// between values, at least `bornemin`, at most `bornemax`; until three intervals are known it
// is `bornemax`. So a board that prints every 2 s stays live, and a fast one that stops is NaN
// within a fraction of a second. `efface` (a port closed or reopened, a device gone) drops the
// value at once; the cadence stays, but the first interval after it is not counted.
// Where the interval is known beforehand (a run that declares it), `intervalleconnu` takes it
// in place of the measured one; a bound the user configured (`fixeborne`) holds whatever the
// cadence.
//
// Only the library's thread writes (publie, efface); any thread reads.
class Valeurs {
public:
    static constexpr int max = 256;
    using Horloge = std::chrono::steady_clock;
    static constexpr Horloge::duration bornemin = std::chrono::milliseconds(500);
    static constexpr Horloge::duration bornemax = std::chrono::seconds(5);
    static constexpr int intervalles = 9; // the intervals the median is taken over

    // A new value of input `voie` (NaN for a fault the device reported), at `quand`.
    void publie(std::size_t voie, double valeur, Horloge::time_point quand) {
        if (voie >= cases.size()) return;
        Case& c = cases[voie];
        const Horloge::rep t = quand.time_since_epoch().count();
        if (c.precedent != 0 && t > c.precedent) {
            c.ecarts[static_cast<std::size_t>(c.n % intervalles)] = t - c.precedent;
            ++c.n;
            if (c.n >= 3 && !c.imposee) c.borne.store(bornede(c), std::memory_order_relaxed);
        }
        c.precedent = t;
        c.valeur.store(valeur, std::memory_order_relaxed);
        c.quand.store(t, std::memory_order_release);
    }
    // Input `voie` has no value until the next one.
    void efface(std::size_t voie) {
        if (voie >= cases.size()) return;
        cases[voie].quand.store(0, std::memory_order_release);
        cases[voie].precedent = 0;
    }
    // The interval between the values of `voie` is known: its bound is three times it, at
    // least `minimum` (never under bornemin), at most bornemax.
    void intervalleconnu(std::size_t voie, Horloge::duration intervalle,
                         Horloge::duration minimum = bornemin) {
        if (voie >= cases.size() || intervalle <= Horloge::duration::zero()) return;
        const Horloge::rep b = std::clamp<Horloge::rep>(
            3 * intervalle.count(), std::max(minimum, bornemin).count(), bornemax.count());
        fixeborne(voie, Horloge::duration(b));
    }
    // The bound of `voie` is `borne` whatever its cadence; zero returns it to the cadence.
    void fixeborne(std::size_t voie, Horloge::duration borne) {
        if (voie >= cases.size()) return;
        Case& c = cases[voie];
        c.imposee = borne > Horloge::duration::zero();
        c.borne.store(c.imposee ? borne.count() : (c.n >= 3 ? bornede(c) : bornemax.count()),
                      std::memory_order_relaxed);
    }
    // Every input has no value until its next one.
    void effacetout() {
        for (std::size_t i = 0; i < cases.size(); ++i)
            efface(i);
    }
    // The latest value of `voie`; NaN when it has none or it is older than its bound.
    double lit(int32_t voie) const { return lit(voie, Horloge::now()); }
    double lit(int32_t voie, Horloge::time_point maintenant) const {
        if (voie < 0 || static_cast<std::size_t>(voie) >= cases.size()) return NAN;
        const Case& c = cases[static_cast<std::size_t>(voie)];
        const auto quand = c.quand.load(std::memory_order_acquire);
        if (quand == 0) return NAN;
        const double valeur = c.valeur.load(std::memory_order_relaxed);
        if (maintenant.time_since_epoch().count() - quand > c.borne.load(std::memory_order_relaxed))
            return NAN;
        return valeur;
    }
    // The age of the value of `voie` at `maintenant`; negative when it has none.
    Horloge::duration age(int32_t voie, Horloge::time_point maintenant) const {
        if (voie < 0 || static_cast<std::size_t>(voie) >= cases.size())
            return Horloge::duration(-1);
        const auto quand =
            cases[static_cast<std::size_t>(voie)].quand.load(std::memory_order_acquire);
        if (quand == 0) return Horloge::duration(-1);
        return Horloge::duration(maintenant.time_since_epoch().count() - quand);
    }
    // The freshness bound of `voie`.
    Horloge::duration borne(int32_t voie) const {
        if (voie < 0 || static_cast<std::size_t>(voie) >= cases.size()) return bornemax;
        return Horloge::duration(
            cases[static_cast<std::size_t>(voie)].borne.load(std::memory_order_relaxed));
    }

private:
    struct Case {
        std::atomic<double> valeur{NAN};
        std::atomic<Horloge::rep> quand{0};
        std::atomic<Horloge::rep> borne{bornemax.count()};
        // The writer's own: the last intervals and the time of the last value.
        std::array<Horloge::rep, intervalles> ecarts{};
        long long n = 0;
        Horloge::rep precedent = 0;
        bool imposee = false; // the bound was given, not measured
    };
    static Horloge::rep bornede(const Case& c) {
        const std::size_t k = static_cast<std::size_t>(std::min<long long>(c.n, intervalles));
        std::array<Horloge::rep, intervalles> e = c.ecarts;
        std::nth_element(e.begin(), e.begin() + static_cast<std::ptrdiff_t>(k / 2),
                         e.begin() + static_cast<std::ptrdiff_t>(k));
        const Horloge::rep b = 3 * e[k / 2];
        return std::clamp(b, bornemin.count(), bornemax.count());
    }
    std::array<Case, max> cases;
};

// Why input `voie` answers NaN now, in the texts' language ("temp : pas de valeur depuis 2,1 s",
// "temp: no value yet"), or the empty text when it answers a value. `faute` is the fault its
// device reported with its last value, if any ("nan": "the sensor answered "nan"").
std::string causevoie(bool fr, const std::string& nom, const Valeurs& valeurs, int32_t voie,
                      Valeurs::Horloge::time_point maintenant, const std::string& faute = {});

// A duration in seconds with one decimal, in the texts' language ("2,1" or "2.1").
std::string secondes(bool fr, Valeurs::Horloge::duration d);

// ---- The library's state and thread ------------------------------------------------------

// The part of a library's state that every library has. A library derives its own state from
// it; the first call makes it and starts the thread, the unloading of the library stops and
// joins the thread and deletes it.
struct Base {
    virtual ~Base() = default;
    // Wakes the thread from whatever it waits on (the lock is not held).
    virtual void reveille() { cv.notify_all(); }

    std::mutex m;
    std::condition_variable cv;
    std::thread fil;
    std::atomic<bool> enmarche{false};                // the thread was started
    bool arret = false;                               // the library is being unloaded
    const bool fr = francais();                       // the language of the texts
    std::atomic<bool> enpanne{false};                 // the thread did not start, or ended early
    std::string panne;                                // why, when it could be written
    std::chrono::steady_clock::time_point essaifil{}; // the last attempt to start it
    std::string tampon; // every text answer, valid until the next call

    // The analog inputs, for the shared entry points (nomvoie, valeur: entrees.h).
    Valeurs valeurs;            // their latest values, read without a lock
    bool listedemandee = false; // the first channel list was asked (it alone may wait)
    // Waits (bounded) for the first channels after loading; the lock is held.
    virtual void attendvoies(std::unique_lock<std::mutex>& verrou) = 0;
    // The inputs named so far, and the name of input `voie`; the lock is held.
    virtual std::size_t nombrevoies() const = 0;
    virtual const std::string& nomdevoie(std::size_t voie) const = 0;
    // Whether values may be answered now (a closed port answers none); without the lock.
    virtual bool disponible() const { return true; }
};

// The state of the library this is linked into, made and its thread started on the first call:
// each library defines it (its lancefil).
Base& etatlibrairie();

// The one lock that guards making a library's state.
std::mutex& demarrage();

// How a thread is made: a seam that a test build of a library replaces to make it fail.
extern std::thread (*creefil)(std::function<void()> corps);

// Starts the thread of `e` on `travail` within a barrier: an exception that leaves `travail`
// ends the thread and is kept in `e.panne`, as is a failure to start it (tried again a second
// later). The caller holds demarrage().
void demarre(Base& e, void (*travail)());

// The state of the library, made on the first call with its thread running `travail`. Once the
// thread runs, it takes no lock.
template <class E> E& lancefil(std::atomic<E*>& etat, void (*travail)()) {
    if (E* e = etat.load(std::memory_order_acquire); e && e->enmarche.load()) return *e;
    std::lock_guard<std::mutex> verrou(demarrage());
    E* e = etat.load();
    if (!e) {
        e = new E;
        etat.store(e);
    }
    if (!e->fil.joinable()) demarre(*e, travail);
    return *e;
}

// Stops and joins the thread and deletes the state; for the library's destructor.
template <class E> void arretefil(std::atomic<E*>& etat) {
    E* e = etat.load();
    if (!e) return;
    {
        std::lock_guard<std::mutex> verrou(e->m);
        e->arret = true;
    }
    e->reveille();
    if (e->fil.joinable()) e->fil.join();
    etat.store(nullptr);
    delete e;
}

// ---- Answers -----------------------------------------------------------------------------

// The bound of a text the program copies (it cuts longer ones); a driver's texts stay under it.
constexpr std::size_t textemax = 4095;

// `texte` cut to `max` bytes at most, on a character boundary, with "…" when cut.
std::string coupe(std::string texte, std::size_t max);

// The parts joined with " ; " within `max` bytes: whole parts only, then "…" when some do not
// fit; the first one is kept whole when it fits alone, cut otherwise. So the first reason of a
// long detail survives.
std::string joint(const std::vector<std::string>& parties, std::size_t max = textemax);

// Keeps `texte` (cut at textemax) in the state's reply buffer and answers it; the caller holds
// the lock.
const char* repond(Base& e, std::string texte);

// What an entry point answers when it failed (an exception stopped it): a fault. The text keeps
// the reason; it stays valid until the next failure.
const char* textepanne(const char* raison);

// Runs `f` within a barrier: an exception that leaves it becomes `enpanne`.
template <class F, class R> R abri(F&& f, R enpanne) noexcept {
    try {
        return f();
    } catch (...) {
        return enpanne;
    }
}

// The same for an entry point that answers a text: a failure answers `vide` or, when null,
// textepanne() with the exception's text.
template <class F> const char* abritexte(F&& f, const char* vide) noexcept {
    try {
        return f();
    } catch (const std::exception& x) {
        return vide ? vide : textepanne(x.what());
    } catch (...) {
        return vide ? vide : textepanne("?");
    }
}

// ---- Configuration -----------------------------------------------------------------------

// `s` without blanks, tabs and line ends at both ends.
std::string nettoie(std::string_view s);

// The lines of the configuration file `nom` ("serialprobe.conf"), each cleaned: the one of the
// working folder, else the one in $XDG_CONFIG_HOME/tavrilog/ (~/.config/tavrilog/). Answers
// false when neither exists.
bool lignesconfiguration(const std::string& nom, std::vector<std::string>& lignes);

// ---- Numbers -----------------------------------------------------------------------------

// The parts of `s` between the separators (one part when there is none).
std::vector<std::string> decoupe(const std::string& s, char separateur);

// The whole of `texte` read as a number of type T (std::from_chars: no locale, no blank).
template <class T> bool lisnombre(const std::string& texte, T& valeur) {
    const char* fin = texte.data() + texte.size();
    const auto r = std::from_chars(texte.data(), fin, valeur);
    return r.ec == std::errc() && r.ptr == fin;
}

// An integer as text.
std::string nombre(long long n);

// A value as the program writes it (the program's own value text).
std::string textevaleur(double valeur);

// The channel a double names: rounded, -1 when it names none.
int32_t voiede(double voie);

// An integer reading: the value rounded and held to 16 bits, -777 when there is none.
int32_t entier16(double valeur);

} // namespace instrument
