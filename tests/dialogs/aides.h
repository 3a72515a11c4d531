// What the dialogs' tests share: the chooser answered in place of the user, the messages a user
// would have read, the call journal of the fixture driver, and a few widget look-ups.
#pragma once

#include "controle.h"
#include "seams.h"
#include "uconfig.h"
#include "ucontroles.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>

#include <string>

namespace essai {

// The answers the chooser gives, in order (an empty text is a cancel), and what it was shown.
struct Selecteur {
    QStringList reponses;
    QList<ui::Choix> vus;
};

// Puts the shared state back, answers choosers from `selecteur`, records messages and help pages.
inline void remetazero(Selecteur& selecteur, QStringList& messages, QStringList& aides) {
    reinitialisetout();
    ui::reinitialisecrochets();
    ui::crochets().choix = [&selecteur](const ui::Choix& choix) {
        selecteur.vus << choix;
        return selecteur.reponses.isEmpty() ? QString() : selecteur.reponses.takeFirst();
    };
    ui::crochets().message = [&messages](const QString& texte) { messages << texte; };
    ui::crochets().aide = [&aides](const QString& chemin) {
        aides << QDir::cleanPath(chemin);
        return true;
    };
}

// The fixture driver "deuxvoies": its record of stdsad, stdsb and calibration calls.
inline void* deuxvoies() {
    static void* h = dlopen(FIXTURE_DEUXVOIES, RTLD_NOW);
    return h;
}
inline std::string journal() {
    auto f = reinterpret_cast<const char* (*)()>(dlsym(deuxvoies(), "fixture_journal"));
    return f ? f() : "(no journal)";
}
inline void effacejournal() {
    auto f = reinterpret_cast<void (*)()>(dlsym(deuxvoies(), "fixture_efface"));
    if (f) f();
}

inline QStringList lignes(const QListWidget* liste) {
    QStringList l;
    for (int i = 0; i < liste->count(); ++i)
        l << liste->item(i)->text();
    return l;
}
inline int selection(const QListWidget* liste) {
    const auto choisies = liste->selectedItems();
    return choisies.isEmpty() ? -1 : liste->row(choisies.constFirst());
}

// Every label shows its text as plain text, whatever a driver or a language file puts there.
inline bool etiquettesbrutes(QWidget* fenetre) {
    for (const QLabel* l : fenetre->findChildren<QLabel*>())
        if (l->textFormat() != Qt::PlainText) return false;
    return true;
}

// A settings file with `texte` as its content, read as the program reads one.
inline void lisconfig(const QTemporaryDir& dossier, const QByteArray& texte) {
    const QString chemin = dossier.filePath(QStringLiteral("essai.cfg"));
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly) || f.write(texte) != texte.size()) qFatal("cannot write");
    f.close();
    chargeconfig(chemin.toStdString());
}

// A working folder holding every help page in HTML/ and in Aide/; leaves it on destruction.
struct Dossieraide {
    QTemporaryDir dossier;
    QString avant = QDir::currentPath();
    Dossieraide() {
        for (const char* sous : {"HTML", "Aide"}) {
            QDir(dossier.path()).mkpath(QLatin1String(sous));
            for (const char* page : {"tavrilog_drivers_pas.html", "tavrilog_saf.html",
                                     "tavrilog_sav.html", "tavrilog_sbin.html"}) {
                QFile f(
                    dossier.filePath(QLatin1String(sous) + QLatin1Char('/') + QLatin1String(page)));
                if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write");
            }
        }
        QDir::setCurrent(dossier.path());
    }
    ~Dossieraide() { QDir::setCurrent(avant); }
};

} // namespace essai
