#include "installe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// From the programs' folder to the drivers and to the shared data, as installed (set by CMake
// from GNUInstallDirs, for example "../lib/x86_64-linux-gnu/tavrilog/drivers").
#ifndef TAVRI_BIN_VERS_PILOTES
#define TAVRI_BIN_VERS_PILOTES "../lib/tavrilog/drivers"
#endif
#ifndef TAVRI_BIN_VERS_DONNEES
#define TAVRI_BIN_VERS_DONNEES "../share/tavrilog"
#endif

namespace ui {

namespace {

QString& dossierfixe() {
    static QString dossier;
    return dossier;
}

// `relatif` taken from the executable's folder, when it is a folder.
QString installe(const QString& relatif) {
    const QString programme = dossierprogramme();
    if (programme.isEmpty()) return {};
    const QString chemin = QDir::cleanPath(QDir(programme).filePath(relatif));
    return QFileInfo(chemin).isDir() ? chemin : QString();
}

} // namespace

QString dossierprogramme() {
    if (!dossierfixe().isEmpty()) return dossierfixe();
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

void fixedossierprogramme(const QString& dossier) {
    dossierfixe() = dossier;
}

QString dossierpilotes() {
    return installe(QStringLiteral(TAVRI_BIN_VERS_PILOTES));
}

QString dossierlangues() {
    return installe(QStringLiteral(TAVRI_BIN_VERS_DONNEES));
}

QString dossieraide(const std::string& html) {
    const QString donnees = dossierlangues();
    if (donnees.isEmpty() || html.empty()) return {};
    const QString chemin = QDir::cleanPath(QDir(donnees).filePath(QString::fromStdString(html)));
    return QFileInfo(chemin).isDir() ? chemin : QString();
}

} // namespace ui
