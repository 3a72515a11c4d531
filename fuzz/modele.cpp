// Any bytes as a user's fit model: it compiles or is refused with a message naming the fault;
// a compiled one names only valid parameters, and evaluates with its derivatives at any x
// without a crash (the value may be NaN or infinite: the fit checks it).
#include "erreurmessage.h"
#include "expressionmodele.h"
#include "modeleajuste.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* octets, std::size_t taille) {
    const std::string texte(reinterpret_cast<const char*>(octets), taille);
    try {
        const analyse::Modele m = analyse::Modele::choisit(texte);
        for (const std::string& nom : m.parametres())
            if (!analyse::nomparametre(nom)) std::abort();
        std::vector<double> p(m.parametres().size(), 1.5), d(p.size());
        for (const double x : {-2.0, 0.0, 0.5, 3.0, 1e300}) {
            (void)m.valeur(x, p);
            m.derivees(x, p, d);
        }
    } catch (const Erreurcodee<std::invalid_argument>& e) {
        if (e.code().empty()) std::abort();
    }
    return 0;
}
