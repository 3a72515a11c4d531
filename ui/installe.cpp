/*
 * Finds the installed folders from the executable's place, or from a folder fixed in its stead.
 * Paths go to the core in the system encoding and come back as QString. An empty result means that
 * no folder was found.
 */
#include "installe.h"

#include "installation.h"
#include "textes.h"

#include <QCoreApplication>
#include <QFile>

namespace ui {

namespace {

QString& dossierfixe() {
    static QString dossier;
    return dossier;
}

// `relatif` taken from the executable's folder, when it is a folder (the core's rule).
QString installe(std::string_view relatif) {
    return QFile::decodeName(
        QByteArray::fromStdString(dossierinstalle(cheminsysteme(dossierprogramme()), relatif)));
}

} // namespace

QString dossierprogramme() {
    // The fixed folder wins; an empty one restores the executable's own.
    if (!dossierfixe().isEmpty()) return dossierfixe();
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

void fixedossierprogramme(const QString& dossier) {
    dossierfixe() = dossier;
}

QString dossierpilotes() {
    return installe(binverspilotes);
}

QString dossierlangues() {
    return installe(binversdonnees);
}

QString dossieraide(const std::string& html) {
    // The help folder is looked up from the data folder, so without that one there is none.
    const QString donnees = dossierlangues();
    if (donnees.isEmpty() || html.empty()) return {};
    return QFile::decodeName(
        QByteArray::fromStdString(dossierinstalle(cheminsysteme(donnees), html)));
}

} // namespace ui
