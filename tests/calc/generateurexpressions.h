// A seeded generator of plausible expressions for comparing two evaluators: numbers with many
// decimals, large and tiny magnitudes, nested groups, functions, powers and factorials, runs of
// unary signs, numbers joined to groups and functions (2(3), 2SIN(0)), and faults (1/0, LN(-1)).
#pragma once

#include <cstddef>
#include <random>
#include <string>

class Generateurexpressions {
public:
    explicit Generateurexpressions(unsigned graine) : hasard(graine) {}

    std::string suivante() {
        // Three texts in four keep to well-formed numbers without joins or planted faults, so that
        // long ones too come out with a value.
        propre = tirage(4) != 0;
        std::string texte = expression(0);
        // Now and then blanks, lower case or a stray character, as users type.
        if (tirage(8) == 0) texte.insert(tirage(texte.size() + 1), " ");
        if (tirage(4) == 0)
            for (char& c : texte)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (!propre && tirage(40) == 0)
            texte.insert(tirage(texte.size() + 1), 1, ",;)(Q\t!^*E"[tirage(10)]);
        return texte;
    }

private:
    std::size_t tirage(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(hasard);
    }

    std::string chiffres(std::size_t n) {
        std::string s;
        for (std::size_t k = 0; k < n; ++k)
            s += static_cast<char>('0' + tirage(10));
        return s;
    }

    std::string nombre() {
        switch (tirage(propre ? 11 : 14)) {
        case 0:
            return std::to_string(tirage(4));
        case 1:
            return std::to_string(tirage(101));
        case 2:
            return chiffres(1 + tirage(4)) + "." + chiffres(1 + tirage(14));
        case 3:
            return "0." + chiffres(1 + tirage(18));
        case 4:
            return chiffres(1 + tirage(20));
        case 5:
            return chiffres(1 + tirage(3)) + "E" + (tirage(2) ? "-" : "+") +
                   std::to_string(tirage(40));
        case 6:
            return chiffres(1) + "." + chiffres(tirage(6)) + "E" + std::to_string(tirage(25));
        case 7:
            return "0.000000000" + chiffres(1 + tirage(3)); // about the ninth decimal
        case 8:
            return chiffres(1 + tirage(10)) + ".9999999995";
        case 9:
            return "." + chiffres(1 + tirage(5));
        case 10:
            return chiffres(1 + tirage(2)) + ".";
        case 11:
            return "1E" + std::to_string(4900 + tirage(60)); // near and past the range
        case 12:
            return std::string("1.2.3 2E 2E+ 5E- .E1 0E0").substr(tirage(7) * 3, 3 - tirage(2));
        default:
            return chiffres(1 + tirage(6)) + "." + chiffres(9);
        }
    }

    std::string signes() {
        switch (tirage(10)) {
        case 0:
            return "-";
        case 1:
            return "+";
        case 2:
            return "--";
        case 3:
            return "+-";
        case 4:
            return "-+-";
        default:
            return "";
        }
    }

    std::string primaire(int profondeur) {
        static const char* const fonctions[] = {"SIN",  "COS",  "ATAN", "ABS", "INT", "TAN", "COT",
                                                "ASIN", "ACOS", "SQRT", "LN",  "LOG", "EXP"};
        // Well-formed texts mostly call the functions defined everywhere.
        const std::size_t nombrefonctions = propre && tirage(4) != 0 ? 5 : 13;
        const std::size_t choix = profondeur > 3 ? tirage(4) : tirage(propre ? 10 : 12);
        switch (choix) {
        case 0:
        case 1:
        case 2:
            return nombre();
        case 3:
            return "PI";
        case 4:
        case 5:
            return "(" + expression(profondeur + 1) + ")";
        case 6:
        case 7:
            return std::string(fonctions[tirage(nombrefonctions)]) + "(" +
                   expression(profondeur + 1) + ")";
        case 8:
            return std::to_string(tirage(12)) + std::string(1 + tirage(2), '!');
        case 9:
            return primaire(profondeur + 1) + "^" + signes() + primaire(profondeur + 1);
        case 10: // a number joined to what follows it
            return nombre() + (tirage(2) ? "(" + expression(profondeur + 1) + ")"
                                         : std::string(fonctions[tirage(nombrefonctions)]) + "(" +
                                               expression(profondeur + 1) + ")");
        default:
            return tirage(2) ? "1/0" : "LN(-1)";
        }
    }

    std::string expression(int profondeur) {
        std::string texte = signes() + primaire(profondeur);
        const std::size_t termes = tirage(profondeur > 1 ? 2 : 4);
        for (std::size_t k = 0; k < termes; ++k)
            texte += std::string(1, "+-*/"[tirage(4)]) + signes() + primaire(profondeur);
        return texte;
    }

    std::mt19937_64 hasard;
    bool propre = false;
};
