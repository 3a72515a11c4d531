// The measurement window, offscreen, through the seams: a run, stop, exports, titles, the
// "Engendrer" rule, imports.
#include "umglz_rep.h"

#include "choixcolonnes.h"

#include "fenetreimportee.h"
#include "ligneprogression.h"
#include "seams.h"
#include "temoin.h"
#include "uconfig.h"
#include "upilotes.h"
#include "uvariables.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <qcustomplot.h>

#include <dlfcn.h>

#include <memory>
#include <stdexcept>

namespace {

void (*fixe)(int, double) = nullptr;

QByteArray lis(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QList<QPointF> points(QCPGraph* g) {
    QList<QPointF> p;
    for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it)
        p << QPointF(it->key, it->value);
    return p;
}

QList<QPointF> points(QCPCurve* c) {
    QList<QPointF> p;
    for (auto it = c->data()->constBegin(); it != c->data()->constEnd(); ++it)
        p << QPointF(it->key, it->value);
    return p;
}

// Whether the picture has a red pixel within 2 pixels of the chart point (x, y).
bool rougepres(const QImage& image, QCustomPlot* chart, double x, double y) {
    const int px = qRound(chart->xAxis->coordToPixel(x));
    const int py = qRound(chart->yAxis->coordToPixel(y));
    for (int i = px - 2; i <= px + 2; ++i)
        for (int j = py - 2; j <= py + 2; ++j) {
            if (!image.valid(i, j)) continue;
            const QColor c = image.pixelColor(i, j);
            if (c.red() - c.green() > 60 && c.red() - c.blue() > 60) return true;
        }
    return false;
}

} // namespace

class Testrepere : public QObject {
    Q_OBJECT
    QTemporaryDir dossier;
    QStringList messages;
    QString choisi; // what the save chooser answers
    ui::Choix vu;   // what it was asked
    std::unique_ptr<TFrepere> fenetre;

    TFrepere* importe(const QByteArray& contenu) {
        fenetre.reset(essai::fenetreimportee(dossier, contenu));
        return fenetre.get();
    }

private slots:
    void init() {
        reinitialisetout();
        ui::reinitialisecrochets();
        messages.clear();
        QVERIFY(dossier.isValid());
        QDir::setCurrent(dossier.path());
        QFile::remove(dossier.filePath("memo.txt"));
        ui::crochets().message = [this](const QString& t) { messages << t; };
        ui::crochets().choix = [this](const ui::Choix& c) {
            vu = c;
            return choisi;
        };
        void* h = dlopen(FIXTURE_DEUXVOIES, RTLD_NOW);
        QVERIFY(h);
        fixe = reinterpret_cast<void (*)(int, double)>(dlsym(h, "fixture_fixe"));
        fixe(0, 1.5);
        fixe(1, -2);
    }
    void cleanup() {
        fenetre.reset();
        detruisreperes();
    }

