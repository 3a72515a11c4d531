#include "preferences.h"

#include "ufichiers.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <system_error>

#include <sys/stat.h>

namespace {

std::string_view rogne(std::string_view t) {
    const auto blanc = [](char c) { return c == ' ' || c == '\t'; };
    while (!t.empty() && blanc(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && blanc(t.back()))
        t.remove_suffix(1);
    return t;
}

std::string minuscules(std::string_view t) {
    std::string s(t);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The folder of a base-directory variable, else `repli` under the home folder.
std::string dossierxdg(const char* variable, const char* repli) {
    const char* v = std::getenv(variable);
    if (v && v[0] == '/') return std::string(v) + "/tavrilog";
    const char* maison = std::getenv("HOME");
    if (maison && maison[0] == '/') return std::string(maison) + "/" + repli + "/tavrilog";
    return {};
}

} // namespace

std::string dossierconfiguration() {
    return dossierxdg("XDG_CONFIG_HOME", ".config");
}

std::string dossieretat() {
    return dossierxdg("XDG_STATE_HOME", ".local/state");
}

Preferences Preferences::detexte(std::string_view contenu) {
    Preferences p;
    parlignes(contenu, [&p](std::string_view ligne) {
        const std::string_view l = rogne(ligne);
        if (l.empty() || l.front() == '#' || l.find('=') == std::string_view::npos) return true;
        const std::string_view cle = rogne(avantsep(l, '='));
        if (!cle.empty()) p.valeurs[std::string(cle)] = std::string(rogne(apressep(l, '=')));
        return true;
    });
    return p;
}

Preferences Preferences::defichier(const std::string& chemin) {
    struct stat etat {};
    if (chemin.empty() || (::lstat(chemin.c_str(), &etat) != 0 && errno == ENOENT)) return {};
    try {
        return detexte(lisfichier(chemin, std::size_t{1} << 20));
    } catch (const Erreurmessage& e) {
        Preferences p;
        p.faute = e;
        return p;
    } catch (const std::exception& e) {
        Preferences p;
        p.faute = Erreurmessage("fichier_lire", {chemin, e.what()}, e.what());
        return p;
    }
}

std::optional<std::string> Preferences::texte(std::string_view cle) const {
    const auto i = valeurs.find(cle);
    if (i == valeurs.end()) return std::nullopt;
    return i->second;
}

bool Preferences::booleen(std::string_view cle, bool defaut) const {
    const std::optional<std::string> v = texte(cle);
    if (!v) return defaut;
    const std::string m = minuscules(*v);
    for (const char* oui : {"1", "oui", "yes", "on", "true"})
        if (m == oui) return true;
    for (const char* non : {"0", "non", "no", "off", "false"})
        if (m == non) return false;
    return defaut;
}

long long Preferences::entier(std::string_view cle, long long defaut) const {
    const std::optional<std::string> v = texte(cle);
    if (!v || v->empty()) return defaut;
    const char* debut = v->data() + (v->front() == '+' ? 1 : 0);
    const char* fin = v->data() + v->size();
    long long n = 0;
    const auto r = std::from_chars(debut, fin, n);
    return r.ec == std::errc() && r.ptr == fin ? n : defaut;
}

double Preferences::reel(std::string_view cle, double defaut) const {
    const std::optional<std::string> v = texte(cle);
    if (!v || v->empty()) return defaut;
    const char* debut = v->data() + (v->front() == '+' ? 1 : 0);
    const char* fin = v->data() + v->size();
    double x = 0;
    const auto r = std::from_chars(debut, fin, x);
    return r.ec == std::errc() && r.ptr == fin ? x : defaut;
}

std::string fichierpreferences() {
    const std::string dossier = dossierconfiguration();
    return dossier.empty() ? std::string() : dossier + "/tavrilog.conf";
}

const Preferences& preferences() {
    static const Preferences p = Preferences::defichier(fichierpreferences());
    return p;
}
