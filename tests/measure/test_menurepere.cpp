// The chart's context menu of a measurement window, offscreen, through the seams: its texts, A on
// its own axis, the legend's places, the picture files.
#include "formatimage.h"
#include "menurepere.h"
#include "umglz_rep.h"

#include "fenetreimportee.h"
#include "seams.h"
#include "uconfig.h"
#include "ulangue.h"
#include "upilotes.h"
#include "uvariables.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>
#include <qcustomplot.h>

#include <dlfcn.h>

#include <memory>
#include <string>

namespace {

void (*fixe)(int, double) = nullptr;

// A minute of a probe that answers the milliseconds of the day, the seconds of the minute and
// the year: three series far apart in size, A the smallest.
QByteArray sonde() {
    QByteArray t = "t;ms;s;an\n";
    for (int i = 0; i < 60; ++i)
        t += QByteArray::number(i) + ';' + QByteArray::number(36'000'000 + 1000 * i) + ';' +
             QByteArray::number(i) + ";2027\n";
    return t;
}

void souris(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton bouton,
            Qt::MouseButtons boutons) {
    QMouseEvent e(type, p, w->mapToGlobal(p), bouton, boutons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

bool memes(const QCPRange& a, const QCPRange& b) {
    return qFuzzyCompare(a.lower, b.lower) && qFuzzyCompare(a.upper, b.upper);
}

} // namespace

class Testmenurepere : public QObject {
    Q_OBJECT
    QTemporaryDir dossier;
    QStringList messages;
    QString choisi;
    std::unique_ptr<TFrepere> fenetre;

    TFrepere* importe(const QByteArray& contenu) {
        fenetre.reset(essai::fenetreimportee(dossier, contenu, QStringLiteral("sonde.csv")));
        if (!fenetre) return nullptr;
        fenetre->resize(640, 480);
        fenetre->Chart1->replot();
        return fenetre.get();
    }

private slots:
    void init() {
        reinitialisetout();
        ui::reinitialisecrochets();
        messages.clear();
        QVERIFY(dossier.isValid());
        QDir::setCurrent(dossier.path());
        ui::crochets().message = [this](const QString& t) { messages << t; };
        ui::crochets().choix = [this](const ui::Choix&) { return choisi; };
    }
    void cleanup() {
        fenetre.reset();
        detruisreperes();
    }

    void textsInFrenchAndEnglish() {
        const struct {
            const char* fichier; // language file loaded first, none: the built-in texts
            QStringList textes;  // the menu's items (the analysis' submenu last), then the legend's
        } cas[] = {
            {nullptr,
             {"Ajuster", "A sur son propre axe", "Enregistrer l'image...", "Légende", "Analyse",
              "En haut à gauche", "En haut à droite", "En bas à gauche", "En bas à droite",
              "Au-dessus du graphique"}},
            {TAVRI_SOURCE "/HTML/tavrilog_en.lng",
             {"Fit", "A on its own axis", "Save picture...", "Legend", "Analysis", "Top left",
              "Top right", "Bottom left", "Bottom right", "Above the chart"}},
        };
        for (const auto& c : cas) {
            reinitialiselangue();
            if (c.fichier) chargelangue(c.fichier);
            fenetre.reset(creerepere());
            Menurepere* m = fenetre->menurepere;
            QStringList vus;
            for (QAction* a : m->menu->actions())
                vus << a->text();
            for (QAction* a : m->legende->actions())
                vus << a->text();
            QCOMPARE(vus, c.textes);
            QVERIFY(!m->axea->isChecked());
            QVERIFY(m->places[Menurepere::dessus]->isChecked());
        }
    }

    // The right button opens the menu and neither drags the ranges nor stops them following the
    // data; the left button drags.
    void rightButtonOpensTheMenuOnly() {
        TFrepere* f = importe(sonde());
        QCustomPlot* c = f->Chart1;
        f->show();
        const QPoint milieu = c->axisRect()->rect().center();
        QContextMenuEvent clic(QContextMenuEvent::Mouse, milieu, c->mapToGlobal(milieu));
        QApplication::sendEvent(c, &clic);
        QTRY_VERIFY(f->menurepere->menu->isVisible());
        f->menurepere->menu->hide();

        const QCPRange x = c->xAxis->range(), y = c->yAxis->range();
        souris(c, QEvent::MouseButtonPress, milieu, Qt::RightButton, Qt::RightButton);
        souris(c, QEvent::MouseMove, milieu + QPoint(40, 30), Qt::NoButton, Qt::RightButton);
        souris(c, QEvent::MouseButtonRelease, milieu + QPoint(40, 30), Qt::RightButton,
               Qt::NoButton);
        QVERIFY(memes(c->xAxis->range(), x));
        QVERIFY(memes(c->yAxis->range(), y));
        QVERIFY(f->suitlesdonnees());

        souris(c, QEvent::MouseButtonPress, milieu, Qt::LeftButton, Qt::LeftButton);
        souris(c, QEvent::MouseMove, milieu + QPoint(40, 30), Qt::NoButton, Qt::LeftButton);
        souris(c, QEvent::MouseButtonRelease, milieu + QPoint(40, 30), Qt::LeftButton,
               Qt::NoButton);
        QVERIFY(!memes(c->xAxis->range(), x));
        QVERIFY(!f->suitlesdonnees());
    }

    // A on its own axis during a run: the right-hand axis follows A's points with its own ticks
    // in green, the left one P's only; a zoom or a drag moves both; off again, the right-hand
    // axis mirrors the left one without tick labels.
    void aOnItsOwnAxisFollowsItsData() {
        void* h = dlopen(FIXTURE_DEUXVOIES, RTLD_NOW);
        QVERIFY(h);
        fixe = reinterpret_cast<void (*)(int, double)>(dlsym(h, "fixture_fixe"));
        fixe(0, 1);
        fixe(1, 10);
        for (Tpilote* s : {&P, &A}) {
            chargepilote(*s, FIXTURE_DEUXVOIES);
            s->utilise = true;
        }
        P.numvoie = 0;
        P.chfonction = "1000+xp";
        A.numvoie = 1;
        A.chfonction = "xa";
        intervalle = 0.05;
        nbmaxmesures = 1000;
        fenetre.reset(creerepere());
        TFrepere* f = fenetre.get();
        QCustomPlot* c = f->Chart1;
        Menurepere* m = f->menurepere;
        f->demarremesures();
        QTRY_VERIFY_WITH_TIMEOUT(f->CLSA->dataCount() >= 2, 3000);
        // Off: the right-hand axis shows A's title and the left axis' range, no labels.
        QVERIFY(c->yAxis2->visible());
        QVERIFY(!c->yAxis2->tickLabels());
        QVERIFY(memes(c->yAxis2->range(), c->yAxis->range()));
        QVERIFY(c->yAxis->range().contains(10) && c->yAxis->range().contains(1001));

        m->axea->trigger();
        QVERIFY(m->axeapropre());
        QCOMPARE(f->CLSA->valueAxis(), c->yAxis2);
        QCOMPARE(f->CLSP->valueAxis(), c->yAxis);
        QVERIFY(c->yAxis2->tickLabels());
        QCOMPARE(c->yAxis2->tickLabelColor(), QColor(0, 128, 0));
        QCOMPARE(c->yAxis2->basePen().color(), QColor(0, 128, 0));
        QCOMPARE(c->yAxis2->label(), QString("voie 1||xa"));
        QVERIFY(c->yAxis2->range().contains(10));
        QVERIFY(!c->yAxis->range().contains(10));
        QVERIFY(c->yAxis->range().contains(1001));

        // The ranges follow the new points: A's on the right, P's on the left.
        fixe(1, 50);
        fixe(0, 3);
        QTRY_VERIFY_WITH_TIMEOUT(c->yAxis2->range().contains(50), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(c->yAxis->range().contains(1003), 3000);
        QVERIFY(!c->yAxis->range().contains(50));
        QVERIFY(c->yAxis2->range().upper < 60);

        // A zoom moves both value axes, and the ranges stay where the user put them.
        const QCPRange gauche = c->yAxis->range(), droite = c->yAxis2->range();
        f->show();
        const QPoint milieu = c->axisRect()->rect().center();
        QWheelEvent roue(milieu, c->mapToGlobal(milieu), QPoint(), QPoint(0, 120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(c, &roue);
        QVERIFY(!f->suitlesdonnees());
        QVERIFY(c->yAxis->range().size() < gauche.size());
        QVERIFY(c->yAxis2->range().size() < droite.size());
        const QCPRange zoome = c->yAxis2->range();
        // A tick records A's new value: the ranges stay where the zoom put them.
        fixe(1, 500);
        QTRY_VERIFY_WITH_TIMEOUT(f->tableau.clsa[f->tableau.clsa.taille() - 1].y == 500, 3000);
        QVERIFY(memes(c->yAxis2->range(), zoome));

        // Off: A back on the left axis, which the right one mirrors again.
        m->axea->trigger();
        QVERIFY(!m->axeapropre());
        QCOMPARE(f->CLSA->valueAxis(), c->yAxis);
        QVERIFY(!c->yAxis2->tickLabels());
        QVERIFY(c->yAxis2->visible());
        QVERIFY(memes(c->yAxis2->range(), c->yAxis->range()));
        c->yAxis->setRange(-7, 7);
        QVERIFY(memes(c->yAxis2->range(), QCPRange(-7, 7)));
        f->ajustetout();
        QVERIFY(c->yAxis->range().contains(500) && c->yAxis->range().contains(1003));
        QVERIFY(memes(c->yAxis2->range(), c->yAxis->range()));
        f->mrep_stopClick();
    }

    // An import whose A is drawn in file order (its t goes back) moves its curve too.
    void aOnItsOwnAxisTakesTheCurve() {
        TFrepere* f = importe("t;p;a\n0;1000;1\n2;1001;2\n1;1002;3\n");
        QVERIFY(f->courbes[1]);
        f->menurepere->axepropre(true);
        QCOMPARE(f->courbes[1]->valueAxis(), f->Chart1->yAxis2);
        QVERIFY(f->Chart1->yAxis2->range().contains(1) && f->Chart1->yAxis2->range().contains(3));
        QVERIFY(f->Chart1->yAxis2->range().upper < 10);
        f->menurepere->axepropre(false);
        QCOMPARE(f->courbes[1]->valueAxis(), f->Chart1->yAxis);
    }

    // By default the legend is in a row above the plot, its entries side by side: no point
    // falls under it. Inside, it sits in the chosen corner; back above, no row is left over.
    void legendCoversNoPoint() {
        TFrepere* f = importe(sonde());
        QCustomPlot* c = f->Chart1;
        QCPLegend* l = c->legend;
        QCOMPARE(l->itemCount(), 3);
        const QRect plot = c->axisRect()->rect();
        QVERIFY(!l->outerRect().intersects(plot));
        QVERIFY(l->outerRect().bottom() <= plot.top());
        for (int i = 1; i < 3; ++i)
            QCOMPARE(l->item(i)->outerRect().top(), l->item(0)->outerRect().top());
        for (QCPGraph* g : {f->CLSP, f->CLSA, f->CLSS})
            for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it) {
                const QPointF p(g->keyAxis()->coordToPixel(it->key),
                                g->valueAxis()->coordToPixel(it->value));
                QVERIFY(!l->outerRect().contains(p.toPoint()));
            }
        const int rangs = c->plotLayout()->rowCount();

        const struct {
            Menurepere::Place place;
            bool gauche, haut;
        } coins[] = {
            {Menurepere::hautgauche, true, true},
            {Menurepere::hautdroite, false, true},
            {Menurepere::basgauche, true, false},
            {Menurepere::basdroite, false, false},
        };
        for (const auto& coin : coins) {
            f->menurepere->places[coin.place]->trigger();
            c->replot();
            QCOMPARE(c->plotLayout()->rowCount(), rangs - 1);
            const QRect plot = c->axisRect()->rect();
            const QRect r = l->outerRect();
            QVERIFY(plot.contains(r));
            QVERIFY(qAbs((coin.gauche ? r.left() : plot.right() - r.right()) -
                         (coin.gauche ? plot.left() : 0)) <= 20);
            QVERIFY(qAbs(coin.haut ? r.top() - plot.top() : plot.bottom() - r.bottom()) <= 20);
            QCOMPARE(l->item(1)->outerRect().left(), l->item(0)->outerRect().left());
        }
        f->menurepere->places[Menurepere::dessus]->trigger();
        c->replot();
        QCOMPARE(c->plotLayout()->rowCount(), rangs);
        QVERIFY(!l->outerRect().intersects(c->axisRect()->rect()));
    }

    // The picture at the chosen size, in each format after the name's extension.
    void pictureFilesAtTheChosenSize() {
        TFrepere* f = importe(sonde());
        QSize propose;
        ui::crochets().taille = [&](QSize& t) {
            propose = t;
            t = QSize(500, 300);
            return true;
        };
        const struct {
            const char* nom;
            const char* ecrit;
        } cas[] = {{"chart.png", "chart.png"},
                   {"chart.PDF", "chart.PDF"},
                   {"chart.svg", "chart.svg"},
                   {"chart", "chart.png"}};
        for (const auto& c : cas) {
            choisi = dossier.filePath(c.nom);
            f->menurepere->image->trigger();
            QCOMPARE(propose, f->Chart1->size());
            const QString chemin = dossier.filePath(c.ecrit);
            QVERIFY2(QFile::exists(chemin), c.nom);
            const QString extension = QFileInfo(chemin).suffix().toLower();
            if (extension == "png") {
                QCOMPARE(QImage(chemin).size(), QSize(500, 300));
            } else if (extension == "svg") {
                QSvgRenderer svg(chemin);
                QVERIFY(svg.isValid());
                QCOMPARE(svg.defaultSize(), QSize(500, 300));
            } else {
                QFile pdf(chemin);
                QVERIFY(pdf.open(QIODevice::ReadOnly));
                const QByteArray contenu = pdf.readAll();
                QVERIFY(contenu.startsWith("%PDF"));
                QVERIFY(contenu.contains("/MediaBox [0 0 500.000000 300.000000]"));
            }
        }
        QVERIFY(messages.isEmpty());
        // Drawing at another size leaves the window's chart as it was.
        QCOMPARE(f->Chart1->viewport().size(), f->Chart1->size());

        // A folder that is not there: the system's message, no file.
        choisi = dossier.filePath("absent/chart.png");
        f->menurepere->image->trigger();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains("absent"), qPrintable(messages.first()));
        // Cancelling the size writes nothing.
        ui::crochets().taille = [](QSize&) { return false; };
        choisi = dossier.filePath("annule.png");
        f->menurepere->image->trigger();
        QVERIFY(!QFile::exists(choisi));
    }

    // The extension picks the format: the bytes say which was written. Any other extension, or
    // a raster picture whose pixels would pass 256 MiB, is refused with a message, writing
    // nothing; a vector picture has no such bound.
    void pictureFormatsAndRefusals() {
        TFrepere* f = importe(sonde());
        QSize taille(320, 200);
        int demandes = 0;
        ui::crochets().taille = [&](QSize& t) {
            ++demandes;
            t = taille;
            return true;
        };
        const struct {
            const char* nom;
            QByteArray debut;
        } formats[] = {{"c.png", "\x89PNG\r\n\x1a\n"},
                       {"c.jpg", "\xff\xd8\xff"},
                       {"c.JPEG", "\xff\xd8\xff"},
                       {"c.bmp", "BM"},
                       {"c", "\x89PNG"},
                       {"c.pdf", "%PDF"},
                       {"c.svg", "<?xml"}};
        for (const auto& c : formats) {
            choisi = dossier.filePath(c.nom);
            QString ecrit;
            formatimage(choisi, ecrit);
            f->menurepere->image->trigger();
            QFile fichier(ecrit);
            QVERIFY2(fichier.open(QIODevice::ReadOnly), c.nom);
            const QByteArray octets = fichier.readAll();
            QVERIFY2(octets.startsWith(c.debut), c.nom);
            if (c.debut != "%PDF" && c.debut != "<?xml")
                QCOMPARE(QImage::fromData(octets).size(), taille);
        }
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));

        // An unknown extension: said before the size is asked, in both languages.
        for (const char* langue : {"", TAVRI_SOURCE "/HTML/tavrilog_en.lng"}) {
            reinitialiselangue();
            if (*langue) chargelangue(langue);
            messages.clear();
            demandes = 0;
            choisi = dossier.filePath("c.gif");
            f->menurepere->image->trigger();
            QVERIFY(!QFile::exists(choisi));
            QCOMPARE(demandes, 0);
            QCOMPARE(messages.size(), 1);
            QVERIFY2(messages.first().contains("« gif »") && messages.first().contains(".jpeg"),
                     qPrintable(messages.first()));
        }
        reinitialiselangue();

        // Too large for memory: refused before drawing; PDF and SVG at that size are written.
        taille = QSize(20000, 20000);
        messages.clear();
        choisi = dossier.filePath("grand.png");
        f->menurepere->image->trigger();
        QVERIFY(!QFile::exists(choisi));
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains("20000 × 20000") && messages.first().contains("1526"),
                 qPrintable(messages.first()));
        messages.clear();
        choisi = dossier.filePath("grand.svg");
        f->menurepere->image->trigger();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
        QCOMPARE(QSvgRenderer(choisi).defaultSize(), taille);
        // The bound itself: 8192 × 8192 pixels of 4 bytes are 256 MiB.
        QVERIFY(refusimage("c.bmp", 8192, 8192).isEmpty());
        QVERIFY(!refusimage("c.bmp", 8192, 8193).isEmpty());
        QVERIFY(refusimage("c.pdf", 20000, 20000).isEmpty());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 f->menurepere->sauveimage(dossier.filePath("d.jpg"), 9000, 9000));
        QVERIFY(!QFile::exists(dossier.filePath("d.jpg")));
    }

    // The chooser's filter names every format, in both languages.
    void pictureFilterNamesTheFormats() {
        TFrepere* f = importe(sonde());
        for (const char* langue : {"", TAVRI_SOURCE "/HTML/tavrilog_en.lng"}) {
            reinitialiselangue();
            if (*langue) chargelangue(langue);
            QString filtre;
            ui::crochets().choix = [&](const ui::Choix& c) {
                filtre = c.filtre;
                return QString();
            };
            f->menurepere->image->trigger();
            for (const char* motif : {"*.png", "*.jpg", "*.jpeg", "*.bmp", "*.pdf", "*.svg"})
                QVERIFY2(filtre.contains(motif), qPrintable(filtre));
            QVERIFY2(filtre.contains("JPEG") && filtre.contains("BMP"), qPrintable(filtre));
        }
        reinitialiselangue();
    }
};

QTEST_MAIN(Testmenurepere)
#include "test_menurepere.moc"
