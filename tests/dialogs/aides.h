// What the dialogs' tests share: the chooser answered in place of the user, the messages a user
// would have read, the call journal of the fixture driver, a few widget look-ups, the set-up of
// a dialog's test (Banc), and the opening of every dialog for the tests of their texts.
#pragma once

#include "controle.h"
#include "seams.h"
#include "uconfig.h"
#include "ucontroles.h"
#include "udialmat.h"
#include "udialsaf.h"
#include "udialsav.h"
#include "udialsbin.h"
#include "udialtemps.h"
#include "upilotes.h"
#include "uvariables.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>

#include <array>
#include <functional>
#include <memory>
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

// The set-up of one dialog's tests (a base of the test class, beside QObject): before each test
// (`nouveau`) the shared state put back, choosers answered from `selecteur`, messages and help
// pages recorded, the fixture driver's journal emptied and a new dialog `f`; after each (`fin`),
// the dialog gone and no message that a user would have read.
template <class Dialog> struct Banc {
    Selecteur selecteur;
    QStringList messages, aides;
    std::unique_ptr<Dialog> f;

    void nouveau() {
        selecteur = {};
        messages.clear();
        aides.clear();
        remetazero(selecteur, messages, aides);
        effacejournal();
        f = std::make_unique<Dialog>();
    }
    void fin() {
        f.reset();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
    }
    // Picks the driver `chemin` in the chooser that the dialog's button `bouton` opens.
    void choisitpar(const char* bouton, const QString& chemin) {
        selecteur.reponses << chemin;
        clique(f.get(), bouton);
    }
};

// The five dialogs, for the tests that go through all of them, with the names of their rows.
enum class Dialogue { mat, saf, sav, sbin, temps };
struct Dialoguenomme {
    const char* nom;
    Dialogue d;
};
inline constexpr std::array<Dialoguenomme, 5> dialogues{{{"device", Dialogue::mat},
                                                         {"fixed outputs", Dialogue::saf},
                                                         {"variable output", Dialogue::sav},
                                                         {"binary outputs", Dialogue::sbin},
                                                         {"timing", Dialogue::temps}}};

// Builds dialog `d`, hands it to `construit` as built (before any text is set: where a test takes
// the places of its controls), runs its opening steps and, with `pilote`, binds the sample driver
// through its chooser (answered from `selecteur`); then shows it and waits until it is exposed.
// Without the sample driver built, `pilote` binds nothing.
inline std::unique_ptr<QDialog> ouvredialogue(Dialogue d, bool pilote, Selecteur& selecteur,
                                              const std::function<void(QDialog*)>& construit = {}) {
    std::unique_ptr<QDialog> f;
    const char* bouton = nullptr;
    const auto construite = [&](QDialog* dialogue) {
        f.reset(dialogue);
        if (construit) construit(dialogue);
    };
    switch (d) {
    case Dialogue::mat: {
        auto* m = new Tf_dialmat;
        construite(m);
        m->prepare(1);
        bouton = "dm_boutonpilote";
        break;
    }
    case Dialogue::saf: {
        auto* s = new TFSAF;
        construite(s);
        s->prepare();
        bouton = "B_choixpiloteSAF";
        break;
    }
    case Dialogue::sav: {
        auto* s = new TFSAV;
        construite(s);
        s->prepare();
        bouton = "Bsav_choixpilotesav";
        break;
    }
    case Dialogue::sbin: {
        // The outputs' names come at the painting: the driver is bound before the opening.
        if (pilote) {
#ifdef PCPROBE
            chargepilote(SBIN, PCPROBE);
            SBIN.utilise = true;
#endif
        }
        auto* s = new Tfdialsbin;
        construite(s);
        s->prepare();
        break;
    }
    case Dialogue::temps: {
        auto* t = new Tfdialtemps;
        construite(t);
        t->prepare();
        break;
    }
    }
    if (pilote && bouton) {
#ifdef PCPROBE
        selecteur.reponses << QStringLiteral(PCPROBE);
        clique(f.get(), bouton);
#endif
    }
    f->show();
    if (!QTest::qWaitForWindowExposed(f.get())) qFatal("the dialog is not shown");
    return f;
}

// The style's options of a button as it paints it: text, icon, default button.
inline QStyleOptionButton optionbouton(const QAbstractButton* b) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    if (const auto* p = qobject_cast<const QPushButton*>(b)) {
        if (p->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
        if (p->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
    }
    return opt;
}

} // namespace essai
