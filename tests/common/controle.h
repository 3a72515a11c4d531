// Looking up the controls of a window by name, as the window tests do.
#pragma once

#include <QAbstractButton>
#include <QWidget>

namespace essai {

// The child of `fenetre` of type W named `nom`; the test ends at once when there is none.
template <class W> W* controle(QWidget* fenetre, const char* nom) {
    W* w = fenetre->findChild<W*>(QLatin1String(nom));
    if (!w) qFatal("no control %s", nom);
    return w;
}

inline void clique(QWidget* fenetre, const char* nom) {
    controle<QAbstractButton>(fenetre, nom)->click();
}

} // namespace essai
