// The analysis of a measurement window, offscreen, as a user drives it: a range marked by a
// Shift drag, a fit through its dialog (the curve drawn, the box's texts in both languages and
// decimal marks, the clipboard), a fit that fails, the statistics, area and tangent boxes.
#include "ajustement.h"
#include "analysefenetre.h"
#include "curseur.h"
#include "dialoguemodele.h"
#include "fenetreimportee.h"
#include "menurepere.h"
#include "modeleajuste.h"
#include "seams.h"
#include "uconfig.h"
#include "ulangue.h"
#include "umglz_rep.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <qcustomplot.h>

#include <charconv>
#include <cmath>
#include <memory>

namespace {

// y = 2x + 1 with ±0.1 alternating, x from 0 to 10. Fitted from 2 to 8 by a straight line:
// a = 2.0000000000000004 ± 0.02213133340689949, b = 1.0142857142857125 ± 0.11918087779779529,
// RMSE 0.09897433186107853, r² 0.9993881297165002 (ordinary least squares, by hand).
const QByteArray droite = "0;1.1\n1;2.9\n2;5.1\n3;6.9\n4;9.1\n5;10.9\n6;13.1\n7;14.9\n8;17.1\n"
                          "9;18.9\n10;21.1\n";

double lit(const QString& t) {
    const std::string s = QString(t).replace(',', '.').toStdString();
    double v = NAN;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

} // namespace

class Testanalyse : public QObject {
    Q_OBJECT
    QTemporaryDir dossier;
    std::unique_ptr<TFrepere> fenetre;
    QStringList messages;

    Analysefenetre* analyse() const { return fenetre->findChild<Analysefenetre*>(); }
    TFrepere* importe(const QByteArray& contenu) {
        fenetre.reset(essai::fenetreimportee(dossier, contenu));
        if (!fenetre) return nullptr;
        fenetre->resize(900, 600);
        fenetre->Chart1->replot();
        return fenetre.get();
    }
    QPoint pixel(double t, double y) const {
        QCustomPlot* c = fenetre->Chart1;
        return QPoint(qRound(c->xAxis->coordToPixel(t)), qRound(c->yAxis->coordToPixel(y)));
    }
    void glisse(double t0, double y0, double t1, double y1) {
        QCustomPlot* c = fenetre->Chart1;
        QTest::mousePress(c, Qt::LeftButton, Qt::ShiftModifier, pixel(t0, y0));
        QTest::mouseMove(c, pixel(t1, y1));
        QTest::mouseRelease(c, Qt::LeftButton, Qt::ShiftModifier, pixel(t1, y1));
    }
    // Fits through the dialog: `regle` fills it in; answers what the dialog said of its range.
    QString modelise(const std::function<void(Dialoguemodele&)>& regle) {
        QString plage;
        Dialoguemodele::crochet() = [&](Dialoguemodele& d) {
            plage = d.plage->text();
            regle(d);
        };
        analyse()->modeliser->trigger();
        Dialoguemodele::crochet() = nullptr;
        return plage;
    }
    static void choisitmodele(Dialoguemodele& d, const QString& nom) {
        d.modele->setCurrentIndex(d.modele->findData(nom));
    }

private slots:
    void init() {
        reinitialisetout();
        reinitialiselangue();
        ui::reinitialisecrochets();
        messages.clear();
        ui::crochets().message = [this](const QString& t) { messages << t; };
        QVERIFY(dossier.isValid());
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    }
    void cleanup() {
        Dialoguemodele::crochet() = nullptr;
        fenetre.reset();
        detruisreperes();
        reinitialiselangue();
        QLocale::setDefault(QLocale::c());
    }

