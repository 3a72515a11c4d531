// Where windows open, through the program's own start-up, on one screen of the table that CTest
// runs it on (the offscreen platform's screen geometry and a scale factor): the main window, the
// five dialogs, the measurement windows, a message box, a file chooser and the help window lie
// wholly within the screen's available area; the design positions are kept where they fit; the
// help window opens beside the window or dialog that asked (right, else left, else below),
// covering it only when the screen has no room beside it. Prints one line per fault and exits 1.
#include "aide.h"
#include "demarrage.h"
#include "seams.h"
#include "udialmat.h"
#include "udialsaf.h"
#include "udialsav.h"
#include "udialsbin.h"
#include "udialtemps.h"
#include "umglz.h"
#include "umglz_rep.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstring>

namespace {

QStringList fautes;

QString texte(const QRect& r) {
    return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QRect zone(const QWidget* w) {
    return w->screen()->availableGeometry();
}

// The frame of `w`, shown: within the available area.
void dedans(const QWidget* w, const QString& nom) {
    const QRect cadre = w->frameGeometry();
    if (!zone(w).contains(cadre))
        fautes << QStringLiteral("%1 at %2 passes the screen's area %3")
                      .arg(nom, texte(cadre), texte(zone(w)));
}

// Within the area, and at `design` when the window fits there.
void place(const QWidget* w, const QString& nom, QPoint design) {
    dedans(w, nom);
    const QRect voulu(design, w->frameGeometry().size());
    if (zone(w).contains(voulu) && w->pos() != design)
        fautes << QStringLiteral("%1 at %2, not at its design position %3,%4 that fits")
                      .arg(nom, texte(w->frameGeometry()))
                      .arg(design.x())
                      .arg(design.y());
}

void montre(QWidget* w) {
    w->show();
    if (!QTest::qWaitForWindowExposed(w)) fautes << w->objectName() + " not shown";
    QTest::qWait(20); // the placing again once the frame is known
}

// The help page asked from `demandeur`: beside it when the screen has room for the help window's
// least width on one side, else covering it no more than the least help window would.
void aidedepuis(QWidget* demandeur, const QString& nom) {
    demandeur->activateWindow();
    if (!QTest::qWaitForWindowActive(demandeur)) fautes << nom + " not active";
    ui::ouvreaide(TAVRI_SOURCE "/HTML", "tavrilog_repere.html");
    ui::Fenetreaide* aide = ui::fenetreaide();
    if (!QTest::qWaitForWindowExposed(aide)) fautes << "help from " + nom + " not shown";
    QTest::qWait(20);
    dedans(aide, "help from " + nom);
    const QRect z = zone(demandeur), v = demandeur->frameGeometry(), a = aide->frameGeometry();
    const QMargins m = aide->windowHandle()->frameMargins();
    const QSize plein(720 + m.left() + m.right(), 600 + m.top() + m.bottom()); // as it is made
    const QSize moindre = aide->minimumSize().grownBy(m);
    const int droite = z.right() - v.right(), gauche = v.left() - z.left(),
              dessous = z.bottom() - v.bottom();
    const QRect commun = a.intersected(v);
    const QString ou = QStringLiteral("help %1 from %2 %3").arg(texte(a), nom, texte(v));
    const auto cote = [&](const char* attendu) {
        const bool ok =
            commun.isEmpty() && (std::strcmp(attendu, "right") == 0  ? a.left() > v.right()
                                 : std::strcmp(attendu, "left") == 0 ? a.right() < v.left()
                                                                     : a.top() > v.bottom());
        if (!ok) fautes << ou + ": not on its " + attendu;
    };
    const bool hauteur = plein.height() <= z.height(), largeur = plein.width() <= z.width();
    if (droite >= plein.width() && hauteur)
        cote("right");
    else if (gauche >= plein.width() && hauteur)
        cote("left");
    else if (dessous >= plein.height() && largeur)
        cote("bottom");
    else if (droite >= moindre.width())
        cote("right");
    else if (gauche >= moindre.width())
        cote("left");
    else if (dessous >= moindre.height())
        cote("bottom");
    else if (static_cast<long long>(commun.width()) * commun.height() >
             static_cast<long long>(moindre.width()) * moindre.height())
        fautes << ou + ": covers more of it than the least help window would";
    aide->close();
}

void verifie() {
    creedialogues();
    place(Fmglz, "main window", {360, 37});

    f_dialmat->prepare(1);
    FSAF->prepare();
    FSAV->prepare();
    fdialsbin->prepare();
    fdialtemps->prepare();
    const struct {
        QDialog* d;
        const char* nom;
    } dialogues[] = {{f_dialmat, "device dialog"},
                     {FSAF, "fixed outputs dialog"},
                     {FSAV, "variable output dialog"},
                     {fdialsbin, "binary outputs dialog"},
                     {fdialtemps, "timing dialog"}};
    for (const auto& d : dialogues) {
        montre(d.d);
        dedans(d.d, QString::fromLatin1(d.nom));
        d.d->hide();
    }
    montre(f_dialmat);
    place(f_dialmat, "device dialog", {405, 249});
    f_dialmat->hide();

    QList<TFrepere*> reperes;
    for (int i = 0; i < 5; ++i) {
        TFrepere* f = creerepere();
        montre(f);
        reperes << f;
        if (i == 0)
            place(f, "measurement window 1", {328, 220});
        else
            dedans(f, QStringLiteral("measurement window %1").arg(i + 1));
    }

    QMessageBox boite(QMessageBox::Warning, QStringLiteral("Tavrilog"),
                      QStringLiteral("Division by zero"), QMessageBox::Ok, Fmglz);
    montre(&boite);
    dedans(&boite, "message box");
    boite.hide();

    QFileDialog choix(Fmglz, QStringLiteral("Save CSV"));
    choix.setOption(QFileDialog::DontUseNativeDialog);
    montre(&choix);
    dedans(&choix, "file chooser");
    choix.hide();

    aidedepuis(reperes.first(), "measurement window 1");
    aidedepuis(reperes.last(), "measurement window 5");
    aidedepuis(Fmglz, "main window");
    // From a modal dialog's help button: beside the dialog.
    QTimer::singleShot(0, [] {
        aidedepuis(f_dialmat, "device dialog");
        f_dialmat->reject();
    });
    f_dialmat->exec();
    Fmglz->close();
}

class Sonde : public QObject {
public:
    bool vu = false;
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (evenement->type() == QEvent::Paint && !vu) {
            vu = true;
            QTimer::singleShot(0, Fmglz, [] { verifie(); });
        }
        return QObject::eventFilter(objet, evenement);
    }
};

} // namespace

int main(int argc, char** argv) {
    char* seul[] = {argv[0], nullptr};
    int un = 1;
    (void)argc;
    ui::reinitialisecrochets();
    Sonde sonde;
    const int resultat = demarre(un, seul, &sonde);
    if (!sonde.vu) fautes << QStringLiteral("the main window never painted");
    for (const QString& f : fautes)
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(f));
    if (resultat != 0 || !fautes.isEmpty()) return 1;
    std::printf("PASS: every window within the screen\n");
    return 0;
}
