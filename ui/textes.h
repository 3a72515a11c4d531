// Texts and paths between the Qt-free core, which holds bytes, and the windows. Names, titles and
// language texts come from drivers and files that may not be UTF-8: every window shows them the
// same way. Paths go to the core in the system's encoding.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace ui {

// Bytes as text: UTF-8 when they are, else Latin-1 (every byte a character, none lost).
QString qtexte(std::string_view octets);

// A message's text with every line break as a line feed: CR LF and a carriage return alone (the
// About message and the program's files use it) separate lines too, while Qt's plain text breaks
// lines only at a line feed.
QString lignesqt(QString texte);

// A path chosen in a window, as the bytes the system names the file with.
std::string cheminsysteme(const QString& chemin);

} // namespace ui