    // Value and uncertainty rounded together to the uncertainty's two significant digits.
    void valueWithUncertainty_data() {
        QTest::addColumn<double>("v");
        QTest::addColumn<double>("u");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("decimals") << 1.0234 << 0.0312 << "1,023 ± 0,031";
        QTest::newRow("rounds up to a new digit") << 0.5 << 0.0996 << "0,50 ± 0,10";
        QTest::newRow("tens") << 12345.6 << 234.0 << "12350 ± 230";
        QTest::newRow("negative") << -3.14159 << 0.5 << "-3,14 ± 0,50";
        QTest::newRow("exactly two digits") << 7.0 << 1.5 << "7,0 ± 1,5";
    }
    void valueWithUncertainty() {
        QFETCH(double, v);
        QFETCH(double, u);
        QFETCH(QString, attendu);
        QCOMPARE(Analysefenetre::avecincertitude(v, u), attendu);
        QLocale::setDefault(QLocale(QLocale::English));
        QCOMPARE(Analysefenetre::avecincertitude(v, u), QString(attendu).replace(',', '.'));
    }

    // The submenu's items in both languages, every one with its text.
    void submenuTexts() {
        const struct {
            const char* fichier;
            QStringList textes;
        } cas[] = {
            {nullptr,
             {"Modéliser…", "Statistiques", "Aire", "Tangente", "",
              "Une voie en fonction d'une autre", "Dérivée", "Intégrale", "Lissage…", "",
              "Effacer la plage", "Copier les résultats", "Retirer"}},
            {TAVRI_SOURCE "/HTML/tavrilog_en.lng",
             {"Fit…", "Statistics", "Area", "Tangent", "", "One channel against another",
              "Derivative", "Integral", "Smoothing…", "", "Clear the range", "Copy the results",
              "Remove"}},
        };
        for (const auto& c : cas) {
            reinitialiselangue();
            if (c.fichier) chargelangue(c.fichier);
            importe(droite);
            QCOMPARE(analyse()->sousmenu->title(), QString(c.fichier ? "Analysis" : "Analyse"));
            QStringList vus;
            for (QAction* a : analyse()->sousmenu->actions())
                vus << a->text();
            QCOMPARE(vus, c.textes);
        }
    }

    // A Shift drag leaves its range marked on the series nearest the press; Escape clears it,
    // and so does a new drag, which marks its own.
    void shiftDragMarksTheRange() {
        importe(droite);
        Analysefenetre* a = analyse();
        QVERIFY(a);
        QVERIFY(!a->plage());
        glisse(2.1, 5.1, 7.9, 17.1);
        QVERIFY(a->plage());
        QCOMPARE(a->plage()->serie, 0);
        QCOMPARE(a->plage()->de, 2.0);
        QCOMPARE(a->plage()->a, 8.0);
        QVERIFY(a->ombreplage()->visible());
        QCOMPARE(a->ombreplage()->topLeft->coords().x(), 2.0);
        QCOMPARE(a->ombreplage()->bottomRight->coords().x(), 8.0);
        // The readout still shows the Δ.
        QCOMPARE(fenetre->curseur->texte(), QString("voie P\nΔt = 6\nΔY = 12"));
        QTest::keyClick(fenetre->Chart1, Qt::Key_Escape);
        QVERIFY(!a->plage());
        QVERIFY(!a->ombreplage()->visible());
        glisse(6.9, 13.1, 3.1, 6.9); // backwards
        QCOMPARE(a->plage()->de, 3.0);
        QCOMPARE(a->plage()->a, 7.0);
        QTest::mousePress(fenetre->Chart1, Qt::LeftButton, Qt::ShiftModifier, pixel(1, 2.9));
        QVERIFY(!a->plage()); // a new drag starts afresh
        QTest::mouseRelease(fenetre->Chart1, Qt::LeftButton, Qt::ShiftModifier, pixel(1, 2.9));
        QVERIFY(!a->plage()); // a click is no range
        glisse(2, 5.1, 8, 17.1);
        a->effaceplage->trigger();
        QVERIFY(!a->plage());
    }

