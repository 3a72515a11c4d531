/*
 * Builds the right-click menu of a measurement chart and carries out its items. The constructor
 * first saves the pens of the right-hand axis and the legend's frame, which axepropre and
 * placelegende change and later restore. While A has its own axis, suitdonnees replaces the common
 * fit with one per side. For a picture, enregistreimage collects the path and size and sauveimage
 * draws into memory, writing the file only at the end.
 */
#include "menurepere.h"

#include "ajuste.h"
#include "erreurmessage.h"
#include "formatimage.h"
#include "menus.h"
#include "seams.h"
#include "tableau.h"
#include "textes.h"
#include "ufichiers.h"
#include "ulangue.h"
#include "umglz_rep.h"

#include <QActionGroup>
#include <QBuffer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QMenu>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSvgGenerator>
#include <qcustomplot.h>

#include <algorithm>
#include <initializer_list>
#include <stdexcept>

namespace {

const QColor vert(0, 128, 0);

QString texte(const char* cle) {
    return ui::qtexte(tl(cle));
}

// The range of the points of `series` with the margin the window's own fit gives them; false
// when they have none.
bool etendue(std::initializer_list<const Serie*> series, QCPRange& r) {
    bool premier = true;
    double y0 = 0, y1 = 0;
    for (const Serie* s : series) {
        if (s->vide()) continue;
        // The first series with points sets both bounds; starting from the zeros above would drag
        // 0 into every range.
        y0 = premier ? s->ymin() : std::min(y0, s->ymin());
        y1 = premier ? s->ymax() : std::max(y1, s->ymax());
        premier = false;
    }
    if (premier) return false;
    // The margin is 5% of the span on each side: points from 10 to 30 give 9 to 31. A flat series
    // at 10 has no span and gets 9.5 to 10.5, since an axis needs a range wider than zero.
    const double dy = y1 > y0 ? (y1 - y0) * 0.05 : 0.5;
    r = QCPRange(y0 - dy, y1 + dy);
    return true;
}

// What draws A: its curve when an import drew it in file order, and its graph.
std::array<QCPAbstractPlottable*, 2> tracesA(TFrepere* f) {
    return {f->CLSA, f->courbes[1]};
}

// Copies yAxis' range to yAxis2, as the window does while A shares the left axis.
void lie(QCustomPlot* c, bool oui) {
    // Both names are overloaded, so the versions taking a range are picked here. Connecting and
    // disconnecting must name the same pair, or the link would not be cut.
    const auto signal = qOverload<const QCPRange&>(&QCPAxis::rangeChanged);
    const auto fente = qOverload<const QCPRange&>(&QCPAxis::setRange);
    // The unique connection makes a second call harmless: the range is still copied once per
    // change.
    if (oui)
        QObject::connect(c->yAxis, signal, c->yAxis2, fente, Qt::UniqueConnection);
    else
        QObject::disconnect(c->yAxis, signal, c->yAxis2, fente);
}

} // namespace

