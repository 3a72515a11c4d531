/*
 * Reads the program's settings from key=value text and rewrites one setting in such a text.
 * fichierpreferences gives the path, defichier reads the file and detexte fills the map from which
 * texte, booleen, entier and reel answer, the last three falling back on the caller's default. A
 * settings file that cannot be read gives empty preferences that carry the fault. lismotdepasse
 * stands apart: it reads a password file under stricter conditions and throws when they are not
 * met.
 */
#include "preferences.h"

#include "ufichiers.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // A relative or empty value counts as unset and the home folder is tried next, which must be
    // absolute too. With HOME=/home/u and repli ".config" the answer is
    // "/home/u/.config/tavrilog".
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
        // A key given twice keeps its last value; avecpreference follows the same rule when it
        // picks the line to replace.
        if (!cle.empty()) p.valeurs[std::string(cle)] = std::string(rogne(apressep(l, '=')));
        return true;
    });
    return p;
}

Preferences Preferences::defichier(const std::string& chemin) {
    struct stat etat {};
    // lstat looks at the link itself, so a dangling symbolic link is not taken for an absent file:
    // the read is tried and its failure kept in faute. Only an empty path or ENOENT gives
    // preferences without a fault.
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
    // An empty or unknown word is neither yes nor no, so the caller's default stands.
    return defaut;
}

long long Preferences::entier(std::string_view cle, long long defaut) const {
    const std::optional<std::string> v = texte(cle);
    if (!v || v->empty()) return defaut;
    // from_chars accepts no leading '+', so it is skipped here: "+12" gives 12.
    const char* debut = v->data() + (v->front() == '+' ? 1 : 0);
    const char* fin = v->data() + v->size();
    long long n = 0;
    const auto r = std::from_chars(debut, fin, n);
    // The whole text must be used: "12 s" stops at the space and gives defaut, as does a number
    // too large for long long.
    return r.ec == std::errc() && r.ptr == fin ? n : defaut;
}

double Preferences::reel(std::string_view cle, double defaut) const {
    const std::optional<std::string> v = texte(cle);
    if (!v || v->empty()) return defaut;
    const char* debut = v->data() + (v->front() == '+' ? 1 : 0);
    const char* fin = v->data() + v->size();
    double x = 0;
    const auto r = std::from_chars(debut, fin, x);
    // The decimal mark is a point whatever the locale: "1.5" gives 1.5, while "1,5" stops at the
    // comma and gives defaut.
    return r.ec == std::errc() && r.ptr == fin ? x : defaut;
}

std::string fichierpreferences() {
    const std::string dossier = dossierconfiguration();
    return dossier.empty() ? std::string() : dossier + "/tavrilog.conf";
}

const Preferences& preferences() {
    // Read once, at the first call; a later change to the file is not seen by the running program.
    static const Preferences p = Preferences::defichier(fichierpreferences());
    return p;
}

std::string lismotdepasse(const std::string& chemin) {
    const auto lire = [&chemin](const std::string& cause) {
        return Erreurmessage("fichier_lire", {chemin, cause},
                             "Cannot read file \"" + chemin + "\": " + cause);
    };
    const auto droits = [&chemin] {
        return Erreurmessage("motdepasse_droits", {chemin},
                             "The password file \"" + chemin +
                                 "\" is refused: only its owner may read it (chmod 600)");
    };
    // Not followed when it is a link, and opened without waiting should it be a FIFO.
    const int fd = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) throw lire(std::generic_category().message(errno));
    struct Ferme {
        int fd;
        ~Ferme() { ::close(fd); }
    } ferme{fd};
    struct stat etat {};
    // Asking the open descriptor, not the path, examines the very file that is read below, even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &etat) != 0) throw lire(std::generic_category().message(errno));
    // One group or other bit is enough to refuse the file: 0640 & 077 leaves 040, while 0600
    // leaves 0.
    if (!S_ISREG(etat.st_mode) || etat.st_uid != ::geteuid() || (etat.st_mode & 077) != 0)
        throw droits();
    constexpr std::size_t taillemax = 4096;
    std::string texte;
    char tampon[1024];
    for (;;) {
        const ssize_t n = ::read(fd, tampon, sizeof tampon);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw lire(std::generic_category().message(errno));
        if (n == 0) break;
        texte.append(tampon, static_cast<std::size_t>(n));
        if (texte.size() > taillemax) throw lire("larger than 4 KiB");
    }
    return texte.substr(0, texte.find_first_of("\r\n"));
}

std::string avecpreference(std::string_view contenu, std::string_view cle,
                           std::string_view valeur) {
    if (valeur.find_first_of("\r\n") != std::string_view::npos)
        throw std::invalid_argument("a preference's value is one line");
    std::vector<std::string_view> lignes;
    while (!contenu.empty()) {
        const std::size_t fin = contenu.find('\n');
        lignes.push_back(contenu.substr(0, fin));
        contenu.remove_prefix(fin == std::string_view::npos ? contenu.size() : fin + 1);
    }
    const auto donne = [cle](std::string_view ligne) {
        std::string_view l = rogne(ligne);
        // Lines are split at LF only, so a CR LF file leaves a CR here. It is dropped for the
        // comparison but stays in the lines copied to the result.
        if (!l.empty() && l.back() == '\r') l = rogne(l.substr(0, l.size() - 1));
        return !l.empty() && l.front() != '#' && l.find('=') != std::string_view::npos &&
               rogne(avantsep(l, '=')) == cle;
    };
    std::size_t derniere = lignes.size();
    // For the key "a", the lines "a=1", "b=2", "a=3" give derniere = 2: setting 5 writes "b=2",
    // "a=5" and drops the earlier duplicate. An empty valeur drops both lines of the key.
    for (std::size_t i = 0; i < lignes.size(); ++i)
        if (donne(lignes[i])) derniere = i;
    const std::string nouvelle = std::string(cle) + "=" + std::string(valeur);
    std::string texte;
    for (std::size_t i = 0; i < lignes.size(); ++i) {
        if (i == derniere && !valeur.empty())
            texte += nouvelle + "\n";
        else if (!donne(lignes[i]))
            texte += std::string(lignes[i]) + "\n";
    }
    // derniere still at lignes.size() means that no line gave the key, so the setting is added at
    // the end.
    if (derniere == lignes.size() && !valeur.empty()) texte += nouvelle + "\n";
    return texte;
}