    // A fit over the marked range: the dialog says which range, the curve drawn is the model at
    // its x in the series' colour, dashed, above the points, and the box gives the parameters in
    // the language and decimal mark of the user; the clipboard has them in full precision.
    void fitThroughTheDialog_data() {
        QTest::addColumn<QString>("langue");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("plage");
        QTest::addColumn<QString>("boite");
        const QString fr = "voie P : y = a*x+b\na = 2,000 ± 0,022\nb = 1,01 ± 0,12\n"
                           "RMSE = 0,09897\nr² = 0,999388";
        QTest::newRow("French") << QString() << QLocale(QLocale::French, QLocale::France)
                                << "voie P de 2 à 8" << fr;
        QTest::newRow("English, decimal point")
            << TAVRI_SOURCE "/HTML/tavrilog_en.lng" << QLocale(QLocale::English)
            << "voie P from 2 to 8" << QString(fr).replace(',', '.').replace(" : ", ": ");
        QTest::newRow("English, decimal comma")
            << TAVRI_SOURCE "/HTML/tavrilog_en.lng" << QLocale(QLocale::German)
            << "voie P from 2 to 8" << QString(fr).replace(" : ", ": ");
    }
    void fitThroughTheDialog() {
        QFETCH(QString, langue);
        QFETCH(QLocale, locale);
        QFETCH(QString, plage);
        QFETCH(QString, boite);
        if (!langue.isEmpty()) chargelangue(langue.toStdString());
        QLocale::setDefault(locale);
        importe(droite);
        glisse(2, 5.1, 8, 17.1);
        QCustomPlot* c = fenetre->Chart1;
        const int traces = c->plottableCount();
        const QString dit = modelise([](Dialoguemodele& d) {
            choisitmodele(d, "linear");
            QCOMPARE(d.parametres->rowCount(), 2);
            QCOMPARE(d.parametres->item(0, 0)->text(), QString("a"));
            QVERIFY(d.valide());
        });
        QCOMPARE(dit, plage);
        Analysefenetre* a = analyse();
        QCOMPARE(a->resultats().size(), std::size_t{1});
        QCOMPARE(c->plottableCount(), traces + 1);
        const auto& r = a->resultats()[0];
        auto* g = qobject_cast<QCPGraph*>(r.traces.at(0));
        QVERIFY(g);
        QCOMPARE(g->pen().color(), fenetre->CLSP->pen().color());
        QCOMPARE(g->pen().style(), Qt::DashLine);
        QVERIFY(g->layer()->index() > fenetre->CLSP->layer()->index());
        // The curve is the model with the core's parameters, over the range's points.
        const analyse::Modele m = analyse::Modele::choisit("linear");
        std::vector<double> x, y;
        for (int i = 0; i <= 10; ++i) {
            x.push_back(i);
            y.push_back(2 * i + 1 + (i % 2 ? -0.1 : 0.1));
        }
        analyse::Optionsajustement o;
        o.plage = {2.0, 8.0};
        const analyse::Ajustement attendu = analyse::ajuste(m, {x, y}, o);
        QVERIFY(g->dataCount() > 100);
        QCOMPARE(g->data()->constBegin()->key, 2.0);
        QCOMPARE((g->data()->constEnd() - 1)->key, 8.0);
        for (auto p = g->data()->constBegin(); p != g->data()->constEnd(); ++p)
            QCOMPARE(p->value, m.valeur(p->key, attendu.valeurs()));
        QCOMPARE(r.boite->text(), boite);
        QVERIFY(r.boite->visible());
        // The clipboard: tab-separated, every number read back to the very double.
        a->copie->trigger();
        const QStringList lignes = QApplication::clipboard()->text().split('\n');
        QVERIFY(lignes.size() >= 8);
        QCOMPARE(lignes[0].section('\t', 1), QString("a*x+b"));
        QCOMPARE(lignes[1].section('\t', 1), QString("voie P"));
        const QStringList pa = lignes[3].split('\t'), pb = lignes[4].split('\t');
        QCOMPARE(pa[0], QString("a"));
        QCOMPARE(lit(pa[1]), attendu.parametres[0].valeur);
        QCOMPARE(lit(pa[2]), attendu.parametres[0].incertitude);
        QCOMPARE(lit(pb[1]), attendu.parametres[1].valeur);
        QCOMPARE(lit(pb[2]), attendu.parametres[1].incertitude);
        QCOMPARE(lit(lignes[5].section('\t', 1)), attendu.rmse);
        QCOMPARE(lit(lignes[6].section('\t', 1)), attendu.r2);
        QCOMPARE(lignes[7], QString("n\t7"));
        QVERIFY(std::abs(attendu.parametres[0].incertitude - 0.02213133340689949) < 1e-12);
    }

