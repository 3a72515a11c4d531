// A measurement window holding a data file that a test writes: the file goes in the test's
// temporary folder and is opened as "Ouvrir" opens it. For the window tests (Qt).
#pragma once

#include "umglz_rep.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace essai {

// Writes `contenu` as `nom` in `dossier` and opens it in a new measurement window, which the
// caller owns. Returns null when the file cannot be written.
inline TFrepere* fenetreimportee(const QTemporaryDir& dossier, const QByteArray& contenu,
                                 const QString& nom = QStringLiteral("import.csv")) {
    const QString chemin = dossier.filePath(nom);
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly) || f.write(contenu) != contenu.size()) return nullptr;
    f.close();
    TFrepere* fenetre = creerepere();
    fenetre->importe(QFile::encodeName(chemin).toStdString());
    return fenetre;
}

} // namespace essai
