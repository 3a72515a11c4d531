/*
 * Turns text into a checked broker address, and checks or builds the names and topics a bench
 * publishes under. The address reader cuts a text into scheme, host and port and throws at the
 * first part that does not hold, so a returned address has passed each test. Bench names and the
 * public text check rest on one UTF-8 decoder that measures a character at a time. The topic
 * builders only join strings and check nothing, so a name has to be validated before it reaches
 * them.
 */
#include "adresse.h"

#include "erreurmessage.h"

#include <charconv>
#include <stdexcept>

#include <unistd.h>

namespace {

// It never returns, so the lines after a failed test in lisadresse can count on the test having
// held.
[[noreturn]] void adresserefusee(std::string_view url) {
    throw Erreurcodee<std::invalid_argument>("reseau_adresse", {std::string(url)},
                                             "\"" + std::string(url) +
                                                 "\" is not a broker address (mqtt://host:port)");
}

// The length of the UTF-8 sequence that starts `texte`, 0 when none does; control characters
// (C0, DEL, C1) answer 0 too.
std::size_t caractere(std::string_view texte) {
    const auto o = [&](std::size_t i) { return static_cast<unsigned char>(texte[i]); };
    // The first byte is read without a size test, so `texte` must not be empty; the loop of
    // texteimprimable sees to that.
    const unsigned char c = o(0);
    if (c < 0x20 || c == 0x7F) return 0;
    if (c < 0x80) return 1;
    std::size_t n;
    unsigned long code;
    // 0xC0 and 0xC1 could only begin overlong forms of ASCII, so two-byte sequences start at 0xC2.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        code = c & 0x07;
    } else {
        return 0;
    }
    if (texte.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((o(i) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: C3 A9 gives 0x03, then 0x03 << 6 | 0x29 = 0xE9.
        code = (code << 6) | (o(i) & 0x3F);
    }
    // The lead byte alone does not exclude these: E0 80 80 is an overlong 0, and F4 90 80 80 gives
    // 0x110000, past the last code point.
    const bool courte = (n == 3 && code < 0x800) || (n == 4 && code < 0x10000);
    if (courte || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    if (code >= 0x80 && code < 0xA0) return 0; // C1 controls
    return n;
}

} // namespace

bool texteimprimable(std::string_view texte) {
    // Each turn removes at least one byte, so the loop ends. An empty text passes, which is why
    // nompostevalable tests for emptiness itself.
    while (!texte.empty()) {
        const std::size_t n = caractere(texte);
        if (n == 0) return false;
        texte.remove_prefix(n);
    }
    return true;
}

Adressebroker lisadresse(std::string_view url) {
    const bool tls = url.starts_with("mqtts://");
    const std::string_view schema = tls ? "mqtts://" : "mqtt://";
    if (!url.starts_with(schema)) adresserefusee(url);
    std::string_view reste = url.substr(schema.size());
    Adressebroker a;
    a.tls = tls;
    if (tls) a.port = 8883;
    std::string_view hote, port;
    // An IPv6 address holds colons of its own, so the bracket decides where the host ends:
    // "[::1]:1884" gives host "::1" and port "1884".
    if (reste.starts_with("[")) {
        const std::size_t fin = reste.find(']');
        if (fin == std::string_view::npos || fin == 1) adresserefusee(url);
        hote = reste.substr(1, fin - 1);
        reste.remove_prefix(fin + 1);
        if (!reste.empty()) {
            if (reste.front() != ':') adresserefusee(url);
            port = reste.substr(1);
            if (port.empty()) adresserefusee(url);
        }
    } else {
        // Without brackets the first colon ends the host, so a bare "::1" has an empty host and is
        // refused below.
        const std::size_t deux = reste.find(':');
        hote = reste.substr(0, deux);
        if (deux != std::string_view::npos) {
            port = reste.substr(deux + 1);
            // A colon with nothing after it must be refused here: further down, an empty port
            // means that none was written and the default stands.
            if (port.empty()) adresserefusee(url);
        }
    }
    if (hote.empty() || hote.size() > 253) adresserefusee(url);
    for (const char c : hote) {
        const bool permis = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                            (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_' || c == ':';
        if (!permis) adresserefusee(url);
    }
    a.hote = std::string(hote);
    if (!port.empty()) {
        int p = 0;
        const auto [fin, erreur] = std::from_chars(port.data(), port.data() + port.size(), p);
        // The whole text must be consumed: for "1883/" the parse stops at the slash and the
        // address is refused.
        if (erreur != std::errc() || fin != port.data() + port.size() || p < 1 || p > 65535)
            adresserefusee(url);
        a.port = p;
    }
    return a;
}

bool nompostevalable(std::string_view nom) {
    if (nom.empty() || nom.size() > postemax) return false;
    if (nom.front() == ' ' || nom.back() == ' ') return false;
    // '/' would add a topic level, and '+' and '#' are the MQTT wildcards.
    if (nom.find_first_of("/+#") != std::string_view::npos) return false;
    return texteimprimable(nom);
}

void verifieposte(std::string_view nom) {
    if (!nompostevalable(nom))
        throw Erreurcodee<std::invalid_argument>(
            "reseau_poste", {std::string(nom)},
            "\"" + std::string(nom) +
                "\" is not a valid bench name: 1 to 64 printable characters, without '/', '+' "
                "or '#'");
}

std::string posteparnormal() {
    char tampon[256] = {};
    std::string nom;
    // The buffer starts zeroed and its last byte is withheld from the call, so the name is
    // terminated even when cut.
    if (gethostname(tampon, sizeof tampon - 1) == 0) nom = tampon;
    std::string sur;
    for (const char c : nom) {
        const auto u = static_cast<unsigned char>(c);
        // Stricter than nompostevalable: spaces and all bytes outside ASCII go too, so cutting at
        // postemax cannot split a character. A two-byte "é" becomes "--".
        const bool permis = u > 0x20 && u < 0x7F && c != '/' && c != '+' && c != '#';
        sur += permis ? c : '-';
        if (sur.size() == postemax) break;
    }
    return sur.empty() ? "poste" : sur;
}

std::string sujetstatut(std::string_view poste) {
    return "tavrilog/" + std::string(poste) + "/status";
}
std::string sujetlive(std::string_view poste) {
    return "tavrilog/" + std::string(poste) + "/live";
}
std::string sujetcourse(std::string_view poste, std::string_view course) {
    return "tavrilog/" + std::string(poste) + "/run/" + std::string(course);
}
std::string sujetinfo(std::string_view poste, std::string_view course) {
    return sujetcourse(poste, course) + "/info";
}
