// What the window tests share: the seams answered in place of the user, small files written to
// a temporary folder, and the controls of the fixture drivers.
#pragma once

#include "branche.h"
#include "seams.h"
#include "uconfig.h"
#include "upilotes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <deque>
#include <string>

// Answers the choosers from a queue (an empty answer is a cancel) and records every message.
struct Utilisateur {
    QStringList messages;
    std::deque<QString> reponses;
    QStringList aides;
    ui::Choix dernierchoix;

    // Every seam answered here; the others back to the real dialogs.
    void installe() {
        ui::reinitialisecrochets();
        ui::crochets().message = [this](const QString& t) { messages << t; };
        ui::crochets().choix = [this](const ui::Choix& c) {
            dernierchoix = c;
            if (reponses.empty()) return QString();
            QString r = reponses.front();
            reponses.pop_front();
            return r;
        };
        ui::crochets().aide = [this](const QString& chemin) {
            aides << chemin;
            return true;
        };
    }
};

inline QString ecris(const QTemporaryDir& dossier, const QString& nom, const QByteArray& contenu) {
    const QString chemin = dossier.filePath(nom);
    QFile f(chemin);
    f.open(QIODevice::WriteOnly);
    f.write(contenu);
    return chemin;
}

using essai::branche;

// The controls of the two-channel fixture.
struct Deuxvoies {
    void* h = dlopen(FIXTURE_DEUXVOIES, RTLD_NOW);
    void (*fixe)(int, double) = reinterpret_cast<void (*)(int, double)>(dlsym(h, "fixture_fixe"));
    const char* (*journal)() = reinterpret_cast<const char* (*)()>(dlsym(h, "fixture_journal"));
    void (*efface)() = reinterpret_cast<void (*)()>(dlsym(h, "fixture_efface"));
};