Menurepere::Menurepere(TFrepere* fenetre) : QObject(fenetre), f(fenetre) {
    QCustomPlot* c = f->Chart1;
    trait = c->yAxis2->basePen();
    graduation = c->yAxis2->tickPen();
    sousgraduation = c->yAxis2->subTickPen();
    couleurgraduations = c->yAxis2->tickLabelColor();
    // To be read before the placelegende call at the end of this constructor, which takes the
    // frame away.
    bord = c->legend->borderPen();

    menu = new QMenu(fenetre);
    menu->setObjectName(QStringLiteral("crep_menu"));
    ajuster = ui::action(menu, "crep_ajuster", [this] { f->ajustetout(); });
    axea = ui::action(menu, "crep_axea", nullptr);
    axea->setCheckable(true);
    // It listens to toggled rather than to a click, so checking the item from code moves the axis
    // as well.
    connect(axea, &QAction::toggled, this,
            [this](bool oui) { ui::protege([&] { axepropre(oui); }); });
    image = ui::action(menu, "crep_image", [this] { enregistreimage(); });
    legende = menu->addMenu(QString());
    legende->setObjectName(QStringLiteral("crep_legende"));
    legende->menuAction()->setObjectName(QStringLiteral("crep_legende"));
    auto* groupe = new QActionGroup(legende);
    // Same order as Place: the index is cast to a Place and also picks the slot in places.
    const char* noms[] = {"crep_leghautgauche", "crep_leghautdroite", "crep_legbasgauche",
                          "crep_legbasdroite", "crep_legdessus"};
    for (int i = 0; i < 5; ++i) {
        QAction* a = ui::action(legende, noms[i], [this, i] { placelegende(Place(i)); });
        a->setCheckable(true);
        a->setText(texte(noms[i]));
        // The group is exclusive, so checking one place unchecks the previous one.
        groupe->addAction(a);
        places[static_cast<std::size_t>(i)] = a;
    }
    ajuster->setText(texte("crep_ajuster"));
    axea->setText(texte("crep_axea"));
    image->setText(texte("crep_image"));
    legende->setTitle(texte("crep_legende"));

    // The right button opens the menu only: the chart drags its ranges with the left one.
    c->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(c, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { menu->popup(f->Chart1->mapToGlobal(p)); });

    // Comes last because it checks an action of places, which must be filled by then. As place
    // still says hautdroite, the legend is taken from inside the plot.
    placelegende(dessus);
}

// A's axis ---------------------------------------------------------------------------------

void Menurepere::axepropre(bool oui) {
    // When called from code, setChecked below emits toggled and re-enters this method. By then
    // propre holds the new value, so the inner call ends here.
    if (oui == propre) return;
    propre = oui;
    axea->setChecked(oui);
    QCustomPlot* c = f->Chart1;
    QCPAxis* axe = oui ? c->yAxis2 : c->yAxis;
    // Both the curve and the graph change axis, otherwise one of them would stay on the old scale;
    // a null entry is skipped.
    for (QCPAbstractPlottable* p : tracesA(f))
        if (p) p->setValueAxis(axe);
    // The link is cut before the right-hand axis gets its own range; left in place, the next move
    // of the left axis would overwrite that range.
    lie(c, !oui);
    QCPAxis* d = c->yAxis2;
    if (oui) {
        droitvisible = d->visible();
        d->setVisible(true);
        d->setTickLabels(true);
        d->setTickLabelColor(vert);
        // Only the colour changes; width, style and cap come from the saved pens.
        d->setBasePen(QPen(vert, trait.widthF(), trait.style(), trait.capStyle()));
        d->setTickPen(QPen(vert, graduation.widthF(), graduation.style(), graduation.capStyle()));
        d->setSubTickPen(
            QPen(vert, sousgraduation.widthF(), sousgraduation.style(), sousgraduation.capStyle()));
        // With both axes listed, a drag or a turn of the wheel moves the left and right scales
        // together.
        c->axisRect()->setRangeDragAxes({c->xAxis}, {c->yAxis, d});
        c->axisRect()->setRangeZoomAxes({c->xAxis}, {c->yAxis, d});
        ajustedroit();
        // The left axis was fitted with A's points among the others, so it is fitted again without
        // them.
        if (f->suitlesdonnees()) suitdonnees();
    } else {
        // A title the window showed meanwhile (a run or an import using A) keeps the axis shown.
        d->setVisible(droitvisible || !d->label().isEmpty());
        d->setTickLabels(false);
        d->setTickLabelColor(couleurgraduations);
        d->setBasePen(trait);
        d->setTickPen(graduation);
        d->setSubTickPen(sousgraduation);
        c->axisRect()->setRangeDragAxes(c->xAxis, c->yAxis);
        c->axisRect()->setRangeZoomAxes(c->xAxis, c->yAxis);
        // The restored link copies only later changes, so the present range is copied by hand.
        d->setRange(c->yAxis->range());
        if (f->suitlesdonnees()) f->ajustetout();
    }
    c->replot(QCustomPlot::rpQueuedReplot);
}

void Menurepere::ajustedroit() {
    QCPRange r;
    // Without a point of A, the axis keeps the range it has.
    if (etendue({&f->tableau.clsa}, r)) f->Chart1->yAxis2->setRange(r);
}

