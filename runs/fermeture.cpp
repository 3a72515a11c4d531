/*
 * Picks the windows whose points would be lost on closing and lists them, one line each, under the
 * question put to the user.
 */
#include "fermeture.h"

#include "modele.h"

#include <array>
#include <charconv>

std::vector<std::size_t> aquestionner(const std::vector<Fenetrefermee>& fenetres) {
    std::vector<std::size_t> rangs;
    for (std::size_t i = 0; i < fenetres.size(); ++i)
        if (fenetres[i].sauvegarde.aperdre(fenetres[i].points)) rangs.push_back(i);
    return rangs;
}

// `rangs` must come from this same `fenetres`, as `aquestionner` gives it: a rank past the end
// makes `at` throw. With no rank, the text is the question alone.
std::string textefermeture(std::string_view invite, std::string_view ligne,
                           const std::vector<Fenetrefermee>& fenetres,
                           const std::vector<std::size_t>& rangs) {
    std::string texte(invite);
    for (std::size_t rang : rangs) {
        const Fenetrefermee& f = fenetres.at(rang);
        std::array<char, 24> nombre{};
        const auto fin = std::to_chars(nombre.data(), nombre.data() + nombre.size(), f.points).ptr;
        texte += '\n';
        ajoutemodele(texte, ligne,
                     {f.titre, std::string_view(nombre.data(),
                                                static_cast<std::size_t>(fin - nombre.data()))});
    }
    return texte;
}