    // Several fits stand on one window, each removable from the menu; a fixed parameter keeps
    // its value and says so; without a range the dialog says the whole series is taken.
    void severalFitsAndTheirRemoval() {
        importe(droite);
        QCustomPlot* c = fenetre->Chart1;
        const int traces = c->plottableCount(), objets = c->itemCount();
        const QString dit = modelise([](Dialoguemodele& d) {
            choisitmodele(d, "linear");
            d.parametres->item(1, 1)->setText("1");
            d.parametres->item(1, 2)->setCheckState(Qt::Checked);
            QVERIFY(d.valide());
        });
        QCOMPARE(dit, QString("voie P, série entière"));
        modelise([](Dialoguemodele& d) {
            choisitmodele(d, "poly2");
            QVERIFY(d.valide());
        });
        Analysefenetre* a = analyse();
        QCOMPARE(a->resultats().size(), std::size_t{2});
        QVERIFY(a->resultats()[0].boite->text().contains("\nb = 1 (fixé)\n"));
        QCOMPARE(c->plottableCount(), traces + 2);
        emit a->sousmenu->aboutToShow();
        QCOMPARE(a->retirer->actions().size(), 4); // two fits, a separator, remove all
        a->retirer->actions()[0]->trigger();
        QCOMPARE(a->resultats().size(), std::size_t{1});
        QVERIFY(a->resultats()[0].titre.contains("a*x^2+b*x+c"));
        a->retiretout();
        QCOMPARE(c->plottableCount(), traces);
        QCOMPARE(c->itemCount(), objets);
    }

    // A fit that fails says why in the dialog, which stays open, and draws nothing.
    void aFailingFitChangesNothing_data() {
        QTest::addColumn<QString>("modele");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("depart");
        QTest::newRow("too few points for the model") << "poly5"
                                                      << ""
                                                      << "";
        QTest::newRow("an expression that does not compile") << ""
                                                             << "a*x+"
                                                             << "";
        QTest::newRow("a starting value that is no number") << "linear"
                                                            << ""
                                                            << "1,2,3";
    }
    void aFailingFitChangesNothing() {
        QFETCH(QString, modele);
        QFETCH(QString, expression);
        QFETCH(QString, depart);
        importe(droite);
        glisse(2, 5.1, 5, 10.9); // four points
        QCustomPlot* c = fenetre->Chart1;
        const int traces = c->plottableCount(), objets = c->itemCount();
        QString erreur;
        bool fait = true;
        modelise([&](Dialoguemodele& d) {
            choisitmodele(d, modele);
            d.expression->setText(expression);
            if (!depart.isEmpty()) d.parametres->item(0, 1)->setText(depart);
            fait = d.valide();
            erreur = d.erreur->text();
            d.reject();
        });
        QVERIFY(!fait);
        QVERIFY2(!erreur.isEmpty(), qPrintable(erreur));
        QCOMPARE(c->plottableCount(), traces);
        QCOMPARE(c->itemCount(), objets);
        QVERIFY(analyse()->resultats().empty());
        QVERIFY(messages.isEmpty());
    }

    // The statistics of the range and its area, on known points, in a box and on the clipboard.
    void statisticsAndAreaBoxes() {
        importe("0;1\n1;3\n2;2\n3;5\n4;4\n5;100\n");
        glisse(0, 1, 4, 4);
        Analysefenetre* a = analyse();
        a->statistiques->trigger();
        QCOMPARE(a->resultats().back().boite->text(),
                 QString("voie P de 0 à 4\nn = 5\nmin = 1\nmax = 5\nmoyenne = 3\n"
                         "écart-type = 1,58114\nΔx = 4\nΔy = 3\npente = 0,8"));
        a->aire->trigger();
        QCOMPARE(a->resultats().back().boite->text(), QString("voie P de 0 à 4\naire = 12,5"));
        auto* ombre = qobject_cast<QCPCurve*>(a->resultats().back().traces.at(0));
        QVERIFY(ombre);
        QVERIFY(ombre->brush().style() != Qt::NoBrush);
        // Down to y = 0 at both ends, through the points in their order.
        QCOMPARE(ombre->dataCount(), 7);
        QCOMPARE(ombre->data()->at(0)->value, 0.0);
        QCOMPARE(ombre->data()->at(3)->value, 2.0);
        QCOMPARE(ombre->data()->at(6)->value, 0.0);
        a->copie->trigger();
        QVERIFY(QApplication::clipboard()->text().contains("\nécart-type\t1,5811388300841898\n"));
        QVERIFY(QApplication::clipboard()->text().contains("\nAire\t12,5\n"));
    }

