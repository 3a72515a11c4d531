// The folders of an installed program. `cmake --install` puts the driver libraries, the help
// pages and the language files in folders of their own (lib/<arch>/tavrilog/drivers,
// share/tavrilog); the program finds them from the folder of its own executable, so a moved
// installation still finds them. A program run from its build folder has none of them: each
// answer is then empty and nothing changes.
#pragma once

#include <QString>

#include <string>

namespace ui {

// The installed drivers folder, where pcprobe.so and the other driver libraries are; empty when
// there is none. A driver chooser opens there while the user has not chosen a folder yet.
QString dossierpilotes();
// The installed folder of language files (tavrilog_en.lng); empty when there is none. The
// language chooser opens there.
QString dossierlangues();
// The installed help folder named `html` (the language text "html", such as "HTML"); empty when
// there is none.
QString dossieraide(const std::string& html);

// The folder taken as the executable's: QCoreApplication::applicationDirPath() unless a test set
// another one with fixedossierprogramme (an empty text puts the real one back).
QString dossierprogramme();
void fixedossierprogramme(const QString& dossier);

} // namespace ui
