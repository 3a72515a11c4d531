#include "voies.h"

#include "nombres.h"

#include <algorithm>
#include <cmath>

Voiesmqtt::Voie* Voiesmqtt::voie(const std::string& poste, const std::string& appareil) {
    const std::string nom = poste + " " + appareil;
    auto i = voies_.find(nom);
    if (i != voies_.end() && i->second.poste.empty()) return nullptr; // a configured channel
    if (i == voies_.end()) {
        if (ordre_.size() >= max) return nullptr;
        Voie nouvelle;
        nouvelle.poste = poste;
        nouvelle.appareil = appareil;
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
        for (const Voierecue& v : m.voies)
            voie(m.poste, v.appareil);
        return;
    }
    case Genremessage::live:
    case Genremessage::point:
        break;
    }
    horsligne_[m.poste] = false;
    double intervalle = 0;
    if (m.genre == Genremessage::point)
        if (const auto i = intervalles_.find(m.poste + "/" + m.course); i != intervalles_.end())
            intervalle = i->second;
    for (const Voierecue& v : m.voies) {
        Voie* c = voie(m.poste, v.appareil);
        if (!c) continue;
        c->valeur = v.valeur;
        c->faute = v.faute;
        c->recue = true;
        c->quand = quand;
        c->intervalle = intervalle;
    }
}

void Voiesmqtt::ajoutenommee(const std::string& nom) {
    if (ordre_.size() >= max || voies_.count(nom)) return;
    Voie v;
    v.appareil = nom;
    voies_.emplace(nom, std::move(v));
    ordre_.insert(ordre_.begin() + static_cast<std::ptrdiff_t>(nommees_), nom);
    ++nommees_;
}

void Voiesmqtt::recoisnommee(const std::string& nom, double valeur, std::string faute,
                             Horloge::time_point quand) {
    const auto i = voies_.find(nom);
    if (i == voies_.end() || !i->second.poste.empty()) return;
    i->second.valeur = valeur;
    i->second.faute = std::move(faute);
    i->second.recue = true;
    i->second.quand = quand;
}

void Voiesmqtt::figeordre() {
    if (fige_) return;
    fige_ = true;
    std::sort(ordre_.begin() + static_cast<std::ptrdiff_t>(nommees_), ordre_.end());
}

std::string Voiesmqtt::nom(std::size_t voie) const {
    return voie < ordre_.size() ? ordre_[voie] : std::string();
}

double Voiesmqtt::lit(std::size_t numero, Horloge::time_point maintenant,
                      std::string* cause) const {
    const auto dit = [&](std::string texte) {
        if (cause) *cause = ordre_[numero] + (fr_ ? " : " : ": ") + std::move(texte);
        return NAN;
    };
    if (numero >= ordre_.size()) {
        if (cause) *cause = fr_ ? "pas de telle voie" : "no such channel";
        return NAN;
    }
    const Voie& v = voies_.at(ordre_[numero]);
    if (const auto h = horsligne_.find(v.poste); h != horsligne_.end() && h->second)
        return dit(fr_ ? "le poste est hors ligne" : "the bench is offline");
    if (!v.recue) return dit(fr_ ? "aucune valeur reçue" : "no value received");
    const auto age = maintenant - v.quand;
    auto borne = fraicheur_;
    if (borne == Horloge::duration::zero()) {
        const double s = v.intervalle > 0 ? std::max(1.0, 3 * v.intervalle) : 3.0;
        borne = std::chrono::duration_cast<Horloge::duration>(std::chrono::duration<double>(s));
    }
    if (age > borne) {
        const double s = std::chrono::duration<double>(age).count();
        return dit((fr_ ? "aucune valeur depuis " : "no value for ") + textefixe(s, 1) +
                   (fr_ ? " s (le poste ne publie plus)" : " s (the bench stopped publishing)"));
    }
    if (!std::isfinite(v.valeur))
        return dit(v.faute.empty() ? (fr_ ? "pas de valeur" : "no value") : v.faute);
    return v.valeur;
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
