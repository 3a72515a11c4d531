/*
 * Decides which folder a file chooser opens in and keeps the last one used for each kind of file.
 * The state lives in function-local statics shared by the whole program. preparedossier runs
 * before a chooser is shown and retiensdossier after a file is picked, so each choice feeds the
 * next opening. The remembered folder wins over the one the chooser names, and the start folder
 * comes last.
 */
#include "dossiers.h"

#include "seams.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <array>

#include <unistd.h>

namespace ui {

namespace {

QString& depart() {
    static QString d;
    return d;
}

// One slot per Famille value, indexed by its number: a new value needs a larger array.
std::array<QString, 5>& retenus() {
    static std::array<QString, 5> r;
    return r;
}

QString& retenu(Famille f) {
    return retenus()[static_cast<std::size_t>(f)];
}

// Where a save chooser goes when its folder is closed to the user.
QString repli() {
    const QString d = dossierdepart();
    if (inscriptible(d)) return d;
    return QDir::homePath();
}

} // namespace

void retiensdossierdepart(const QString& dossier) {
    depart() = dossier.isEmpty() ? QDir::currentPath() : QDir(dossier).absolutePath();
}

QString dossierdepart() {
    return depart().isEmpty() ? QDir::currentPath() : depart();
}

std::function<bool(const QString&)>& reglecriture() {
    static std::function<bool(const QString&)> r;
    return r;
}

bool inscriptible(const QString& dossier) {
    if (reglecriture()) return reglecriture()(dossier);
    const QFileInfo info(dossier);
    // Creating a file in a folder takes both the write and the search permission.
    if (!info.isDir()) return false;
    // The system's own rule for the user (permissions, read-only mounts, access lists).
    return ::access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK | X_OK) == 0;
}

void preparedossier(Choix& choix) {
    if (choix.famille == Famille::aucune) return;
    QString dossier = retenu(choix.famille);
    if (dossier.isEmpty()) dossier = choix.dossier;
    if (dossier.isEmpty() &&
        (choix.famille == Famille::exports || choix.famille == Famille::reglages))
        dossier = dossierdepart();
    if (choix.sorte == Choix::sauver) {
        if (dossier.isEmpty() || !inscriptible(dossier)) dossier = repli();
        if (!choix.nom.isEmpty()) {
            // The suggested name is tested by its own folder, which may differ from the chosen
            // one; only its file name is kept when it moves.
            const QFileInfo nom(choix.nom);
            if (!inscriptible(nom.absolutePath()))
                choix.nom = QDir(dossier).filePath(nom.fileName());
        }
    }
    choix.dossier = dossier;
}

void retiensdossier(const Choix& choix, const QString& chemin) {
    if (choix.famille == Famille::aucune || chemin.isEmpty()) return;
    retenu(choix.famille) = QFileInfo(chemin).absolutePath();
}

void oubliedossiers() {
    retenus() = {};
}

} // namespace ui
