// A measurement window that shows points computed from another window's (fenetre analysis):
// filled as an import fills its window, so that it draws, reads and exports as an imported
// file's window does.
#include "umglz_rep.h"

#include "textes.h"
#include "tracefichier.h"

#include <qcustomplot.h>

#include <algorithm>
#include <stdexcept>

void TFrepere::montreserie(const std::vector<double>& x, const std::vector<double>& y,
                           const std::string& fenetre, const std::string& axex,
                           const std::string& gauche) {
    if (x.size() != y.size()) throw std::invalid_argument("montreserie: x and y differ in length");
    course.enmesure = false;
    Puitsgraphes puits;
    puits.prevois(x.size());
    const bool avec[3] = {true, false, false};
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double v[3] = {y[i], 0, 0};
        puits.rang(x[i], v, avec, 3);
    }
    remplitgraphes(puits);
    importee = true;
    titres.fenetre = fenetre;
    titres.axex = axex;
    titres.gauche = gauche;
    nomvoieP = gauche;
    // Its points are in no file: a close asks as for a run's that was not saved.
    sauvegarde.course = true;
    sauvegarde.ecrits = 0;
    montretitres();
    show();
    suitdonnees();
    legende();
    Chart1->replot();
}