    void runRecordsUntilNbmaxThenStaysStill() {
        for (Tpilote* s : {&P, &A}) {
            chargepilote(*s, FIXTURE_DEUXVOIES);
            s->utilise = true;
        }
        P.numvoie = 0;
        P.chfonction = "2*xp";
        A.numvoie = 1;
        A.chfonction = "xa";
        intervalle = 0.1;
        nbmaxmesures = 3;
        fenetre.reset(creerepere());
        QCOMPARE(Frepere, fenetre.get());
        fenetre->demarremesures();
        QCOMPARE(fenetre->Timerrepere->interval(), 100);
        QCOMPARE(fenetre->Timerrepere->timerType(), Qt::PreciseTimer);
        QCOMPARE(fenetre->Chart1->xAxis->label(), QString("t(s)"));
        QCOMPARE(fenetre->Chart1->yAxis->label(), QString("voie 0||2*xp"));
        QVERIFY(fenetre->Chart1->yAxis2->visible());
        QCOMPARE(fenetre->Chart1->yAxis2->label(), QString("voie 1||xa"));
        QCOMPARE(fenetre->Chart1->yAxis2->labelColor(), QColor(0, 128, 0));

        // The run ends after its third tick: once its timer has stopped, nothing more can come.
        QTRY_VERIFY_WITH_TIMEOUT(!fenetre->Timerrepere->isActive(), 3000);
        QCOMPARE(fenetre->progression->progression().ticks(), std::size_t{3});
        QCOMPARE(fenetre->CLSP->dataCount(), 3);
        QCOMPARE(fenetre->CLSA->dataCount(), 3);
        QCOMPARE(fenetre->CLSS->dataCount(), 0);
        QCOMPARE(fenetre->CLSP->data()->at(0)->value, 3.0);
        QCOMPARE(fenetre->tableau.clsa[2].y, -2.0);
        QVERIFY(!fenetre->Timerrepere->isActive()); // the run is over
        // The axes followed the data.
        QVERIFY(fenetre->Chart1->xAxis->range().contains(fenetre->tableau.clsp[2].x));
        QCOMPARE(lis("memo.txt").count("\r\n"), 3);
        QVERIFY(messages.isEmpty());

        // A new window starts a second run; "Stop !" ends it with its points kept.
        nbmaxmesures = 1000;
        std::unique_ptr<TFrepere> deuxieme(creerepere());
        deuxieme->demarremesures();
        QTRY_VERIFY_WITH_TIMEOUT(deuxieme->CLSP->dataCount() >= 1, 3000);
        QVERIFY(deuxieme->Timerrepere->isActive());
        deuxieme->findChild<QAction*>("mrep_stop")->trigger();
        QVERIFY(!deuxieme->Timerrepere->isActive());
        const int n = deuxieme->CLSP->dataCount();
        QVERIFY(essai::laissetourner(100)); // two ticks' time, had the run gone on
        QCOMPARE(deuxieme->CLSP->dataCount(), n);
        QCOMPARE(fenetre->CLSP->dataCount(), 3);
    }

    // Closing only hides a window: its run goes on recording and logging until it ends, and
    // then the window is freed; a closed window that records nothing is freed at once; the
    // others are freed at exit. An import never runs the timer.
    void closedWindowsAreFreedOnceNotRecording() {
        chargepilote(P, FIXTURE_DEUXVOIES);
        P.utilise = true;
        P.numvoie = 0;
        P.chfonction = "xp";
        intervalle = 0.05;
        nbmaxmesures = 6;
        QPointer<TFrepere> enmarche = creerepere();
        enmarche->demarremesures();
        QTRY_VERIFY_WITH_TIMEOUT(enmarche->CLSP->dataCount() >= 1, 3000);
        // Its points are in no file: the question comes first, answered "close anyway".
        int questions = 0;
        ui::crochets().question = [&questions](const QString&, const QStringList&) {
            ++questions;
            return 1;
        };
        enmarche->close();
        QCOMPARE(questions, 1);
        QVERIFY(!enmarche->isVisible());
        QTest::qWait(20);
        QVERIFY(enmarche);
        QTRY_VERIFY_WITH_TIMEOUT(!enmarche, 3000);
        QCOMPARE(lis("memo.txt").count("\r\n"), 6);

        QPointer<TFrepere> importee = importe("0;1\n1;2\n");
        fenetre.release(); // the window frees itself from now on
        QVERIFY(!importee->Timerrepere->isActive());
        importee->close();
        QTRY_VERIFY(!importee);
        QCOMPARE(Frepere, nullptr);

        nbmaxmesures = 1000;
        QPointer<TFrepere> arretee = creerepere();
        arretee->demarremesures();
        arretee->findChild<QAction*>("mrep_stop")->trigger();
        QPointer<TFrepere> ouverte = creerepere();
        ouverte->demarremesures();
        arretee->close();
        QTRY_VERIFY(!arretee);
        QVERIFY(ouverte);
        detruisreperes();
        QVERIFY(!ouverte);
        QVERIFY(messages.isEmpty());
    }