void Menurepere::suitdonnees() {
    // While A shares the left axis, the window's own fit stands and nothing is done.
    if (!propre) return;
    QCPRange r;
    if (etendue({&f->tableau.clsp, &f->tableau.clss}, r)) f->Chart1->yAxis->setRange(r);
    ajustedroit();
}

// Legend -----------------------------------------------------------------------------------

void Menurepere::placelegende(Place p) {
    QCustomPlot* c = f->Chart1;
    QCPLegend* l = c->legend;
    places[static_cast<std::size_t>(p)]->setChecked(true);
    // Here place still names the old position, which tells which layout holds the legend. It must
    // be taken out of that one before place changes and another layout receives it.
    if (place == dessus) {
        c->plotLayout()->take(l);
        c->plotLayout()->simplify(); // the legend's row goes with it
    } else {
        c->axisRect()->insetLayout()->take(l);
    }
    place = p;
    if (p == dessus) {
        // A row of its own above the plot, the entries side by side: it covers no point.
        c->plotLayout()->insertRow(0);
        c->plotLayout()->addElement(0, 0, l);
        // A stretch factor close to zero leaves this row little more than the legend's own height,
        // and the plot takes the rest.
        c->plotLayout()->setRowStretchFactor(0, 0.001);
        l->setFillOrder(QCPLayoutGrid::foColumnsFirst);
        l->setBorderPen(Qt::NoPen);
    } else {
        static const Qt::Alignment coins[] = {
            Qt::AlignTop | Qt::AlignLeft, Qt::AlignTop | Qt::AlignRight,
            Qt::AlignBottom | Qt::AlignLeft, Qt::AlignBottom | Qt::AlignRight};
        // The table has the first four places in enum order; dessus, the fifth, went through the
        // other branch.
        c->axisRect()->insetLayout()->addElement(l, coins[p]);
        l->setFillOrder(QCPLayoutGrid::foRowsFirst);
        l->setBorderPen(bord);
    }
    c->replot(QCustomPlot::rpQueuedReplot);
}

// Picture ----------------------------------------------------------------------------------

QString Menurepere::sauveimage(const QString& nom, int largeur, int hauteur) {
    QCustomPlot* c = f->Chart1;
    QString chemin;
    const Formatimage format = formatimage(nom, chemin);
    if (const QString refus = refusimage(nom, largeur, hauteur); !refus.isEmpty())
        throw std::runtime_error(refus.toStdString());
    // Everything is drawn into this buffer first, so a drawing that fails leaves a file already at
    // that path untouched.
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    bool fait = false;
    if (format == Formatimage::pdf) {
        QPdfWriter pdf(&tampon);
        pdf.setCreator(QStringLiteral("Tavrilog"));
        pdf.setResolution(72); // one pixel of the chart, one point of the page
        // A 640 × 480 picture gives a page of 640 × 480 points; the exact match keeps Qt from
        // taking a nearby standard size instead.
        pdf.setPageSize(QPageSize(QSizeF(largeur, hauteur), QPageSize::Point, QString(),
                                  QPageSize::ExactMatch));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QCPPainter peintre;
        if (peintre.begin(&pdf)) {
            // Vector mode drops the half-pixel shift the painter applies to antialiased lines on a
            // pixel grid.
            peintre.setMode(QCPPainter::pmVectorized);
            c->toPainter(&peintre, largeur, hauteur);
            fait = peintre.end();
        }
    } else if (format == Formatimage::svg) {
        QSvgGenerator svg;
        svg.setOutputDevice(&tampon);
        svg.setSize(QSize(largeur, hauteur));
        svg.setViewBox(QRect(0, 0, largeur, hauteur));
        svg.setTitle(f->windowTitle());
        QCPPainter peintre;
        if (peintre.begin(&svg)) {
            peintre.setMode(QCPPainter::pmVectorized);
            c->toPainter(&peintre, largeur, hauteur);
            // The generator writes its document when painting ends, so the buffer can be searched
            // only after this call.
            fait = peintre.end();
        }
        // The generator gives the size in millimetres at its resolution, which readers turn
        // back into pixels at theirs (90 or 96 per inch): in pixels, every reader agrees.
        const qsizetype debut = octets.indexOf("<svg");
        // The edit stops at the end of the opening tag, so no width inside the drawing can be
        // altered. For 800 × 600 the tag then says width="800" height="600".
        const qsizetype fin = debut < 0 ? -1 : octets.indexOf('>', debut);
        if (fin > 0) {
            static const QRegularExpression mm(
                QStringLiteral(R"( width="[^"]*mm" height="[^"]*mm")"));
            QString entete = QString::fromUtf8(octets.left(fin));
            entete.replace(mm,
                           QStringLiteral(R"( width="%1" height="%2")").arg(largeur).arg(hauteur));
            octets.replace(0, fin, entete.toUtf8());
        }
    } else {
        const char* sorte = format == Formatimage::jpeg  ? "JPEG"
                            : format == Formatimage::bmp ? "BMP"
                                                         : "PNG";
        // JPEG is written at quality 90; -1 leaves the other two formats at Qt's default.
        fait = c->toPixmap(largeur, hauteur)
                   .save(&tampon, sorte, format == Formatimage::jpeg ? 90 : -1);
    }
    c->replot(QCustomPlot::rpQueuedReplot); // back to the window's size
    if (!fait || octets.isEmpty())
        throw Erreurmessage("crep_dessinimpossible", {chemin.toStdString()},
                            "Image " + chemin.toStdString() + ": could not be drawn");
    ecrisfichier(ui::cheminsysteme(chemin),
                 std::string_view(octets.constData(), static_cast<std::size_t>(octets.size())));
    return chemin;
}

