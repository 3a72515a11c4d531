#include "demarrage.h"

#include "nombres.h"
#include "seams.h"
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
#include <QIcon>

void creefenetres() {
    Fmglz = new TFmglz();
    f_dialmat = new Tf_dialmat(Fmglz);
    fdialtemps = new Tfdialtemps(Fmglz);
    FSAF = new TFSAF(Fmglz);
    fdialsbin = new Tfdialsbin(Fmglz);
    FSAV = new TFSAV(Fmglz);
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

// `arguments`: the start-up files; `fichiers`: the data files opened once the main window shows.
int lance(int argc, char** argv, const std::vector<std::string>& arguments,
          const std::vector<std::string>& fichiers, QObject* sonde) {
    QApplication application(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tavrilog/tavrilog.png")));
    fixeseparateurdecimal(separateurregional());

    creefenetres();
    QObject::connect(Fmglz, &TFmglz::ferme, &application, &QApplication::quit,
                     Qt::QueuedConnection);
    litfichiersdemarrage(arguments);

    if (sonde) Fmglz->installEventFilter(sonde);
    Fmglz->show();
    ouvrefichiers(fichiers);
    const int resultat = QApplication::exec();
    detruisfenetres();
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

int demarreouvre(int argc, char** argv) {
    return lance(argc, argv, {}, parametres(argc, argv), nullptr);
}
