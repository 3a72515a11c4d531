/*
 * Turns received messages into numbered channels and answers reads with a value or the reason
 * there is none. Two numberings coexist: the position in ordre_ is the number callers use and may
 * shift until figeordre runs, while a channel's place indexes valeurs_ and is fixed at creation.
 * An empty poste marks a configured channel. Nothing here takes a lock, so callers must serialise
 * access.
 */
#include "voies.h"

#include "nombres.h"

#include <algorithm>
#include <cmath>

Voiesmqtt::Voie* Voiesmqtt::voie(const std::string& poste, const std::string& appareil) {
    const std::string nom = poste + " " + appareil;
    auto i = voies_.find(nom);
    if (i != voies_.end() && i->second.poste.empty()) return nullptr; // a configured channel
    if (i == voies_.end()) {
        // Past the limit, new devices are ignored; recois then skips their values.
        if (ordre_.size() >= max) return nullptr;
        Voie nouvelle;
        nouvelle.poste = poste;
        nouvelle.appareil = appareil;
        // voies_ and ordre_ grow together and nothing is erased, so the size before insertion is
        // an unused place.
        nouvelle.place = voies_.size();
        i = voies_.emplace(nom, std::move(nouvelle)).first;
        ordre_.push_back(nom);
    }
    return &i->second;
}

void Voiesmqtt::recois(const Messagerecu& m, Horloge::time_point quand) {
    switch (m.genre) {
    case Genremessage::statut:
        horsligne_[m.poste] = !m.enligne;
        return;
    case Genremessage::info: {
        horsligne_[m.poste] = false;
        if (intervalles_.size() < 4 * max) intervalles_[m.poste + "/" + m.course] = m.intervalle;
        // Called only to create the channels, so they are listed before their first value.
        for (const Voierecue& v : m.voies)
            voie(m.poste, v.appareil);
        return;
    }
    case Genremessage::live:
    case Genremessage::point:
        break;
    }
    // A live value or a point proves the bench is present, so it cancels an earlier offline
    // status.
    horsligne_[m.poste] = false;
    double intervalle = 0;
    // Only a point is matched to its run's interval; a live value keeps 0, meaning unknown.
    if (m.genre == Genremessage::point)
        if (const auto i = intervalles_.find(m.poste + "/" + m.course); i != intervalles_.end())
            intervalle = i->second;
    for (const Voierecue& v : m.voies) {
        Voie* c = voie(m.poste, v.appareil);
        if (!c) continue;
        c->faute = v.faute;
        publie(*c, v.valeur, intervalle, quand);
    }
}

void Voiesmqtt::publie(const Voie& v, double valeur, double intervalle, Horloge::time_point quand) {
    // The configured bound wins over the run's interval. The bound is set again at each value,
    // since the next run may have another interval.
    if (fraicheur_ > Horloge::duration::zero())
        valeurs_.fixeborne(v.place, fraicheur_);
    else if (intervalle > 0 && intervalle < 1e6)
        valeurs_.intervalleconnu(v.place,
                                 std::chrono::duration_cast<Horloge::duration>(
                                     std::chrono::duration<double>(intervalle)),
                                 reseaumin);
    else
        valeurs_.fixeborne(v.place, Horloge::duration::zero());
    valeurs_.publie(v.place, std::isfinite(valeur) ? valeur : NAN, quand);
}

void Voiesmqtt::ajoutenommee(const std::string& nom) {
    if (ordre_.size() >= max || voies_.count(nom)) return;
    Voie v;
    v.appareil = nom;
    v.place = voies_.size();
    voies_.emplace(nom, std::move(v));
    // Inserting at nommees_ keeps the file's order ahead of the benches' channels: the first goes
    // to position 0, the second to 1. A repeated name was ignored above.
    ordre_.insert(ordre_.begin() + static_cast<std::ptrdiff_t>(nommees_), nom);
    ++nommees_;
}

void Voiesmqtt::recoisnommee(const std::string& nom, double valeur, std::string faute,
                             Horloge::time_point quand) {
    const auto i = voies_.find(nom);
    if (i == voies_.end() || !i->second.poste.empty()) return;
    i->second.faute = std::move(faute);
    publie(i->second, valeur, 0, quand);
}

void Voiesmqtt::figeordre() {
    if (fige_) return;
    fige_ = true;
    // Only the numbers move. If "b P" has place 0 and "a P" place 1, channel 0 becomes "a P" and
    // still reads place 1. A second sort would renumber channels already listed, hence fige_.
    std::sort(ordre_.begin() + static_cast<std::ptrdiff_t>(nommees_), ordre_.end());
}

std::string Voiesmqtt::nom(std::size_t voie) const {
    return voie < ordre_.size() ? ordre_[voie] : std::string();
}

double Voiesmqtt::lit(std::size_t numero, Horloge::time_point maintenant,
                      std::string* cause) const {
    const auto dit = [&](std::string texte) {
        if (cause) *cause = std::move(texte);
        return NAN;
    };
    if (numero >= ordre_.size()) return dit(fr_ ? "pas de telle voie" : "no such channel");
    const std::string& nom = ordre_[numero];
    const Voie& v = voies_.at(nom);
    const std::string avant = nom + (fr_ ? " : " : ": ");
    if (const auto h = horsligne_.find(v.poste); h != horsligne_.end() && h->second)
        return dit(avant + (fr_ ? "le poste est hors ligne" : "the bench is offline"));
    const auto place = static_cast<int32_t>(v.place);
    // Checked before reading, so an outdated number is never returned.
    if (std::string c = instrument::causevoie(fr_, nom, valeurs_, place, maintenant); !c.empty()) {
        if (valeurs_.age(place, maintenant) > Horloge::duration::zero() && !v.poste.empty())
            c += fr_ ? " (le poste ne publie plus)" : " (the bench stopped publishing)";
        return dit(std::move(c));
    }
    const double valeur = valeurs_.lit(place, maintenant);
    // The latest message itself held no finite number: publie stored NaN, and faute may say why.
    if (std::isnan(valeur))
        return dit(avant + (v.faute.empty() ? (fr_ ? "pas de valeur" : "no value") : v.faute));
    return valeur;
}

std::string Voiesmqtt::detail(Horloge::time_point maintenant) const {
    std::string texte;
    for (std::size_t i = 0; i < ordre_.size(); ++i) {
        std::string cause;
        const double v = lit(i, maintenant, &cause);
        texte += std::isnan(v) ? cause : ordre_[i] + " = " + textevaleur(v);
        texte += '\n';
    }
    return texte;
}