    void tickFaultsAreReportedAndThePointsStay() {
        chargepilote(P, FIXTURE_DEUXVOIES);
        P.utilise = true;
        P.numvoie = 0;
        P.chfonction = "xp";
        intervalle = 0.1;
        nbmaxmesures = 1000;
        QDir().mkdir("memo.txt"); // the log cannot be opened
        fenetre.reset(creerepere());
        fenetre->demarremesures();
        QTRY_VERIFY_WITH_TIMEOUT(fenetre->CLSP->dataCount() >= 3, 3000);
        // The same fault at every tick: one box.
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains("memo.txt"), qPrintable(messages.first()));
        // An evaluation fault adds no point, and is reported once however many ticks fail.
        messages.clear();
        P.chfonction = "1/(xp-xp)";
        const int n = fenetre->CLSP->dataCount();
        QTRY_VERIFY_WITH_TIMEOUT(!messages.isEmpty(), 3000);
        QCOMPARE(messages, QStringList{"Division by zero"});
        // Three more ticks fail the same way.
        const std::size_t ticks = fenetre->progression->progression().ticks();
        QTRY_VERIFY_WITH_TIMEOUT(fenetre->progression->progression().ticks() >= ticks + 3, 3000);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(fenetre->CLSP->dataCount(), n);
        // Another expression failing the same way is a new fault to report.
        P.chfonction = "2/(xp-xp)";
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 2, 3000);
        QCOMPARE(messages.last(), QString("Division by zero"));
        QCOMPARE(fenetre->CLSP->dataCount(), n);
        QDir().rmdir("memo.txt");
    }

    void importThenExportsThenImportAgain() {
        nbmaxmesures = 1; // does not bound an import
        TFrepere* f = importe("t;U1;U2;U3\r\n0;1,5;2;3\r\n1;2,5;3;4\r\n2;3,5;4\n");
        QVERIFY(f->isVisible());
        QCOMPARE(f->Chart1->xAxis->label(), QString("t"));
        QCOMPARE(f->Chart1->yAxis->label(), QString("U1"));
        QCOMPARE(f->Chart1->yAxis2->label(), QString("U2"));
        QVERIFY(f->Chart1->yAxis2->visible());
        QCOMPARE(points(f->CLSP), (QList<QPointF>{{0, 1.5}, {1, 2.5}, {2, 3.5}}));
        QCOMPARE(points(f->CLSS), (QList<QPointF>{{0, 3}, {1, 4}}));
        QVERIFY(messages.isEmpty());

        // Clipboard: an imported file's window writes every column that holds points, whatever
        // the devices in use, titled with the file's titles; decimal commas.
        A.utilise = true;
        f->findChild<QAction*>("mrep_copietitretabvirg")->trigger();
        QCOMPARE(
            QApplication::clipboard()->text(),
            QString("Frepere\r\nt(s) \t\tU2\tU3\r\n0\t1,5\t2\t3\r\n1\t2,5\t3\t4\r\n2\t3,5\t4\r\n"));

        // A title box answered through the seam becomes the left column's title.
        ui::crochets().saisie = [](const QString&, const QString&, const QString&) {
            return QString("tension");
        };
        f->findChild<QAction*>("mrep_titreaxep")->trigger();
        QCOMPARE(f->Chart1->yAxis->label(), QString("tension"));
        ui::crochets().saisie = [](const QString&, const QString&, const QString& v) { return v; };
        f->findChild<QAction*>("mrep_titregen")->trigger(); // cancelled
        QCOMPARE(f->windowTitle(), QString("Frepere"));
        ui::crochets().saisie = nullptr;

        choisi = dossier.filePath("sortie.csv");
        f->findChild<QAction*>("mrep_regcsv")->trigger();
        QCOMPARE(vu.filtre, QString("Fichier CSV|*.csv"));
        QCOMPARE(vu.extension, QString("csv"));
        QCOMPARE(lis(choisi),
                 QByteArray("||t(s) ,tension,U2,U3,Frepere\r\n0,1.5,2,3\r\n1,2.5,3,4\r\n"
                            "2,3.5,4\r\n\r\n"));

        // Without titles for every save command, and the file opens again with the same points.
        f->findChild<QAction*>("mrep_regcsvsanstitres")->trigger();
        choisi = dossier.filePath("sortie2.csv");
        f->findChild<QAction*>("mrep_regpvv")->trigger();
        QCOMPARE(vu.filtre, QString("Fichier texte ;,|*.csv"));
        QCOMPARE(lis(choisi), QByteArray("0;1,5;2;3\r\n1;2,5;3;4\r\n2;3,5;4\r\n\r\n"));
        std::unique_ptr<TFrepere> ancien(fenetre.release());
        TFrepere* g = importe(lis(choisi));
        QVERIFY(g != ancien.get());
        QCOMPARE(Frepere, g);
        QCOMPARE(points(g->CLSP), points(ancien->CLSP));
        QCOMPARE(points(g->CLSA), points(ancien->CLSA));
        QCOMPARE(points(g->CLSS), points(ancien->CLSS));
        QCOMPARE(g->Chart1->xAxis->label(), QString("axe x"));

        // A cancelled chooser writes nothing.
        choisi.clear();
        QFile::remove(dossier.filePath("sortie.csv"));
        g->findChild<QAction*>("mrep_regcsv")->trigger();
        QVERIFY(!QFile::exists(dossier.filePath("sortie.csv")));
    }

    // A sweep up and down (P: t goes 0, 1, 0) is drawn in file order, on the chart and in the
    // copied picture; series whose t never goes back stay graphs.
    void importedSweepsAreDrawnInFileOrder() {
        TFrepere* f = importe("0;0;0\n1;1;1\n0;1\n");
        QVERIFY(f->courbes[0]);
        QCOMPARE(points(f->courbes[0]), (QList<QPointF>{{0, 0}, {1, 1}, {0, 1}}));
        QCOMPARE(f->CLSP->dataCount(), 0);
        QVERIFY(f->Chart1->legend->hasItemWithPlottable(f->courbes[0]));
        QVERIFY(!f->Chart1->legend->hasItemWithPlottable(f->CLSP));
        QCOMPARE(f->courbes[0]->pen(), f->CLSP->pen());
        QVERIFY(!f->courbes[1]);
        QCOMPARE(points(f->CLSA), (QList<QPointF>{{0, 0}, {1, 1}}));
        QVERIFY(f->Chart1->legend->hasItemWithPlottable(f->CLSA));

        f->findChild<QAction*>("mrep_copiegraphique")->trigger();
        const QImage image = QApplication::clipboard()->image();
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), f->Chart1->size());
        // From (0, 0) to (1, 1), then back along y = 1: no line up the y axis as in x order.
        QVERIFY(rougepres(image, f->Chart1, 0.5, 0.5));
        QVERIFY(rougepres(image, f->Chart1, 0.5, 1));
        QVERIFY(!rougepres(image, f->Chart1, 0, 0.5));
    }

    void emptyWindowExportsNothing() {
        fenetre.reset(creerepere());
        QApplication::clipboard()->setText("avant");
        fenetre->findChild<QAction*>("mrep_copietabpoint")->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QString("avant"));
        choisi = dossier.filePath("vide.csv");
        fenetre->findChild<QAction*>("mrep_regcsv")->trigger();
        QVERIFY(!QFile::exists(choisi));
    }

    void importSkipsARowWithANonNumber() {
        TFrepere* f = importe("1;2\n5;abc\n7;8\n");
        QCOMPARE(points(f->CLSP), (QList<QPointF>{{1, 2}, {7, 8}}));
        QCOMPARE(messages, QStringList{"\"abc\" is an invalid float, colonne 2"});
        QVERIFY(f->isVisible());
        messages.clear();
        fenetre.reset(creerepere());
        fenetre->importe(dossier.filePath("absent.csv").toStdString());
        QCOMPARE(messages.size(), 1);
        QVERIFY(fenetre->isVisible());
    }

    // One box after the import: the first skipped row's message, then the file, its line and how
    // many rows were skipped; the rows around them are all drawn.
    void skippedRowsAreNamedInOneBox() {
        QStringList informatifs;
        ui::crochets().avis = [&](const QString& t, const QString& i) {
            messages << t;
            informatifs << i;
        };
        TFrepere* f = importe("t;u;v\n1;2;3\n2;z;3\n3;4;5\n;;\n5;x;1\n6;7;8\n");
        QCOMPARE(points(f->CLSP), (QList<QPointF>{{1, 2}, {3, 4}, {6, 7}}));
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains("invalid float"), qPrintable(messages[0]));
        QCOMPARE(informatifs, QStringList{dossier.filePath("import.csv") +
                                          " : ligne 3 sautée, 2 ligne(s) sautée(s) en tout"});
        messages.clear();
        importe("t;u\n1;2\n;;\n3;4\n"); // an empty row is no fault: no box
        QCOMPARE(messages, QStringList());
    }

    // A time column of dates: the bottom axis says from when; the other titles are the file's.
    void dateTimeColumnTitlesTheBottomAxis() {
        const struct {
            QByteArray contenu;
            QString axex, gauche;
        } cas[] = {
            {"Date;U\n2026-12-16 10:00:00;1\n2026-12-16 10:00:01.5;2\n",
             "Date depuis 2026-12-16 10:00:00", "U"},
            {"16/12/2026 10:00:00;1\n16/12/2026 10:00:01,5;2\n", "t(s) depuis 16/12/2026 10:00:00",
             "axe gauche"},
        };
        for (const auto& c : cas) {
            TFrepere* f = importe(c.contenu);
            QCOMPARE(points(f->CLSP), (QList<QPointF>{{0, 1}, {1.5, 2}}));
            QCOMPARE(f->Chart1->xAxis->label(), c.axex);
            QCOMPARE(f->Chart1->yAxis->label(), c.gauche);
        }
        importe("t;u\n0;1\n");
        QCOMPARE(fenetre->Chart1->xAxis->label(), QString("t")); // numbers: the title alone
    }

    // More than three value columns: the chosen ones become the series and give the titles;
    // cancelling closes the window without a word.
    void moreThanThreeColumnsAreChosen() {
        QStringList vus;
        std::vector<std::size_t> proposes;
        ui::crochets().colonnes = [&](const QStringList& c, std::vector<std::size_t>& choix) {
            vus = c;
            proposes = choix;
            choix = {6, 3};
            return true;
        };
        const QByteArray contenu = "t;a;b;c;;e\n0;1;2;3;4;5\n1;2;3;4;5;6\n";
        TFrepere* f = importe(contenu);
        QCOMPARE(vus, (QStringList{"t", "a", "b", "c", "Colonne 5", "e"}));
        QCOMPARE(proposes, (std::vector<std::size_t>{2, 3, 4}));
        QCOMPARE(points(f->CLSP), (QList<QPointF>{{0, 5}, {1, 6}}));
        QCOMPARE(points(f->CLSA), (QList<QPointF>{{0, 2}, {1, 3}}));
        QCOMPARE(f->CLSS->dataCount(), 0);
        QCOMPARE(f->Chart1->yAxis->label(), QString("e"));
        QCOMPARE(f->Chart1->yAxis2->label(), QString("b"));

        vus.clear();
        importe("t;a;b;c\n0;1;2;3\n"); // three: no question
        QCOMPARE(vus, QStringList());
        QCOMPARE(fenetre->CLSS->dataCount(), 1);

        ui::crochets().colonnes = [](const QStringList&, std::vector<std::size_t>&) {
            return false;
        };
        importe(contenu);
        QPointer<TFrepere> annulee = fenetre.release();
        QVERIFY(!annulee->isVisible());
        QTRY_VERIFY(annulee.isNull()); // freed once closed
        QCOMPARE(messages, QStringList());
    }

    // The dialog itself: the first three checked, a fourth cannot be checked, OK gives the
    // checked ones in file order.
    void columnDialogAllowsThreeAtMost() {
        std::vector<std::size_t> choix{2, 3, 4};
        QStringList vu; // "texte:enabled" of each box, after each step
        const auto etat = [&vu](QListWidget* l) {
            QString e;
            for (int i = 0; i < l->count(); ++i)
                e += QString::number(l->item(i)->checkState() == Qt::Checked) +
                     QString::number(bool(l->item(i)->flags() & Qt::ItemIsEnabled));
            vu << e;
        };
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            auto* liste = d->findChild<QListWidget*>();
            etat(liste);
            liste->item(0)->setCheckState(Qt::Unchecked);
            etat(liste);
            liste->item(3)->setCheckState(Qt::Checked);
            etat(liste);
            d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        QVERIFY(demandecolonnes(nullptr, {"t", "a", "b", "c", ""}, choix));
        // checked/enabled pairs for a, b, c, "Colonne 5"
        QCOMPARE(vu, (QStringList{"11111100", "01111101", "00111111"}));
        QCOMPARE(choix, (std::vector<std::size_t>{3, 4, 5}));
    }

    // A row whose last field is empty, one whose first value is missing: every export keeps each
    // value in its row, and a file saved by each save command, titles included, reopens with the
    // same points and no question about columns.
    void importWithGapsExportsEveryColumnInItsRowsAndReopens() {
        int questions = 0;
        ui::crochets().colonnes = [&](const QStringList&, std::vector<std::size_t>&) {
            ++questions;
            return true;
        };
        TFrepere* f = importe("t;a;b;c\n0;1;2;3\n1;2;3;\n2;3;;\n3;4;5;6\n4;;6;7\n");
        QCOMPARE(f->CLSP->dataCount(), 4);
        QCOMPARE(f->CLSA->dataCount(), 4);
        QCOMPARE(f->CLSS->dataCount(), 3);
        f->findChild<QAction*>("mrep_copietitretabpoint")->trigger();
        QCOMPARE(
            QApplication::clipboard()->text(),
            QString("Frepere\r\nt(s) \t\tb\tc\r\n0\t1\t2\t3\r\n1\t2\t3\r\n2\t3\r\n3\t4\t5\t6\r\n"
                    "4\t\t6\t7\r\n"));
        f->findChild<QAction*>("mrep_copietabvirg")->trigger();
        QCOMPARE(QApplication::clipboard()->text(),
                 QString("0\t1\t2\t3\r\n1\t2\t3\r\n2\t3\r\n3\t4\t5\t6\r\n4\t\t6\t7\r\n"));
        const struct {
            const char* action;
            const char* fichier;
            const char* rangs;
        } sauvegardes[] = {
            {"mrep_regcsv", "s1.csv", "0,1,2,3\r\n1,2,3\r\n2,3\r\n3,4,5,6\r\n4,,6,7\r\n"},
            {"mrep_regpvv", "s2.csv", "0;1;2;3\r\n1;2;3\r\n2;3\r\n3;4;5;6\r\n4;;6;7\r\n"},
            {"mrep_regtabpoint", "s3.tab",
             "0\t1\t2\t3\r\n1\t2\t3\r\n2\t3\r\n3\t4\t5\t6\r\n4\t\t6\t7\r\n"},
            {"mrep_regtabvirg", "s4.tab",
             "0\t1\t2\t3\r\n1\t2\t3\r\n2\t3\r\n3\t4\t5\t6\r\n4\t\t6\t7\r\n"},
        };
        std::unique_ptr<TFrepere> original(fenetre.release());
        for (const auto& s : sauvegardes) {
            choisi = dossier.filePath(s.fichier);
            original->findChild<QAction*>(s.action)->trigger();
            const QByteArray texte = lis(choisi);
            QVERIFY2(texte.endsWith(QByteArray(s.rangs) + "\r\n"), s.action);
            TFrepere* g = importe(texte);
            QCOMPARE(points(g->CLSP), points(original->CLSP));
            QCOMPARE(points(g->CLSA), points(original->CLSA));
            QCOMPARE(points(g->CLSS), points(original->CLSS));
        }
        QCOMPARE(questions, 0);
        QCOMPARE(messages, QStringList());
    }

    void engendrerRuleAndMessages() {
        TFrepere* f = importe("1;1;1\n2;2;2\n3;3;3\n4;4\n"); // CLSP 4 points, CLSA 3
        QVERIFY(f->mrep_pfa->isEnabled());
        f->FormClick();
        QVERIFY(!f->mrep_pfa->isEnabled());
        QVERIFY(!f->mrep_afp->isEnabled());
        f->tableau.clsa.ajoute(4, 4);
        f->FormClick();
        QVERIFY(f->mrep_afp->isEnabled());
        f->mrep_pfa->trigger();
        f->mrep_afp->trigger();
        QCOMPARE(messages, (QStringList{"dans pfa  : CLSP.count=4 // CLSA.count=4", "dans afp"}));
        messages.clear();
        f->mrep_aide->trigger();
        QCOMPARE(messages, QStringList{"Absent : tavrilog_repere.html"});
        f->findChild<QAction*>("mrep_copiegraphique")->trigger();
        QVERIFY(!QApplication::clipboard()->pixmap().isNull());
    }

    void periodRoundsHalvesToEven() {
        QCOMPARE(perioderepere(0.25), 250);
        QCOMPARE(perioderepere(0.0015), 2);
        QCOMPARE(perioderepere(0.0005), 1); // never a 0 ms timer
    }

    // An interval that would spin the timer or overflow its period refuses the run as it starts:
    // the run does not start, the window stays hidden, and the message names the interval.
    void runWithAnUnusableIntervalIsRefused() {
        for (double i : {0.0, -1.0, 2147483.5, 1e10}) {
            intervalle = i;
            fenetre.reset(creerepere());
            try {
                fenetre->demarremesures();
                QFAIL("the run started");
            } catch (const std::invalid_argument& e) {
                QVERIFY2(QString(e.what()).contains("is not a valid interval"), e.what());
            }
            QVERIFY(!fenetre->course.enmesure);
            QVERIFY(fenetre->Timerrepere->interval() > 0);
            QVERIFY(!fenetre->isVisible());
        }
    }
};

QTEST_MAIN(Testrepere)
#include "test_repere.moc"
