/*
 * Picks the windows whose close needs a question and builds its text. aquestionner answers ranks,
 * not windows, so textefermeture must get them with the same list, unchanged in between; it has
 * textefenetre write each line.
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

std::string textefenetre(std::string_view ligne, const Fenetrefermee& f) {
    // 24 characters hold the longest 64-bit count (20 digits), so to_chars cannot run out of room
    // here.
    std::array<char, 24> nombre{};
    const auto fin = std::to_chars(nombre.data(), nombre.data() + nombre.size(), f.points).ptr;
    std::array<char, 24> numero{};
    const auto finnumero =
        std::to_chars(numero.data(), numero.data() + numero.size(), f.numero).ptr;
    std::string texte;
    ajoutemodele(
        texte, ligne,
        {f.titre, std::string_view(nombre.data(), static_cast<std::size_t>(fin - nombre.data())),
         f.debut,
         std::string_view(numero.data(), static_cast<std::size_t>(finnumero - numero.data()))});
    return texte;
}

std::string textefermeture(std::string_view invite, std::string_view ligne,
                           const std::vector<Fenetrefermee>& fenetres,
                           const std::vector<std::size_t>& rangs) {
    std::string texte(invite);
    // The line feed goes before each line: without ranks the text is `invite` alone, and none
    // trails at the end.
    for (std::size_t rang : rangs) {
        texte += '\n';
        texte += textefenetre(ligne, fenetres.at(rang));
    }
    return texte;
}
