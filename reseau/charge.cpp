/*
 * Writes the JSON a bench publishes and reads back what a subscriber receives. The writers append
 * to one string in a fixed key order, sending free text through the JSON library for escaping and
 * numbers through a helper that knows null. The reader goes from cheap tests to costly ones:
 * sizes, then the topic, which decides the kind of message and the shape its payload must have,
 * then the parse. Each refusal adds to exactly one of the caller's counters and returns nothing,
 * so a half-filled message never gets out.
 */
#include "charge.h"

#include "adresse.h"
#include "nombres.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>

namespace {

using json = nlohmann::json;

// A JSON string: the text escaped, bytes that are not UTF-8 replaced by U+FFFD, so that a
// driver's name in another encoding never makes the payload invalid.
void ajoutechaine(std::string& sortie, const std::string& texte) {
    sortie += json(texte).dump(-1, ' ', false, json::error_handler_t::replace);
}

// JSON has no NaN or infinity, so both are written null; litvoies turns a null value back into
// NaN.
void ajoutenombre(std::string& sortie, double valeur) {
    if (std::isfinite(valeur))
        ajoutetextevaleur(sortie, valeur);
    else
        sortie += "null";
}

// Leaves the object open: chargepoint still adds the value and fault before the brace, while
// chargeinfo closes it at once.
void ajouteappareil(std::string& sortie, const Appareilpublie& a) {
    sortie += "{\"device\":";
    ajoutechaine(sortie, a.appareil);
    sortie += ",\"channel\":";
    ajoutechaine(sortie, a.voie);
    sortie += ",\"expression\":";
    ajoutechaine(sortie, a.expression);
}

// A string member that is printable and within the bound, or nothing.
bool chaine(const json& objet, const char* nom, std::string& valeur, bool requise = true) {
    const auto i = objet.find(nom);
    // An absent optional member succeeds and leaves `valeur` untouched. One that is present must
    // pass the tests below even when optional, so a null "fault" is refused.
    if (i == objet.end()) return !requise;
    if (!i->is_string()) return false;
    const std::string& texte = i->get_ref<const std::string&>();
    if (texte.size() > texterecumax || !texteimprimable(texte)) return false;
    valeur = texte;
    return true;
}

// The devices of a point or a description; `avecvaleur` for a point.
bool litvoies(const json& objet, bool avecvaleur, std::vector<Voierecue>& voies, bool& troplongue) {
    const auto liste = objet.find("devices");
    if (liste == objet.end() || !liste->is_array()) return false;
    // Tested before any entry is built. The flag lets lischarge count this cause apart from a
    // malformed payload, since both return false.
    if (liste->size() > voiesrecuesmax) {
        troplongue = true;
        return false;
    }
    for (const json& v : *liste) {
        if (!v.is_object()) return false;
        Voierecue r;
        if (!chaine(v, "device", r.appareil) || !chaine(v, "channel", r.voie) ||
            !chaine(v, "expression", r.expression) || !chaine(v, "fault", r.faute, false))
            return false;
        if (avecvaleur) {
            const auto valeur = v.find("value");
            // A point must state a value for each device: null is a known absence, a missing
            // member is an error.
            if (valeur == v.end()) return false;
            if (valeur->is_null())
                r.valeur = std::numeric_limits<double>::quiet_NaN();
            else if (valeur->is_number())
                r.valeur = valeur->get<double>();
            else
                return false;
        }
        // A later bad entry leaves the earlier ones in `voies`; lischarge then drops the whole
        // message.
        voies.push_back(std::move(r));
    }
    return true;
}

// The part of `sujet` after "tavrilog/<bench>/", the bench in `poste`; false for another topic.
bool decoupesujet(std::string_view sujet, std::string& poste, std::string_view& reste) {
    // "tavrilog/p1/run/x/info" gives the bench "p1" and the rest "run/x/info".
    constexpr std::string_view racine = "tavrilog/";
    if (!sujet.starts_with(racine)) return false;
    sujet.remove_prefix(racine.size());
    const std::size_t barre = sujet.find('/');
    if (barre == std::string_view::npos) return false;
    const std::string_view nom = sujet.substr(0, barre);
    if (!nompostevalable(nom)) return false;
    poste = std::string(nom);
    // A view into the caller's topic, valid only as long as that text is.
    reste = sujet.substr(barre + 1);
    return true;
}

// A run name fills one topic level, so refusing '/' also turns down deeper topics such as
// "run/a/b". Unlike a bench name, it may begin or end with a space.
bool nomcoursevalable(std::string_view course) {
    return !course.empty() && course.size() <= postemax &&
           course.find_first_of("/+#") == std::string_view::npos && texteimprimable(course);
}

// Two digits or more, zero-padded, without the C library's formatting.
void ajoutechiffres(std::string& s, long valeur, int largeur) {
    char tampon[24];
    const auto fin = std::to_chars(tampon, tampon + sizeof tampon, valeur).ptr;
    // The value 5 with a width of 2 takes one zero and becomes "05"; a value already wide enough
    // is never cut.
    for (int n = static_cast<int>(fin - tampon); n < largeur; ++n)
        s += '0';
    s.append(tampon, fin);
}

} // namespace

