// The program's own start-up, event loop included: its first paint shows the main window alone,
// and the five dialogs and the window icon come right after it. The program makes its own
// application object, so this test has a plain main.
#include "demarrage.h"
#include "udialmat.h"
#include "udialsaf.h"
#include "udialsav.h"
#include "udialsbin.h"
#include "udialtemps.h"
#include "umglz.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QIcon>
#include <QTemporaryDir>
#include <QTimer>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> fautes;

void verifie(bool condition, const char* texte) {
    if (!condition) fautes.emplace_back(texte);
}

std::array<QWidget*, 5> dialogues() {
    return {f_dialmat, fdialtemps, FSAF, fdialsbin, FSAV};
}

// Watches the main window: at its first paint, what is there already; then, until every dialog is
// there (5 s at most), what comes after; then closes the window, which ends the program.
class Sonde : public QObject {
public:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (evenement->type() == QEvent::Paint && !peint) {
            peint = true;
            for (QWidget* d : dialogues())
                verifie(d == nullptr, "a dialog was made before the first paint");
            verifie(QApplication::windowIcon().isNull(), "the icon was set before the first paint");
            attente.setInterval(10);
            QObject::connect(&attente, &QTimer::timeout, this, [this] { apres(); });
            attente.start();
        }
        return QObject::eventFilter(objet, evenement);
    }

private:
    void apres() {
        const bool tous = f_dialmat && fdialtemps && FSAF && fdialsbin && FSAV;
        if (!tous && ++tours < 500) return;
        attente.stop();
        verifie(tous, "the dialogs were not made after the first paint");
        for (QWidget* d : dialogues())
            if (d) {
                verifie(d->parentWidget() == Fmglz, "a dialog is not a child of the main window");
                verifie(!d->isVisible(), "a dialog shows");
            }
        const QIcon icone = QApplication::windowIcon();
        verifie(icone.availableSizes().contains(QSize(64, 64)), "the program's icon is not set");
        verifie(!Fmglz->windowIcon().isNull(), "the main window has no icon");
        Fmglz->close();
    }

    bool peint = false;
    int tours = 0;
    QTimer attente;
};

} // namespace

int main(int, char** argv) {
    QTemporaryDir dossier; // no default settings or language file
    if (!dossier.isValid() || !QDir::setCurrent(dossier.path())) {
        std::fputs("no empty working folder\n", stderr);
        return 1;
    }
    int nb = 1; // the program gets no parameters: they would be read as start-up files
    Sonde sonde;
    const int resultat = demarre(nb, argv, &sonde);
    verifie(resultat == 0, "the program did not end normally");
    verifie(Fmglz == nullptr && f_dialmat == nullptr, "the windows were not freed at the end");
    for (const std::string& f : fautes)
        std::fprintf(stderr, "FAIL: %s\n", f.c_str());
    return fautes.empty() ? 0 : 1;
}
