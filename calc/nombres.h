// Numbers as text: the value text the program writes into expressions and exports, the fixed
// decimal forms of the live display and the log, and the readers of the settings and data
// files. Nothing here depends on the C locale: a desktop session may switch it to one whose
// decimal mark is a comma.
#pragma once

#include <string>
#include <string_view>

// The regional decimal separator: what the user reads in the live display and what the
// settings file writes and reads. The program and the command-line companion take it from
// separateurregional() once at start-up; tests set it directly. '.' until set.
char separateurdecimal();
void fixeseparateurdecimal(char separateur);

// The decimal mark of the user's regional settings: the numeric locale the environment names
// (LC_ALL, LC_NUMERIC, LANG), as setlocale(LC_ALL, "") would take it. ',' when that locale's
// mark is a comma, '.' otherwise (also when the locale is unknown or not installed). Reads the
// environment each time and leaves the process's own locale as it is.
char separateurregional();

// Value text: at most 15 significant digits, '.' as decimal mark, no trailing zeros; fixed
// notation from 1E-5 up to but excluding 1E15, otherwise mantissa, 'E', exponent (1.5E-7,
// 2E15). Appends to `sortie` so that writers of long tables reuse one buffer.
void ajoutetextevaleur(std::string& sortie, double valeur);
std::string textevaleur(double valeur);

// Fixed notation with exactly `decimales` decimals (rounded), `separateur` as decimal mark and a
// leading '-' for negative values: "1.500", "-12.25000".
std::string textefixe(double valeur, int decimales, char separateur = '.');

// Settings file forms: an integer ("-1"), and a decimal number written as the value text with
// the regional separator.
std::string texteentierconfig(long valeur);
std::string textereelconfig(double valeur);

// Integer reader of the settings file: leading blanks, an optional sign, digits, nothing else,
// within 32 bits. Throws std::invalid_argument("\"<text>\" is an invalid integer").
int lireentier(std::string_view texte);

// Decimal reader of the settings file: leading and trailing blanks ignored, an optional sign,
// digits with the regional separator as the only decimal mark, an optional exponent. The other
// one of '.' and ',' makes the text not a number. Throws
// std::invalid_argument("\"<text>\" is an invalid float").
double lirereel(std::string_view texte);

// Number reader of data files: every ',' becomes '.', then blanks and control characters at
// both ends are ignored, an optional sign, digits with at most one '.', an optional exponent.
// Throws std::invalid_argument("\"<converted text>\" is an invalid float").
double lirereeldonnees(std::string_view texte);
// The same without the message: answers false, leaving `valeur` as it was, for a text that is
// not such a number. The one number reader of data files' fields, in every path of the reader.
// `marque`, when given, is the decimal mark to try first ('.' or ','), and becomes the one the
// text had: a reader of many fields passes the same one each time, so that a file of decimal
// commas is read in one pass per field like one of decimal points. The answer is the same
// either way.
bool litchampreel(std::string_view texte, double& valeur, char* marque = nullptr);

// The number that starts at `debut`: an optional sign, digits with at most one decimal mark
// `marque` (at least one digit in all), an optional exponent ('E' or 'e', an optional sign,
// digits). Answers where it ends (what follows is the caller's to judge), or null when no
// number starts there or its value is beyond the double range (an infinity, or a nonzero value
// that would round to 0). Correctly rounded, as std::from_chars reads; blind to the C locale.
const char* litdecimal(const char* debut, const char* fin, char marque, double& valeur);
