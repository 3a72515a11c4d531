// The preview of an expression in the dialogs that take one: the value it gives now, and what
// the evaluator will do with it without a word: -777 for brackets that do not balance, a reading
// that stops at a character it does not know. The box of an expression with such a warning takes
// a warning colour.
#pragma once

#include <QString>

#include <functional>
#include <string>

class QLineEdit;

struct Apercu {
    QString valeur;        // "Valeur : ..." or the fault's text
    QString avertissement; // empty when the expression is read whole
};

// The preview of `expression` (with "xt" as a variable when `avecxt`): `valeur` computes its
// value text, and may throw an evaluation fault, which then takes the value's place; `clevaleur`
// is the language text that shows the value (its %1).
Apercu apercuexpression(const std::string& expression, bool avecxt,
                        const std::function<std::string()>& valeur, const char* clevaleur);

// Gives `boite` the warning colour, or takes it back; its property "avertissement" says which.
void marqueavertissement(QLineEdit* boite, bool oui);