    // The tangent follows the cursor while the command is active and stays where it is clicked,
    // its slope from the core's local fit (a parabola: exact for y = x²).
    void tangentFollowsThenStays() {
        QByteArray parabole;
        for (int i = 0; i <= 10; ++i)
            parabole += QByteArray::number(i) + ';' + QByteArray::number(i * i) + '\n';
        importe(parabole);
        Analysefenetre* a = analyse();
        a->tangente->trigger();
        QVERIFY(a->tangenteactive());
        QTest::mouseMove(fenetre->Chart1, pixel(3.1, 9));
        QVERIFY(a->resultats().empty());
        QTest::mouseMove(fenetre->Chart1, pixel(4.1, 16.5));
        QTest::mouseClick(fenetre->Chart1, Qt::LeftButton, {}, pixel(4.1, 16.5));
        QVERIFY(!a->tangenteactive());
        QCOMPARE(a->resultats().size(), std::size_t{1});
        const auto& r = a->resultats()[0];
        QVERIFY(r.boite->text().startsWith("pente en x = 4 : 8"));
        auto* l = dynamic_cast<QCPItemLine*>(r.objets.at(0));
        QVERIFY(l);
        const QPointF d = l->end->coords() - l->start->coords();
        QVERIFY(std::abs(d.y() / d.x() - 8) < 1e-9);
        QVERIFY(std::abs((l->start->coords().y() + l->end->coords().y()) / 2 - 16) < 1e-9);
    }

    // A box is moved by dragging it, without panning the chart.
    void aBoxIsDragged() {
        importe(droite);
        Analysefenetre* a = analyse();
        a->statistiques->trigger();
        fenetre->Chart1->replot();
        QCPItemText* b = a->resultats()[0].boite;
        const QPointF avant = b->position->coords();
        const QCPRange x = fenetre->Chart1->xAxis->range();
        const QPoint prise = b->topLeft->pixelPosition().toPoint() + QPoint(5, 5);
        QTest::mousePress(fenetre->Chart1, Qt::LeftButton, {}, prise);
        QTest::mouseMove(fenetre->Chart1, prise + QPoint(80, 40));
        QTest::mouseRelease(fenetre->Chart1, Qt::LeftButton, {}, prise + QPoint(80, 40));
        QVERIFY(b->position->coords().x() > avant.x() + 0.05);
        QVERIFY(b->position->coords().y() > avant.y() + 0.05);
        QCOMPARE(fenetre->Chart1->xAxis->range(), x);
    }
    // P against A: x is A's values, y P's, paired by table row (a row where A has no point is
    // left out), drawn in row order; the bottom axis names A; the exports are any window's.
    void oneChannelAgainstAnother() {
        importe("0;1;10\n1;2\n2;3;30\n3;2.5;20\n");
        TFrepere* source = fenetre.get();
        Analysefenetre* a = analyse();
        emit a->sousmenu->aboutToShow();
        QStringList items;
        for (QAction* i : a->contre->actions())
            items << i->text();
        QCOMPARE(items, QStringList({"Tracer P en fonction de A", "Tracer A en fonction de P"}));
        a->contre->actions()[0]->trigger();
        std::unique_ptr<TFrepere> n(Frepere);
        QVERIFY(n.get() != source);
        QCOMPARE(n->windowTitle(), QString("voie P en fonction de voie A"));
        QCOMPARE(n->Chart1->xAxis->label(), QString("voie A"));
        const Serie& p = n->tableau.clsp;
        QCOMPARE(p.taille(), std::size_t{3});
        const double attendus[][2] = {{10, 1}, {30, 3}, {20, 2.5}};
        for (std::size_t i = 0; i < 3; ++i) {
            QCOMPARE(p[i].x, attendus[i][0]);
            QCOMPARE(p[i].y, attendus[i][1]);
        }
        // x goes back: a curve in row order, not a graph sorted by x.
        QVERIFY(n->courbes[0]);
        QCOMPARE(n->courbes[0]->data()->at(2)->key, 20.0);
        QVERIFY(n->tableau.clsa.vide());
        n->mrep_copietitretabvirgClick();
        QCOMPARE(QApplication::clipboard()->text(),
                 QString("voie P en fonction de voie A\r\nt(s) \tvoie P\r\n10\t1\r\n30\t3\r\n"
                         "20\t2,5\r\n"));
        // The analysis works in it: the fit of P against A, over A's values.
        Analysefenetre* b = n->findChild<Analysefenetre*>();
        QVERIFY(b);
        Dialoguemodele::crochet() = [](Dialoguemodele& d) {
            choisitmodele(d, "linear");
            QVERIFY(d.valide());
        };
        b->modeliser->trigger();
        Dialoguemodele::crochet() = nullptr;
        QCOMPARE(b->resultats().size(), std::size_t{1});
        QVERIFY(analyse()->resultats().empty());
        const auto* g = qobject_cast<QCPGraph*>(b->resultats()[0].traces.at(0));
        QCOMPARE(g->data()->constBegin()->key, 10.0);
        QCOMPARE((g->data()->constEnd() - 1)->key, 30.0);
    }