std::pair<std::string, std::string> nomsdecourse(std::time_t debut, std::size_t numero) {
    std::tm t{};
    gmtime_r(&debut, &t);
    std::string date, heure;
    // tm_year counts from 1900 and tm_mon from 0.
    ajoutechiffres(date, t.tm_year + 1900L, 4);
    ajoutechiffres(date, t.tm_mon + 1L, 2);
    ajoutechiffres(date, t.tm_mday, 2);
    ajoutechiffres(heure, t.tm_hour, 2);
    ajoutechiffres(heure, t.tm_min, 2);
    ajoutechiffres(heure, t.tm_sec, 2);
    const std::string nom = date + "T" + heure + "Z-" + std::to_string(numero);
    // The slices rely on the fixed widths above: "20270102" gives "2027-01-02" and "213800" gives
    // "21:38:00".
    std::string iso = date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2) + "T" +
                      heure.substr(0, 2) + ":" + heure.substr(2, 2) + ":" + heure.substr(4, 2) +
                      "Z";
    return {nom, iso};
}

std::vector<Valeurpubliee> valeursdutick(std::initializer_list<std::pair<bool, double>> appareils,
                                         const std::string& faute) {
    std::vector<Valeurpubliee> valeurs;
    for (const auto& [avec, valeur] : appareils) {
        // A device not in use leaves no gap: {true, 1.5}, {false, 0}, {true, NaN} gives two
        // values, the second with the fault. They match by position a list that holds just the
        // devices in use.
        if (!avec) continue;
        Valeurpubliee v{valeur, {}};
        if (!std::isfinite(valeur)) v.faute = faute;
        valeurs.push_back(std::move(v));
    }
    return valeurs;
}

std::string chargepoint(double t, const std::vector<Appareilpublie>& appareils,
                        const std::vector<Valeurpubliee>& valeurs) {
    std::string s = "{\"t\":";
    ajoutenombre(s, t);
    s += ",\"devices\":[";
    for (std::size_t i = 0; i < appareils.size(); ++i) {
        if (i) s += ',';
        ajouteappareil(s, appareils[i]);
        s += ",\"value\":";
        // A device beyond the end of `valeurs` is written null with an empty fault; values beyond
        // the last device are ignored.
        const Valeurpubliee v = i < valeurs.size() ? valeurs[i] : Valeurpubliee{NAN, {}};
        ajoutenombre(s, v.valeur);
        if (!std::isfinite(v.valeur)) {
            s += ",\"fault\":";
            ajoutechaine(s, v.faute);
        }
        s += '}';
    }
    s += "]}";
    return s;
}

