// tavrilog-cli eval: one line of output per expression, the value text of its result or
// "error: " and the fault.
#include "commandes.h"

#include "apercu.h"
#include "modele.h"
#include "nombres.h"
#include "ucalcul.h"
#include "ulangue.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include <unistd.h>

namespace {

const char* const aide =
    "Usage: tavrilog-cli eval [EXPR...] [-- EXPR...]\n"
    "\n"
    "Evaluates each expression given, or each line of standard input when none is given, and\n"
    "prints one line for each: its value, or \"error: \" and the arithmetic fault. Unbalanced\n"
    "brackets give -777 (and \"Missing brackets\" on standard error); where reading stops at a\n"
    "character, the part that counts is said on standard error, as the window's preview says it.\n"
    "Exit status: 0 when every expression gave a value, 1 when any faulted, 2 on a usage error.\n";

// The preview's warning when reading stops before the end ("2,5*3" gives 2): the value printed
// stays the evaluator's. Unbalanced brackets have the evaluator's own message.
void avertit(std::string_view expression) {
    const Analyse analyse = analyseexpression(expression, false);
    if (analyse.desequilibre() || !analyse.arret) return;
    std::array<char, 24> position{};
    const auto fin =
        std::to_chars(position.data(), position.data() + position.size(), analyse.arret->position)
            .ptr;
    std::string texte;
    ajoutemodele(
        texte, tl("apercu_arret"),
        {analyse.arret->caractere == "\t" ? std::string_view("\\t")
                                          : std::string_view(analyse.arret->caractere),
         std::string_view(position.data(), static_cast<std::size_t>(fin - position.data())),
         analyse.arret->compte});
    erreur(texte + "\n");
}

// Evaluates one expression into `ligne`; answers false on an arithmetic fault.
bool evalue(std::string_view expression, std::string& ligne) {
    avertit(expression);
    try {
        ajoutetextevaleur(ligne, calcule(expression));
        ligne += '\n';
        return true;
    } catch (const std::exception& e) {
        ligne.append("error: ").append(texteerreur(e)).append("\n");
        return false;
    }
}

} // namespace

int commandeeval(const std::vector<std::string>& tous) {
    const Arguments separes = separeoptions(tous);
    for (const std::string& a : separes.avant) {
        if (demandeaide(a)) {
            sortie(aide);
            return 0;
        }
        if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
            erreur("tavrilog-cli eval: unknown option '" + a + "'\n\n" + aide);
            return 2;
        }
    }
    std::vector<std::string> arguments = separes.avant;
    arguments.insert(arguments.end(), separes.apres.begin(), separes.apres.end());
    fixediagnosticcalcul([](std::string_view texte) {
        erreur(std::string(texte));
        erreur("\n");
    });

    bool fautes = false;
    std::string lignes;
    if (!arguments.empty()) {
        for (const std::string& expression : arguments)
            fautes |= !evalue(expression, lignes);
        sortie(lignes);
        return fautes ? 1 : 0;
    }

    // Standard input: read what is there, answer every complete line, and flush before waiting
    // for more, so a script piping expressions one at a time gets each answer at once.
    std::string entree;
    char tampon[65536];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, tampon, sizeof tampon);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        entree.append(tampon, static_cast<std::size_t>(n));
        std::size_t debut = 0;
        for (std::size_t fin; (fin = entree.find('\n', debut)) != std::string::npos;
             debut = fin + 1) {
            std::string_view ligne(entree.data() + debut, fin - debut);
            if (!ligne.empty() && ligne.back() == '\r') ligne.remove_suffix(1);
            fautes |= !evalue(ligne, lignes);
        }
        entree.erase(0, debut);
        sortie(lignes);
        std::fflush(stdout);
        lignes.clear();
    }
    if (!entree.empty()) {
        if (entree.back() == '\r') entree.pop_back();
        fautes |= !evalue(entree, lignes);
        sortie(lignes);
    }
    return fautes ? 1 : 0;
}