    // Derived windows: the derivative, the integral and a smoothing of the current series, each
    // in a new window titled with what it holds, exported as any window; their points are in
    // no file, so a close asks first.
    void derivedWindows() {
        QByteArray parabole;
        for (int i = 0; i <= 6; ++i)
            parabole += QByteArray::number(i) + ';' + QByteArray::number(i * i) + '\n';
        importe(parabole);
        Analysefenetre* a = analyse();
        struct {
            Analysefenetre::Derivation d;
            QString titre;
            std::vector<double> y;
        } cas[] = {
            {Analysefenetre::Derivation::derivee, "dP/dt", {0, 2, 4, 6, 8, 10, 12}},
            {Analysefenetre::Derivation::integrale, "∫P dt", {0, 0.5, 3, 9.5, 22, 42.5, 73}},
        };
        for (const auto& c : cas) {
            std::unique_ptr<TFrepere> n(a->derive(c.d));
            QVERIFY(n);
            QCOMPARE(Frepere, n.get());
            QCOMPARE(n->windowTitle(), c.titre);
            QCOMPARE(n->tableau.clsp.taille(), c.y.size());
            for (std::size_t i = 0; i < c.y.size(); ++i) {
                QCOMPARE(n->tableau.clsp[i].x, double(i));
                QVERIFY2(std::abs(n->tableau.clsp[i].y - c.y[i]) < 1e-9,
                         qPrintable(QString::number(i)));
            }
            n->mrep_copietitretabpointClick();
            QVERIFY(QApplication::clipboard()->text().startsWith(c.titre + "\r\nt(s) \t" + c.titre +
                                                                 "\r\n0\t0\r\n"));
            // Closing asks; cancel keeps the window.
            QStringList questions;
            ui::crochets().question = [&](const QString& t, const QStringList&) {
                questions << t;
                return 2;
            };
            n->close();
            QCOMPARE(questions.size(), 1);
            QVERIFY(n->isVisible());
            ui::crochets().question = nullptr;
        }
        Analysefenetre::crochetlissage() = [](Analysefenetre::Derivation& d, int& k) {
            d = Analysefenetre::Derivation::savitzkygolay;
            k = 5;
            return true;
        };
        a->lissage->trigger();
        Analysefenetre::crochetlissage() = nullptr;
        std::unique_ptr<TFrepere> n(Frepere);
        QVERIFY(n.get() != fenetre.get());
        QCOMPARE(n->windowTitle(), QString("P lissé (Savitzky–Golay sur 5 points)"));
        // A parabola is its own Savitzky-Golay smoothing of order 2.
        for (std::size_t i = 0; i < 7; ++i)
            QVERIFY(std::abs(n->tableau.clsp[i].y - double(i * i)) < 1e-9);
    }