std::string chargeinfo(const Descriptioncourse& d, std::uint64_t perdus) {
    std::string s = "{\"run\":";
    ajoutechaine(s, d.course);
    s += ",\"start\":";
    ajoutechaine(s, d.debut);
    s += ",\"state\":";
    s += d.terminee ? "\"ended\"" : "\"recording\"";
    s += ",\"titles\":{\"window\":";
    ajoutechaine(s, d.fenetre);
    s += ",\"driver\":";
    ajoutechaine(s, d.titrepilote);
    s += ",\"left_axis\":";
    ajoutechaine(s, d.axegauche);
    s += ",\"right_axis\":";
    ajoutechaine(s, d.axedroit);
    s += "},\"interval\":";
    ajoutenombre(s, d.intervalle);
    s += ",\"bound\":";
    // "bound" is present even when there is none, as null, whereas "points" is left out until it
    // is set.
    s += d.borne ? std::to_string(*d.borne) : "null";
    if (d.points) s += ",\"points\":" + std::to_string(*d.points);
    s += ",\"dropped\":" + std::to_string(perdus);
    s += ",\"devices\":[";
    for (std::size_t i = 0; i < d.appareils.size(); ++i) {
        if (i) s += ',';
        ajouteappareil(s, d.appareils[i]);
        s += '}';
    }
    s += "]}";
    return s;
}

std::optional<Messagerecu> lischarge(std::string_view sujet, std::string_view charge,
                                     Comptesreception& comptes) {
    // The size is tested first, so the character scan never covers more than sujetmax bytes.
    if (sujet.size() > sujetmax || !texteimprimable(sujet)) {
        ++comptes.sujetlong;
        return std::nullopt;
    }
    if (charge.size() > chargemax) {
        ++comptes.tropgros;
        return std::nullopt;
    }
    Messagerecu m;
    std::string_view reste;
    if (!decoupesujet(sujet, m.poste, reste)) {
        ++comptes.sujetlong;
        return std::nullopt;
    }
    // A status payload is a bare word, not JSON, so it is settled before the parse. The comparison
    // is exact: "Online" or a trailing newline is malformed.
    if (reste == "status") {
        m.genre = Genremessage::statut;
        if (charge != "online" && charge != "offline") {
            ++comptes.malformes;
            return std::nullopt;
        }
        m.enligne = charge == "online";
        return m;
    }
    if (reste == "live") {
        m.genre = Genremessage::live;
    } else if (reste.starts_with("run/")) {
        reste.remove_prefix(4);
        m.genre = Genremessage::point;
        // With "run/" removed, "run/x/info" leaves "x/info" and names run "x". "run//info" leaves
        // an empty name, refused just below, and "run/info" is a point of a run called "info".
        if (reste.ends_with("/info")) {
            reste.remove_suffix(5);
            m.genre = Genremessage::info;
        }
        if (!nomcoursevalable(reste)) {
            ++comptes.sujetlong;
            return std::nullopt;
        }
        m.course = std::string(reste);
    } else {
        ++comptes.sujetlong;
        return std::nullopt;
    }
    try {
        // With exceptions turned off, a text that is not JSON gives a discarded value, which is
        // not an object and so fails the next test. The catch below covers what can still throw,
        // such as a failed allocation.
        const json objet = json::parse(charge.begin(), charge.end(), nullptr, false);
        bool troplongue = false;
        bool bon = objet.is_object();
        if (bon && m.genre == Genremessage::info) {
            std::string etat;
            bon = chaine(objet, "state", etat) && (etat == "recording" || etat == "ended");
            m.terminee = etat == "ended";
            // The interval is lenient: absent or of another type, it stays 0 and the message is
            // kept.
            if (const auto i = objet.find("interval"); i != objet.end() && i->is_number())
                m.intervalle = i->get<double>();
            const auto perdus = objet.find("dropped");
            if (bon && perdus != objet.end()) {
                // "dropped" may be absent, but a negative or fractional one refuses the message.
                bon = perdus->is_number_unsigned();
                if (bon) m.perdus = perdus->get<std::uint64_t>();
            }
            bon = bon && litvoies(objet, false, m.voies, troplongue);
        } else if (bon) {
            const auto t = objet.find("t");
            // Unlike a device's value, the time cannot be null.
            bon = t != objet.end() && t->is_number();
            if (bon) m.t = t->get<double>();
            bon = bon && litvoies(objet, true, m.voies, troplongue);
        }
        // Tested before `bon`, which is false in this case too; otherwise the message would count
        // as malformed.
        if (troplongue) {
            ++comptes.tropdevoies;
            return std::nullopt;
        }
        if (!bon) {
            ++comptes.malformes;
            return std::nullopt;
        }
        return m;
    } catch (const std::exception&) {
        ++comptes.malformes;
        return std::nullopt;
    }
}
