// What the instrument driver libraries share: the state and thread of a library, its reply
// buffer, the configuration files, and the small conversions of channel numbers and values.
// Linked statically into each library, with hidden visibility: nothing here is exported.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace instrument {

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
    bool arret = false; // the library is being unloaded
    std::string tampon; // every text answer, valid until the next call
};

// The one lock that guards making a library's state.
std::mutex& demarrage();

// The state of the library, made on the first call with its thread running `travail`.
template <class E> E& lancefil(E*& etat, void (*travail)()) {
    std::lock_guard<std::mutex> verrou(demarrage());
    if (!etat) {
        etat = new E;
        etat->fil = std::thread(travail);
    }
    return *etat;
}

// Stops and joins the thread and deletes the state; for the library's destructor.
template <class E> void arretefil(E*& etat) {
    if (!etat) return;
    {
        std::lock_guard<std::mutex> verrou(etat->m);
        etat->arret = true;
    }
    etat->reveille();
    if (etat->fil.joinable()) etat->fil.join();
    delete etat;
    etat = nullptr;
}

// Keeps `texte` in the state's reply buffer and answers it; the caller holds the lock.
const char* repond(Base& e, std::string texte);

// ---- Configuration -----------------------------------------------------------------------

// `s` without blanks, tabs and line ends at both ends.
std::string nettoie(std::string_view s);

// The lines of the configuration file `nom` ("serialprobe.conf"), each cleaned: the one of the
// working folder, else the one in $XDG_CONFIG_HOME/tavrilog/ (~/.config/tavrilog/). Answers
// false when neither exists.
bool lignesconfiguration(const std::string& nom, std::vector<std::string>& lignes);

// ---- Numbers -----------------------------------------------------------------------------

// An integer as text.
std::string nombre(long long n);

// A value as the program writes it (the program's own value text).
std::string textevaleur(double valeur);

// The channel a double names: rounded, -1 when it names none.
int32_t voiede(double voie);

// An integer reading: the value rounded and held to 16 bits, -777 when there is none.
int32_t entier16(double valeur);

} // namespace instrument