    // Once its points are in a file, a derived window closes without asking.
    void aSavedDerivedWindowClosesWithoutAsking() {
        importe("0;0\n1;1\n2;4\n3;9\n");
        std::unique_ptr<TFrepere> n(analyse()->derive(Analysefenetre::Derivation::integrale));
        QVERIFY(n);
        const QString chemin = dossier.filePath("integrale.csv");
        ui::crochets().choix = [&](const ui::Choix&) { return chemin; };
        n->mrep_regcsvClick();
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("\r\n3,9.5\r\n"));
        int questions = 0;
        ui::crochets().question = [&](const QString&, const QStringList&) {
            ++questions;
            return 2;
        };
        n->close();
        QCOMPARE(questions, 0);
        QVERIFY(!n->isVisible());
    }

    // On a series whose x goes back, the derivative and the integral say so and open nothing.
    void derivativeOfASweepOpensNothing() {
        importe("0;0\n1;1\n2;4\n1;2\n");
        Analysefenetre* a = analyse();
        for (auto d :
             {Analysefenetre::Derivation::derivee, Analysefenetre::Derivation::integrale}) {
            messages.clear();
            QCOMPARE(a->derive(d), nullptr);
            QCOMPARE(messages.size(), 1);
            QCOMPARE(Frepere, fenetre.get());
        }
    }
    // What the analysis draws is part of the chart: the saved picture and "Copier graphique"
    // show it, and once removed the picture is the chart's own again.
    void resultsAreInThePictures() {
        importe(droite);
        QCustomPlot* c = fenetre->Chart1;
        const QImage avant = c->toPixmap(600, 400).toImage();
        Analysefenetre* a = analyse();
        glisse(2, 5.1, 8, 17.1);
        a->statistiques->trigger();
        modelise([](Dialoguemodele& d) {
            choisitmodele(d, "linear");
            QVERIFY(d.valide());
        });
        const QString chemin = dossier.filePath("graphique.png");
        QCOMPARE(fenetre->menurepere->sauveimage(chemin, 600, 400), chemin);
        const QImage sauvee(chemin);
        QCOMPARE(sauvee.size(), QSize(600, 400));
        QVERIFY(sauvee.convertToFormat(avant.format()) != avant);
        fenetre->mrep_copiegraphiqueClick();
        QCOMPARE(QApplication::clipboard()->pixmap().size(), c->size());
        a->retiretout();
        a->effaceplage_();
        QEvent sortie(QEvent::Leave); // the readout's Δ goes too
        QCoreApplication::sendEvent(c, &sortie);
        QCOMPARE(c->toPixmap(600, 400).toImage(), avant);
    }

    // During a run the commands take the points recorded so far; a fit drawn then stays as
    // fitted while points come, until it is asked again.
    void aFitDuringARunStaysAsFitted() {
        fenetre.reset(creerepere());
        fenetre->resize(900, 600);
        fenetre->show();
        auto ajoute = [this](int de, int a) {
            for (int i = de; i < a; ++i) {
                fenetre->tableau.clsp.ajoute(i, 3.0 * i);
                fenetre->CLSP->addData(i, 3.0 * i);
            }
        };
        ajoute(0, 5);
        fenetre->ajustetout();
        fenetre->Chart1->replot();
        Analysefenetre* a = analyse();
        const auto fit = [&] {
            modelise([](Dialoguemodele& d) {
                choisitmodele(d, "linear");
                QVERIFY(d.valide());
            });
        };
        fit();
        QCOMPARE(a->resultats().size(), std::size_t{1});
        auto* g = qobject_cast<QCPGraph*>(a->resultats()[0].traces.at(0));
        const QString boite = a->resultats()[0].boite->text();
        QCOMPARE((g->data()->constEnd() - 1)->key, 4.0);
        ajoute(5, 10);
        fenetre->Chart1->replot();
        QCOMPARE((g->data()->constEnd() - 1)->key, 4.0);
        QCOMPARE(a->resultats()[0].boite->text(), boite);
        fit();
        auto* h = qobject_cast<QCPGraph*>(a->resultats()[1].traces.at(0));
        QCOMPARE((h->data()->constEnd() - 1)->key, 9.0);
    }
};

QTEST_MAIN(Testanalyse)
#include "test_analyse.moc"