void Menurepere::enregistreimage() {
    ui::Choix choix;
    choix.sorte = ui::Choix::sauver;
    choix.famille = ui::Famille::exports;
    choix.titre = texte("crep_image");
    choix.filtre = texte("crep_filtreimage");
    choix.extension = QStringLiteral("png");
    const QString chemin = ui::choisitfichier(f, choix);
    if (chemin.isEmpty()) return;
    // An unknown extension is refused before the size is asked, a size too large before drawing.
    if (const QString refus = refusimage(chemin, 1, 1); !refus.isEmpty())
        return ui::message(f, refus);
    QSize taille = f->Chart1->size();
    if (!demandetaille(f, taille)) return;
    // The box accepts up to 20000 × 20000, which would need 1,600,000,000 bytes against a bound of
    // 268,435,456, so the refusal is tested again with the real size.
    if (const QString refus = refusimage(chemin, taille.width(), taille.height()); !refus.isEmpty())
        return ui::message(f, refus);
    sauveimage(chemin, taille.width(), taille.height());
}

// On entry `taille` holds the size to propose; the box changes it only when accepted. A hook, when
// set, replaces the box entirely.
bool demandetaille(QWidget* parent, QSize& taille) {
    if (ui::crochets().taille) return ui::crochets().taille(taille);
    QDialog boite(parent);
    boite.setWindowTitle(texte("crep_taille"));
    auto* forme = new QFormLayout(&boite);
    QSpinBox* boites[2];
    const char* cles[] = {"crep_largeur", "crep_hauteur"};
    const int valeurs[] = {taille.width(), taille.height()};
    for (int i = 0; i < 2; ++i) {
        boites[i] = new QSpinBox(&boite);
        // The range goes before the value: a new spin box stops at 99 and would cut a width of 800
        // down to that.
        boites[i]->setRange(16, 20000);
        boites[i]->setValue(valeurs[i]);
        forme->addRow(texte(cles[i]), boites[i]);
    }
    auto* boutons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &boite);
    QObject::connect(boutons, &QDialogButtonBox::accepted, &boite, &QDialog::accept);
    QObject::connect(boutons, &QDialogButtonBox::rejected, &boite, &QDialog::reject);
    forme->addRow(boutons);
    ui::tiensletitre(&boite);
    if (boite.exec() != QDialog::Accepted) return false;
    taille = QSize(boites[0]->value(), boites[1]->value());
    return true;
}
