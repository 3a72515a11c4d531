// The text side of serialprobe: lines as boards print them, and the channels they name.
#include "ligne.h"
#include "nombres.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace serie;

std::string montre(const std::vector<Champ>& champs) {
    std::string s;
    for (const Champ& c : champs) {
        if (!s.empty()) s += '|';
        if (c.vide) {
            s += '-';
        } else if (!c.faute.empty()) {
            s += c.etiquette;
            s += '!';
            s += c.faute;
        } else {
            s += c.etiquette;
            s += '=';
            s += textevaleur(c.valeur);
        }
    }
    return s;
}

TEST(Decoupeligne, FieldsAndLabels) {
    const struct {
        const char* ligne;
        const char* attendu; // "" when the line is not a line of numbers
    } cas[] = {
        {"1.5,2,-3", "=1.5|=2|=-3"},
        {"1.5;2\t3 4", "=1.5|=2|=3|=4"},
        {"  12 , 3e2 ", "=12|=300"},
        {"temp:21.5,hum=40", "temp=21.5|hum=40"},
        {"temp: 21.5 hum: 40", "temp=21.5|hum=40"},
        {"a:1 2 b=3", "a=1|=2|b=3"},
        {"+2.5E-3", "=0.0025"},
        {"", ""},
        {" , ;", ""},
        // A field that is no number is its channel's fault, while numbers outnumber such fields.
        {"1,2,x", "=1|=2|!x"},
        {"1,2.5.1", ""},
        {"Starting sensor 1", ""},
        {"temp:abc hum:4 p:5", "temp!abc|hum=4|p=5"},
        {"temp:", ""},
        {":3", ""},
        {"1,2 garbage", "=1|=2|!garbage"},
        {"1,0x10", ""},
        {"1,2,", "=1|=2"},
        // Empty fields keep the positions of the fields after them.
        {"1,,2", "=1|-|=2"},
        {",5", "-|=5"},
        {"1 , ,3", "=1|-|=3"},
        {"1;;3", "=1|-|=3"},
        {",,", ""},
        // ';' or a tab in a line: ',' is the decimal mark; otherwise a separator.
        {"21,5;40,2", "=21.5|=40.2"},
        {"21,5\t-0,25e1", "=21.5|=-2.5"},
        {"temp:21,5 ; hum=40", "temp=21.5|hum=40"},
        {"21,5", "=21|=5"},
        {"1,2.5;3", ""},
        {"1,2,5;", ""},
        {"1,2,inf", "=1|=2|!inf"},
        {"1,2,nan", "=1|=2|!nan"},
        {"NaN", "!NaN"},
        {"-inf;3", "!-inf|=3"},
        {"x,nan", ""},
        // Noise: control bytes, bytes that are not UTF-8, labels of noise bytes.
        {"1,2\x01", ""},
        {"\xff\xfe=1", ""},
        {"\xc3=1", ""},
        {"t\xc3\xa9:1", "t\xc3\xa9=1"},
    };
    std::vector<Champ> champs;
    for (const auto& c : cas) {
        EXPECT_EQ(decoupeligne(c.ligne, champs), *c.attendu != 0) << c.ligne;
        EXPECT_EQ(montre(champs), c.attendu) << c.ligne;
    }
}

TEST(Applique, ListGrowsNeverShrinksNorReorders) {
    std::vector<Voie> voies;
    std::vector<Champ> champs;
    const auto t = std::chrono::steady_clock::now();
    const auto ligne = [&](const char* texte, bool prise = true) {
        ASSERT_TRUE(decoupeligne(texte, champs)) << texte;
        EXPECT_EQ(applique(voies, champs, t), prise) << texte;
    };
    const auto noms = [&] {
        std::string s;
        for (const Voie& v : voies) {
            if (!s.empty()) s += '|';
            s += v.nom;
            s += '=';
            s += textevaleur(v.valeur);
        }
        return s;
    };
    ligne("temp:21.5,hum:40");
    EXPECT_EQ(noms(), "temp=21.5|hum=40");
    ligne("hum:41 temp:22");
    EXPECT_EQ(noms(), "temp=22|hum=41") << "labels find their channel wherever they stand";
    ligne("temp:23");
    EXPECT_EQ(noms(), "temp=23|hum=41") << "a shorter line keeps the other values";
    // A line's shape is its channels' shape: unlabelled fields never write into labelled ones.
    ligne("1,2,3.5", false);
    ligne("pres:1013 99", false);
    EXPECT_EQ(noms(), "temp=23|hum=41");
    ligne("p:7");
    EXPECT_EQ(noms(), "temp=23|hum=41|p =7") << "names have two characters at least";
    ligne("p:8");
    EXPECT_EQ(noms(), "temp=23|hum=41|p =8") << "a short label still finds its channel";
    ligne("hum:nan");
    EXPECT_EQ(noms(), "temp=23|hum=NAN|p =8") << "a faulty field is its channel's NaN";
    EXPECT_EQ(voies[1].faute, "nan");
    ligne("hum:42");
    EXPECT_EQ(voies[1].faute, "");

    // Unlabelled channels go by position.
    voies.clear();
    ligne("1,2,3.5");
    ligne("5,,6");
    EXPECT_EQ(noms(), "valeur 1=5|valeur 2=2|valeur 3=6") << "an empty field keeps the position";

    // A first line with an empty field makes its channel, without a value.
    voies.clear();
    ligne(";7");
    ASSERT_EQ(voies.size(), 2u);
    EXPECT_TRUE(std::isnan(voies[0].valeur));
    EXPECT_EQ(voies[0].quand, std::chrono::steady_clock::time_point{});
    EXPECT_EQ(voies[1].valeur, 7);
}

TEST(Decoupeur, LinesSplitAcrossReadsCrLfAndOverlongLines) {
    Decoupeur d(16);
    std::vector<std::string> lignes;
    const auto ajoute = [&](std::string_view octets) {
        d.ajoute(octets, [&](std::string_view l) { lignes.emplace_back(l); });
    };
    ajoute("1,2\r\n3,");
    ajoute("4\n");
    ajoute(std::string(40, '9') + "\n");
    ajoute("12345678901234567");
    ajoute("890\n5\n\n");
    ajoute("1234567890123456\n");
    EXPECT_EQ(lignes, (std::vector<std::string>{"1,2", "3,4", "5", "", "1234567890123456"}));
    EXPECT_EQ(d.tropLongues, 2);
}

// After a port opens or reopens, its first bytes may be the tail of a line: everything up to the
// first line end goes, whatever was held before.
TEST(Decoupeur, DropsUpToTheFirstLineEndAfterReopening) {
    Decoupeur d(16);
    std::vector<std::string> lignes;
    const auto ajoute = [&](std::string_view octets) {
        d.ajoute(octets, [&](std::string_view l) { lignes.emplace_back(l); });
    };
    ajoute("lumiere:13");
    d.reprend();
    ajoute("ere:13478,te");
    ajoute("mp:21.5\nlumiere:1,temp:2\n");
    d.reprend();
    ajoute("\n3\n");
    EXPECT_EQ(lignes, (std::vector<std::string>{"lumiere:1,temp:2", "3"}));
    EXPECT_EQ(d.tropLongues, 0) << "a skipped tail is not an overlong line";
}

} // namespace
