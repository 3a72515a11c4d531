/*
 * Loads Qt's catalogues for a language into translators owned by the application and marked with a
 * shared object name. That name is how a later call finds the earlier ones and removes them before
 * loading, so repeated calls do not pile up.
 */
#include "traductions.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ui {

namespace {

constexpr const char* nomtraducteur = "tavri_traductionqt";

} // namespace

int installetraductions(const QLocale& langue) {
    QCoreApplication* application = QCoreApplication::instance();
    // The translators need the application as their owner, so without one nothing is installed.
    if (application == nullptr) return 0;
    for (QTranslator* ancien : application->findChildren<QTranslator*>(
             QLatin1String(nomtraducteur), Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(ancien);
        delete ancien;
    }
    const QString dossier = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    int installes = 0;
    // "qt" gathers the catalogues of every Qt module; "qtbase" alone is what a lighter
    // installation may hold.
    for (const char* catalogue : {"qtbase", "qt"}) {
        // Qt searches the translator installed last first, so "qt" is asked before "qtbase" when
        // both load.
        auto* traducteur = new QTranslator(application);
        traducteur->setObjectName(QLatin1String(nomtraducteur));
        if (traducteur->load(langue, QLatin1String(catalogue), QStringLiteral("_"), dossier) &&
            QCoreApplication::installTranslator(traducteur)) {
            ++installes;
        } else {
            delete traducteur;
        }
    }
    return installes;
}

void installetraductionssysteme() {
    installetraductions(QLocale::system());
}

} // namespace ui
