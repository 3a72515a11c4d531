#include "demarrage.h"

#include "installe.h"
#include "languesysteme.h"
#include "nombres.h"
#include "place.h"
#include "posteclasse.h"
#include "reprise.h"
#include "seams.h"
#include "textes.h"
#include "traductions.h"
#include "uconfig.h"
#include "udialmat.h"
#include "udialsaf.h"
#include "udialsav.h"
#include "udialsbin.h"
#include "udialtemps.h"
#include "ulangue.h"
#include "umglz.h"
#include "umglz_rep.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QTimer>

#include <csignal>
#include <functional>
#include <utility>

void creefenetres() {
    Fmglz = new TFmglz();
    creedialogues();
}

void creedialogues() {
    Fmglz->faitdialogues();
}

void detruisfenetres() {
    detruisreperes();
    delete Fmglz;
    Fmglz = nullptr;
    f_dialmat = nullptr;
    fdialtemps = nullptr;
    FSAF = nullptr;
    fdialsbin = nullptr;
    FSAV = nullptr;
}

void litfichiersdemarrage(const std::vector<std::string>& arguments, const std::string& dossier) {
    for (const Fichierdemarrage& fichier : fichiersdemarrage(arguments, dossier)) {
        ui::protege([&] {
            if (fichier.genre == Genrefichier::langue) {
                chargelangue(fichier.chemin);
                Fmglz->MI_changelangue();
            } else {
                chargeconfig(fichier.chemin);
            }
        });
    }
}

namespace {

// Runs `suite` once, as soon as the event loop has finished the first paint of `fenetre`.
class Apresrendu : public QObject {
public:
    Apresrendu(QWidget* fenetre, std::function<void()> suite)
        : QObject(fenetre), suite(std::move(suite)) {
        fenetre->installEventFilter(this);
    }

    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (evenement->type() == QEvent::Paint) {
            objet->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                suite();
                deleteLater();
            });
        }
        return QObject::eventFilter(objet, evenement);
    }

private:
    std::function<void()> suite;
};

// `arguments`: the start-up files; `fichiers`: the data files opened once the main window shows.
// `bureau`: the desktop's language file is read first, as if it were the first parameter.
int lance(int argc, char** argv, std::vector<std::string> arguments,
          const std::vector<std::string>& fichiers, QObject* sonde, bool bureau = false) {
    QApplication application(argc, argv);
    fixeseparateurdecimal(separateurregional());
    ui::installetraductionssysteme(); // Qt's own texts (choosers, buttons) in the system's language
    ui::placefenetres();              // every window and dialog within its screen
    ui::retiensdossierdepart();       // where the export and settings choosers start
    // A file-size limit makes a write fail with EFBIG, which the writers take back to whole
    // lines and report, instead of killing the program in the middle of a line.
    std::signal(SIGXFSZ, SIG_IGN);

    // The first paint shows the main window alone: the hidden dialogs and the icon (whose image
    // goes through the image format plug-ins) come right after it.
    Fmglz = new TFmglz();
    new Apresrendu(Fmglz, [] {
        creedialogues();
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/tavrilog/tavrilog.png")));
    });
    QObject::connect(Fmglz, &TFmglz::ferme, &application, &QApplication::quit,
                     Qt::QueuedConnection);
    if (bureau) {
        const std::string langue = languedubureau();
        if (!langue.empty()) arguments.insert(arguments.begin(), langue);
    }
    litfichiersdemarrage(arguments);

    if (sonde) Fmglz->installEventFilter(sonde);
    Fmglz->show();
    // The classroom's publishing client, when the preferences name a broker (its own thread
    // connects); one that cannot be made is said, and the program goes on without it.
    if (const std::string faute = demarreposte(); !faute.empty())
        ui::message(Fmglz, ui::qtexte(faute));
    proposereprise(Fmglz); // the runs a previous process never saved
    ouvrefichiers(fichiers);
    const int resultat = QApplication::exec();
    detruisfenetres();
    termineposte(); // after the windows, whose runs publish through it
    return resultat;
}

// The parameters as the system gave them, before Qt takes out the options it knows.
std::vector<std::string> parametres(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

} // namespace

int demarre(int argc, char** argv, QObject* sonde) {
    return lance(argc, argv, parametres(argc, argv), {}, sonde);
}

int demarreouvre(int argc, char** argv, QObject* sonde) {
    return lance(argc, argv, {}, parametres(argc, argv), sonde, true);
}

std::string languedubureau() {
    return fichierlanguesysteme({ui::cheminsysteme(ui::dossierlangues()), "HTML"});
}
