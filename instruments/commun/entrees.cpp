// The edges of an instrument library: how its thread starts, and the entry points it shares
// with the others, forwarding to its own functions (entrees.h) within barriers: no exception
// leaves a library. A failed value call answers a fault (NaN, or -777 for an integer reading), a
// failed name the end of the list, a failed detail or calibration the reason.
//
// Every library starts its thread through demarre(), defined here: that is what links this file
// (and so the entry points, which nothing in a library calls) out of the static library.
#include "entrees.h"

#include "instrument.h"
#include "pilote.h"

#include <cmath>

namespace instrument {

namespace {

std::thread creefilpardefaut(std::function<void()> corps) {
    return std::thread(std::move(corps));
}

} // namespace

std::mutex& demarrage() {
    static std::mutex m;
    return m;
}

std::thread (*creefil)(std::function<void()> corps) = creefilpardefaut;

namespace {

// Marks `e` as failed, with the reason when it can be written; never throws.
void notepanne(Base& e, const char* francais, const char* anglais, const char* quoi) noexcept {
    std::lock_guard<std::mutex> verrou(e.m);
    e.enpanne = true;
    try {
        e.panne = tr(e.fr, francais, anglais);
        if (quoi) e.panne += quoi;
    } catch (...) {
        e.panne.clear();
    }
    e.cv.notify_all();
}

} // namespace

void demarre(Base& e, void (*travail)()) {
    const auto maintenant = std::chrono::steady_clock::now();
    if (e.essaifil != std::chrono::steady_clock::time_point{} &&
        maintenant - e.essaifil < std::chrono::seconds(1))
        return;
    e.essaifil = maintenant;
    {
        std::lock_guard<std::mutex> verrou(e.m);
        e.enpanne = false;
        e.panne.clear();
    }
    try {
        e.fil = creefil([&e, travail]() noexcept {
            try {
                travail();
            } catch (const std::exception& x) {
                notepanne(e, "le pilote s'est arrêté : ", "the driver stopped: ", x.what());
            } catch (...) {
                notepanne(e, "le pilote s'est arrêté", "the driver stopped", nullptr);
            }
        });
        e.enmarche = true;
    } catch (const std::exception& x) {
        notepanne(e, "le fil du pilote ne démarre pas : ", "the driver's thread does not start: ",
                  x.what());
    } catch (...) {
        notepanne(e, "le fil du pilote ne démarre pas", "the driver's thread does not start",
                  nullptr);
    }
}

const char* nomvoie(int32_t voie) {
    Base& e = etatlibrairie();
    std::unique_lock<std::mutex> verrou(e.m);
    if (!e.listedemandee) {
        e.listedemandee = true;
        e.attendvoies(verrou);
    }
    if (voie < 0 || static_cast<std::size_t>(voie) >= e.nombrevoies()) return repond(e, "");
    return repond(e, e.nomdevoie(static_cast<std::size_t>(voie)));
}

double valeur(int32_t voie) {
    // Without the lock: nothing the thread does delays a value call.
    const Base& e = etatlibrairie();
    if (e.enpanne || !e.disponible()) return NAN;
    return e.valeurs.lit(voie);
}

} // namespace instrument

extern "C" {

double PILOTE_STD ead(int32_t voie) {
    return instrument::abri([&] { return instrument::valeur(voie); }, double(NAN));
}
PILOTE_VARIANTES1(ead, double, int32_t)

int32_t PILOTE_STD ea(int32_t voie) {
    return instrument::entier16(ead(voie));
}
PILOTE_VARIANTES1(ea, int32_t, int32_t)

double PILOTE_STD eadouble(double voie) {
    return ead(instrument::voiede(voie));
}
PILOTE_VARIANTES1(eadouble, double, double)

const char* PILOTE_STD nead(int32_t voie) {
    return instrument::abritexte([&] { return instrument::nomvoie(voie); }, "");
}
PILOTE_VARIANTES1(nead, const char*, int32_t)

const char* PILOTE_STD nea(int32_t voie) {
    return nead(voie);
}
PILOTE_VARIANTES1(nea, const char*, int32_t)

const char* PILOTE_STD neadouble(double voie) {
    return nead(instrument::voiede(voie));
}
PILOTE_VARIANTES1(neadouble, const char*, double)

const char* PILOTE_STD titre(void) {
    return instrument::abritexte([] { return instrument::titre(); }, "??");
}
PILOTE_VARIANTES0(titre, const char*)

const char* PILOTE_STD detail(void) {
    return instrument::abritexte([] { return instrument::detail(); }, nullptr);
}
PILOTE_VARIANTES0(detail, const char*)

const char* PILOTE_STD calibration(const char* argument) {
    return instrument::abritexte([&] { return instrument::calibration(argument); }, nullptr);
}
PILOTE_VARIANTES1(calibration, const char*, const char*)

} // extern "C"
