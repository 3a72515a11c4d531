// Qt's own texts (the file choosers, the standard buttons of message and input boxes) in the
// user's language, from the translations Qt installs beside itself (Debian's
// qt6-translations-l10n).
#pragma once

#include <QLocale>

namespace ui {

// Installs on the application the translations of Qt's catalogues "qtbase" and "qt" for
// `langue`, from Qt's translations folder, in place of those an earlier call installed. A missing
// catalogue is left out without a word (English then stays). Needs the application object.
// Answers how many catalogues were installed.
int installetraductions(const QLocale& langue);

// The same for the system's language: what the program runs once its application exists.
void installetraductionssysteme();

} // namespace ui
