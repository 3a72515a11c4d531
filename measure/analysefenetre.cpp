#include "analysefenetre.h"

#include "ajustement.h"
#include "curseur.h"
#include "dialoguemodele.h"
#include "menus.h"
#include "modele.h"
#include "modeleajuste.h"
#include "nombres.h"
#include "seams.h"
#include "statistiques.h"
#include "textes.h"
#include "ulangue.h"
#include "umglz_rep.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QSpinBox>
#include <qcustomplot.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <numeric>
#include <utility>

namespace {

QString texte(const char* cle) {
    return ui::qtexte(tl(cle));
}

char marque() {
    const QString p = QLocale().decimalPoint();
    return p == QStringLiteral(",") ? ',' : '.';
}

QString avecmarque(std::string s) {
    if (marque() == ',') std::replace(s.begin(), s.end(), '.', ',');
    return QString::fromStdString(s);
}

// Samples of a fitted curve over its range.
constexpr int echantillons = 400;

} // namespace

QString Analysefenetre::nombre(double v) {
    return avecmarque(textevaleur(v));
}

QString Analysefenetre::court(double v, int chiffres) {
    if (!std::isfinite(v)) return nombre(v);
    char tampon[64];
    const auto r =
        std::to_chars(tampon, tampon + sizeof tampon, v, std::chars_format::general, chiffres);
    return avecmarque(std::string(tampon, r.ptr));
}

QString Analysefenetre::complet(double v) {
    char tampon[64];
    const auto r = std::to_chars(tampon, tampon + sizeof tampon, v);
    return avecmarque(std::string(tampon, r.ptr));
}

QString Analysefenetre::avecincertitude(double v, double u) {
    const QString pm = QStringLiteral(" ± ");
    if (!std::isfinite(v) || !std::isfinite(u) || u <= 0) return nombre(v) + pm + nombre(u);
    int d = 1 - static_cast<int>(std::floor(std::log10(u)));
    if (std::round(u * std::pow(10.0, d)) >= 100) --d; // 0.0996 is 0.10, not 0.100
    if (d > 17 || d < -15 || std::abs(v) >= 1e15) return nombre(v) + pm + nombre(u);
    if (d > 0)
        return QString::fromStdString(textefixe(v, d, marque())) + pm +
               QString::fromStdString(textefixe(u, d, marque()));
    const double pas = std::pow(10.0, -d);
    return QString::fromStdString(textefixe(std::round(v / pas) * pas, 0, marque())) + pm +
           QString::fromStdString(textefixe(std::round(u / pas) * pas, 0, marque()));
}

Analysefenetre::Analysefenetre(TFrepere* fenetre, QMenu* menu) : QObject(fenetre), f(fenetre) {
    setObjectName(QStringLiteral("fan_analyse"));
    QCustomPlot* c = f->Chart1;
    c->addLayer(QStringLiteral("analyse"), c->layer(QStringLiteral("main")), QCustomPlot::limAbove);
    couche = c->layer(QStringLiteral("analyse"));

    sousmenu = menu->addMenu(texte("fan_analyse"));
    sousmenu->setObjectName(QStringLiteral("fan_analyse"));
    sousmenu->menuAction()->setObjectName(QStringLiteral("fan_analyse"));
    modeliser = ui::action(sousmenu, "fan_modeliser", [this] { modelise(); });
    statistiques = ui::action(sousmenu, "fan_statistiques", [this] { montrestatistiques(); });
    aire = ui::action(sousmenu, "fan_aire", [this] { montreaire(); });
    tangente = ui::action(sousmenu, "fan_tangente", [this] { commencetangente(); });
    sousmenu->addSeparator();
    contre = sousmenu->addMenu(texte("fan_contremenu"));
    contre->setObjectName(QStringLiteral("fan_contremenu"));
    contre->menuAction()->setObjectName(QStringLiteral("fan_contremenu"));
    derivee = ui::action(sousmenu, "fan_derivee", [this] { derive(Derivation::derivee); });
    integrale = ui::action(sousmenu, "fan_integrale", [this] { derive(Derivation::integrale); });
    lissage = ui::action(sousmenu, "fan_lissage", [this] { lisse(); });
    sousmenu->addSeparator();
    effaceplage = ui::action(sousmenu, "fan_effaceplage", [this] { effaceplage_(); });
    copie = ui::action(sousmenu, "fan_copie", [this] {
        if (!liste.empty()) QApplication::clipboard()->setText(textepressepapier());
    });
    retirer = sousmenu->addMenu(texte("fan_retirer"));
    retirer->setObjectName(QStringLiteral("fan_retirer"));
    retirer->menuAction()->setObjectName(QStringLiteral("fan_retirer"));
    for (auto [a, cle] : {std::pair{modeliser, "fan_modeliser"},
                          {statistiques, "fan_statistiques"},
                          {aire, "fan_aire"},
                          {tangente, "fan_tangente"},
                          {effaceplage, "fan_effaceplage"},
                          {copie, "fan_copie"},
                          {derivee, "fan_derivee"},
                          {integrale, "fan_integrale"},
                          {lissage, "fan_lissage"}})
        a->setText(texte(cle));
    connect(sousmenu, &QMenu::aboutToShow, this, [this] {
        effaceplage->setEnabled(marquee.has_value());
        copie->setEnabled(!liste.empty());
        remplitretirer();
        remplitcontre();
    });
    remplitretirer();
    remplitcontre();

    // The range: shaded under the points, its two ends as vertical lines.
    ombre = new QCPItemRect(c);
    ombre->setLayer(QStringLiteral("grid"));
    ombre->setSelectable(false);
    ombre->setPen(Qt::NoPen);
    ombre->setBrush(QColor(120, 120, 120, 45));
    for (QCPItemPosition* p : {ombre->topLeft, ombre->bottomRight}) {
        p->setTypeX(QCPItemPosition::ptPlotCoords);
        p->setTypeY(QCPItemPosition::ptAxisRectRatio);
        p->setAxes(c->xAxis, c->yAxis);
        p->setAxisRect(c->axisRect());
    }
    for (QCPItemStraightLine** b : {&bout1, &bout2}) {
        *b = new QCPItemStraightLine(c);
        (*b)->setLayer(couche);
        (*b)->setSelectable(false);
        (*b)->setPen(QPen(QColor(90, 90, 90), 1, Qt::DashDotLine));
    }
    ombre->setVisible(false);
    bout1->setVisible(false);
    bout2->setVisible(false);

    tangente_ = new QCPItemLine(c);
    tangente_->setLayer(couche);
    tangente_->setSelectable(false);
    tangente_->setVisible(false);

    if (f->curseur) {
        f->curseur->quanddebut = [this] { effaceplage_(); };
        f->curseur->quandfin = [this](QCPAbstractPlottable* p, double de, double a) {
            for (int i = 0; i < 3; ++i)
                if (trace(i) == p && de != a) marqueplage(i, de, a);
        };
    }
    c->installEventFilter(this);
    f->installEventFilter(this);
}

Analysefenetre::~Analysefenetre() = default;

QCPAbstractPlottable* Analysefenetre::trace(int serie) const {
    const auto i = static_cast<std::size_t>(serie);
    if (f->courbes[i]) return f->courbes[i];
    QCPGraph* graphes[] = {f->CLSP, f->CLSA, f->CLSS};
    return graphes[i];
}

// The range ---------------------------------------------------------------------------------

void Analysefenetre::marqueplage(int serie, double de, double a) {
    if (de > a) std::swap(de, a);
    marquee = Plagemarquee{serie, de, a};
    QCPAbstractPlottable* p = trace(serie);
    ombre->topLeft->setAxes(p->keyAxis(), p->valueAxis());
    ombre->bottomRight->setAxes(p->keyAxis(), p->valueAxis());
    ombre->topLeft->setCoords(de, 0);
    ombre->bottomRight->setCoords(a, 1);
    const double bouts[] = {de, a};
    QCPItemStraightLine* lignes[] = {bout1, bout2};
    for (int i = 0; i < 2; ++i) {
        for (QCPItemPosition* q : {lignes[i]->point1, lignes[i]->point2})
            q->setAxes(p->keyAxis(), p->valueAxis());
        lignes[i]->point1->setCoords(bouts[i], 0);
        lignes[i]->point2->setCoords(bouts[i], 1);
        lignes[i]->setPen(QPen(p->pen().color(), 1, Qt::DashDotLine));
        lignes[i]->setVisible(true);
    }
    ombre->setVisible(true);
    f->Chart1->replot(QCustomPlot::rpQueuedReplot);
}

void Analysefenetre::effaceplage_() {
    if (!marquee) return;
    marquee.reset();
    ombre->setVisible(false);
    bout1->setVisible(false);
    bout2->setVisible(false);
    f->Chart1->replot(QCustomPlot::rpQueuedReplot);
}

int Analysefenetre::seriecourante() const {
    if (marquee) return marquee->serie;
    const Serie* s[] = {&f->tableau.clsp, &f->tableau.clsa, &f->tableau.clss};
    for (int i = 0; i < 3; ++i)
        if (!s[i]->vide()) return i;
    return -1;
}

Analysefenetre::Donnees Analysefenetre::donnees(int serie) const {
    Donnees d;
    d.serie = serie;
    const Serie* s[] = {&f->tableau.clsp, &f->tableau.clsa, &f->tableau.clss};
    const Serie& t = *s[serie];
    d.nom = trace(serie)->name();
    d.x.reserve(t.taille());
    d.y.reserve(t.taille());
    for (std::size_t i = 0; i < t.taille(); ++i) {
        const Point p = t[i];
        d.x.push_back(p.x);
        d.y.push_back(p.y);
    }
    if (marquee && marquee->serie == serie) {
        d.plage = {marquee->de, marquee->a};
        d.plagetexte = texte("fan_plage").arg(d.nom, nombre(marquee->de), nombre(marquee->a));
    } else {
        d.plagetexte = texte("fan_serieentiere").arg(d.nom);
    }
    return d;
}

// Boxes and results ---------------------------------------------------------------------------

QCPItemText* Analysefenetre::nouvelleboite(const QString& t, const QColor& couleur,
                                           std::optional<QPointF> pres) {
    auto* b = new QCPItemText(f->Chart1);
    b->setLayer(couche);
    b->setSelectable(false);
    b->setClipToAxisRect(true);
    b->position->setType(QCPItemPosition::ptAxisRectRatio);
    b->position->setAxisRect(f->Chart1->axisRect());
    b->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    b->setTextAlignment(Qt::AlignLeft);
    b->setPadding(QMargins(5, 3, 5, 3));
    b->setPen(QPen(couleur));
    b->setBrush(QColor(255, 255, 255, 225));
    b->setColor(Qt::black);
    b->setText(t);
    place(b, pres);
    return b;
}

// Puts box `b` where it covers no other box: beside the pixel `pres` when given (the tangent's
// point), else the first free place from the top of the plot, at its left, right or middle.
void Analysefenetre::place(QCPItemText* b, std::optional<QPointF> pres) {
    const QRect zone = f->Chart1->axisRect()->rect();
    if (zone.width() < 2 || zone.height() < 2) return b->position->setCoords(0.02, 0.03);
    const QRect lignes = QFontMetrics(b->font()).boundingRect(
        0, 0, 0, 0, Qt::TextDontClip | Qt::AlignLeft, b->text());
    const QMargins m = b->padding();
    const QSizeF taille(lignes.width() + m.left() + m.right() + 1,
                        lignes.height() + m.top() + m.bottom() + 1);
    std::vector<QRectF> prises;
    for (const Resultat& r : liste)
        if (r.boite && r.boite != b)
            prises.emplace_back(r.boite->topLeft->pixelPosition(),
                                r.boite->bottomRight->pixelPosition());
    const auto dedans = [&](QPointF c) { return QRectF(zone).contains(QRectF(c, taille)); };
    const auto libre = [&](QPointF c) {
        const QRectF r(c, taille);
        return std::none_of(prises.begin(), prises.end(),
                            [&](const QRectF& p) { return p.intersects(r); });
    };
    std::vector<QPointF> essais;
    if (pres) {
        const double d = 16, w = taille.width(), h = taille.height();
        essais = {*pres + QPointF(d, d), *pres + QPointF(d, -d - h), *pres + QPointF(-d - w, d),
                  *pres + QPointF(-d - w, -d - h)};
    } else {
        for (double y = zone.top() + 8; y + taille.height() <= zone.bottom(); y += 8)
            for (double x : {zone.left() + 8.0, zone.right() - 8 - taille.width(),
                             zone.center().x() - taille.width() / 2})
                essais.emplace_back(x, y);
    }
    QPointF choix(zone.left() + 8, zone.top() + 8);
    const auto trouve = std::find_if(essais.begin(), essais.end(),
                                     [&](QPointF c) { return dedans(c) && libre(c); });
    if (trouve != essais.end()) {
        choix = *trouve;
    } else if (const auto d = std::find_if(essais.begin(), essais.end(), dedans);
               pres && d != essais.end()) {
        choix = *d;
    }
    b->position->setCoords((choix.x() - zone.left()) / zone.width(),
                           (choix.y() - zone.top()) / zone.height());
}

void Analysefenetre::ajoute(Resultat r) {
    liste.push_back(std::move(r));
    remplitretirer();
    f->Chart1->replot(QCustomPlot::rpQueuedReplot);
}

void Analysefenetre::retire(std::size_t i) {
    if (i >= liste.size()) return;
    Resultat& r = liste[i];
    for (QCPAbstractPlottable* p : r.traces)
        f->Chart1->removePlottable(p);
    for (QCPAbstractItem* o : r.objets)
        f->Chart1->removeItem(o);
    if (deplacee == r.boite) deplacee = nullptr;
    liste.erase(liste.begin() + static_cast<std::ptrdiff_t>(i));
    remplitretirer();
    f->Chart1->replot(QCustomPlot::rpQueuedReplot);
}

void Analysefenetre::retiretout() {
    while (!liste.empty())
        retire(liste.size() - 1);
}

void Analysefenetre::remplitretirer() {
    retirer->clear();
    for (std::size_t i = 0; i < liste.size(); ++i) {
        QAction* a = ui::action(retirer, "fan_retirerun", [this, i] { retire(i); });
        a->setText(liste[i].titre);
    }
    retirer->addSeparator();
    QAction* tout = ui::action(retirer, "fan_toutretirer", [this] { retiretout(); });
    tout->setText(texte("fan_toutretirer"));
    tout->setEnabled(!liste.empty());
    retirer->menuAction()->setEnabled(!liste.empty());
}

QString Analysefenetre::textepressepapier() const {
    QString t;
    for (const Resultat& r : liste)
        t += r.pressepapier + QLatin1Char('\n');
    return t;
}

// Fit ----------------------------------------------------------------------------------------

void Analysefenetre::modelise() {
    std::vector<Seriepropose> series;
    std::size_t choisie = 0;
    const int courante = seriecourante();
    const Serie* s[] = {&f->tableau.clsp, &f->tableau.clsa, &f->tableau.clss};
    for (int i = 0; i < 3; ++i) {
        if (s[i]->vide()) continue;
        Donnees d = donnees(i);
        if (i == courante) choisie = series.size();
        series.push_back({d.nom, i, std::move(d.x), std::move(d.y), d.plage, d.plagetexte});
    }
    if (series.empty()) return ui::message(f, texte("fan_aucuneserie"));
    Dialoguemodele dialogue(f, std::move(series), choisie);
    if (Dialoguemodele::crochet())
        Dialoguemodele::crochet()(dialogue);
    else
        dialogue.exec();
    if (dialogue.result() != QDialog::Accepted || !dialogue.resultat || !dialogue.modelechoisi)
        return;
    const Seriepropose& p = dialogue.seriechoisie();
    const analyse::Modele& m = *dialogue.modelechoisi;
    const analyse::Ajustement& a = *dialogue.resultat;
    const analyse::Points points = analyse::retiens({p.x, p.y}, p.plage);
    const auto [xmin, xmax] = std::minmax_element(points.x.begin(), points.x.end());
    QCPAbstractPlottable* t = trace(p.rang);
    const QColor couleur = t->pen().color();

    Resultat r;
    QCPGraph* g = f->Chart1->addGraph(t->keyAxis(), t->valueAxis());
    g->removeFromLegend();
    g->setLayer(couche);
    g->setName(QStringLiteral("fit"));
    g->setPen(QPen(couleur, 2, Qt::DashLine));
    g->setSelectable(QCP::stNone);
    const std::vector<double> v = a.valeurs();
    QVector<double> xs, ys;
    for (int k = 0; k < echantillons; ++k) {
        const double x = *xmin + (*xmax - *xmin) * k / (echantillons - 1);
        const double y = m.valeur(x, v);
        if (!std::isfinite(y)) continue;
        xs << x;
        ys << y;
    }
    g->setData(xs, ys, true);
    r.traces.push_back(g);

    const QString formule = QString::fromStdString(m.formule());
    QStringList lignes{texte("fan_boitemodele").arg(p.nom, formule)};
    QStringList presse{texte("fan_modele") + QLatin1Char('\t') + formule,
                       texte("fan_serie") + QLatin1Char('\t') + p.nom,
                       texte("fan_de") + QLatin1Char('\t') + complet(*xmin) + QLatin1Char('\t') +
                           texte("fan_a") + QLatin1Char('\t') + complet(*xmax)};
    for (const analyse::Parametreajuste& q : a.parametres) {
        const QString nom = QString::fromStdString(q.nom);
        lignes << nom + QStringLiteral(" = ") +
                      (q.fixe ? nombre(q.valeur) + QLatin1Char(' ') + texte("fan_fixe_")
                              : avecincertitude(q.valeur, q.incertitude));
        presse << nom + QLatin1Char('\t') + complet(q.valeur) + QLatin1Char('\t') +
                      (q.fixe ? texte("fan_fixe_") : complet(q.incertitude));
    }
    lignes << QStringLiteral("RMSE = ") + court(a.rmse, 4)
           << QStringLiteral("r² = ") + court(a.r2, 6);
    presse << QStringLiteral("RMSE\t") + complet(a.rmse) << QStringLiteral("r2\t") + complet(a.r2)
           << QStringLiteral("n\t") + QString::number(a.n);
    r.boite = nouvelleboite(lignes.join(QLatin1Char('\n')), couleur);
    r.objets.push_back(r.boite);
    r.titre = p.nom + QStringLiteral(" : ") + formule;
    r.pressepapier = presse.join(QLatin1Char('\n'));
    ajoute(std::move(r));
}

// Statistics and area ------------------------------------------------------------------------

void Analysefenetre::montrestatistiques() {
    const int serie = seriecourante();
    if (serie < 0) return ui::message(f, texte("fan_aucuneserie"));
    const Donnees d = donnees(serie);
    const analyse::Statistiques s = analyse::statistiques(d.mesures(), d.plage);
    const std::pair<const char*, double> valeurs[] = {
        {"min", s.min}, {"max", s.max}, {"fan_moyenne", s.moyenne}, {"fan_ecarttype", s.ecarttype},
        {"Δx", s.dx},   {"Δy", s.dy},   {"fan_pente", s.pente}};
    QStringList lignes{d.plagetexte, QStringLiteral("n = ") + QString::number(s.n)};
    QStringList presse{d.plagetexte, QStringLiteral("n\t") + QString::number(s.n)};
    for (const auto& [cle, v] : valeurs) {
        const QString nom =
            std::string_view(cle).starts_with("fan_") ? texte(cle) : QString::fromUtf8(cle);
        lignes << nom + QStringLiteral(" = ") + court(v, 6);
        presse << nom + QLatin1Char('\t') + complet(v);
    }
    Resultat r;
    r.boite = nouvelleboite(lignes.join(QLatin1Char('\n')), trace(serie)->pen().color());
    r.objets.push_back(r.boite);
    r.titre = texte("fan_statistiques") + QStringLiteral(" : ") + d.nom;
    r.pressepapier = presse.join(QLatin1Char('\n'));
    ajoute(std::move(r));
}

void Analysefenetre::montreaire() {
    const int serie = seriecourante();
    if (serie < 0) return ui::message(f, texte("fan_aucuneserie"));
    const Donnees d = donnees(serie);
    const analyse::Statistiques s = analyse::statistiques(d.mesures(), d.plage);
    const analyse::Points points = analyse::retiens(d.mesures(), d.plage);
    QCPAbstractPlottable* t = trace(serie);
    const QColor couleur = t->pen().color();
    // The shading: the points of the range in their order, down to y = 0.
    auto* c = new QCPCurve(t->keyAxis(), t->valueAxis());
    c->setLayer(QStringLiteral("grid"));
    c->removeFromLegend();
    c->setSelectable(QCP::stNone);
    c->setPen(Qt::NoPen);
    QColor fond = couleur;
    fond.setAlpha(50);
    c->setBrush(fond);
    QVector<QCPCurveData> contour;
    double k = 0;
    if (!points.x.empty()) {
        contour.append(QCPCurveData(k++, points.x.front(), 0));
        for (std::size_t i = 0; i < points.taille(); ++i)
            contour.append(QCPCurveData(k++, points.x[i], points.y[i]));
        contour.append(QCPCurveData(k++, points.x.back(), 0));
    }
    c->data()->set(contour, true);
    Resultat r;
    r.traces.push_back(c);
    const QString ligne =
        d.plagetexte + QLatin1Char('\n') + texte("fan_airetexte").arg(court(s.aire, 6));
    r.boite = nouvelleboite(ligne, couleur);
    r.objets.push_back(r.boite);
    r.titre = texte("fan_aire") + QStringLiteral(" : ") + d.nom;
    r.pressepapier =
        d.plagetexte + QLatin1Char('\n') + texte("fan_aire") + QLatin1Char('\t') + complet(s.aire);
    ajoute(std::move(r));
}

// Tangent ------------------------------------------------------------------------------------

void Analysefenetre::commencetangente() {
    if (seriecourante() < 0) return ui::message(f, texte("fan_aucuneserie"));
    suittangente = true;
}

void Analysefenetre::cachetangente() {
    tangente_->setVisible(false);
    if (boitetangente) {
        f->Chart1->removeItem(boitetangente);
        boitetangente = nullptr;
    }
}

void Analysefenetre::tangenteen(QPointF pixel, bool fixe) {
    const int serie = seriecourante();
    if (serie < 0) return;
    const Donnees d = donnees(serie);
    QCPAbstractPlottable* t = trace(serie);
    std::size_t proche = d.x.size();
    double meilleure = 0;
    for (std::size_t i = 0; i < d.x.size(); ++i) {
        if (!std::isfinite(d.x[i]) || !std::isfinite(d.y[i])) continue;
        double px = 0, py = 0;
        t->coordsToPixels(d.x[i], d.y[i], px, py);
        const double dist = std::hypot(px - pixel.x(), py - pixel.y());
        if (proche == d.x.size() || dist < meilleure) proche = i, meilleure = dist;
    }
    if (proche == d.x.size()) return;
    const double x0 = d.x[proche], y0 = d.y[proche];
    analyse::Penteenpoint p;
    try {
        p = analyse::penteen(d.mesures(), x0, 5);
    } catch (const std::exception& e) {
        if (fixe) {
            suittangente = false;
            cachetangente();
            ui::message(f, QString::fromStdString(texteerreur(e)));
        }
        return;
    }
    const double h = 0.08 * t->keyAxis()->range().size();
    const QColor couleur = t->pen().color();
    const QString ligne =
        texte("fan_tangentetexte").arg(nombre(x0), avecincertitude(p.pente, p.incertitude));
    auto pose = [&](QCPItemLine* l) {
        for (QCPItemPosition* q : {l->start, l->end})
            q->setAxes(t->keyAxis(), t->valueAxis());
        l->start->setCoords(x0 - h, y0 - p.pente * h);
        l->end->setCoords(x0 + h, y0 + p.pente * h);
        l->setPen(QPen(couleur.darker(130), 2));
    };
    double px = 0, py = 0;
    t->coordsToPixels(x0, y0, px, py);
    const QPointF ici(px, py);
    if (!fixe) {
        pose(tangente_);
        tangente_->setVisible(true);
        if (!boitetangente) boitetangente = nouvelleboite(ligne, couleur, ici);
        boitetangente->setText(ligne);
        place(boitetangente, ici);
        couche->replot();
        return;
    }
    suittangente = false;
    cachetangente();
    Resultat r;
    auto* l = new QCPItemLine(f->Chart1);
    l->setLayer(couche);
    l->setSelectable(false);
    pose(l);
    r.objets.push_back(l);
    r.boite = nouvelleboite(ligne, couleur, ici);
    r.objets.push_back(r.boite);
    r.titre = texte("fan_tangente") + QStringLiteral(" : ") + d.nom + QStringLiteral(", x = ") +
              nombre(x0);
    r.pressepapier = d.nom + QLatin1Char('\n') + QStringLiteral("x\t") + complet(x0) +
                     QLatin1Char('\n') + QStringLiteral("y\t") + complet(y0) + QLatin1Char('\n') +
                     texte("fan_pente") + QLatin1Char('\t') + complet(p.pente) + QLatin1Char('\t') +
                     complet(p.incertitude);
    ajoute(std::move(r));
}

// Mouse and keys -----------------------------------------------------------------------------

bool Analysefenetre::eventFilter(QObject* objet, QEvent* e) {
    // Only keys and the mouse, before anything of the window is read: the window also sends
    // events (its children removed) while it is being destroyed, when its members are gone.
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        break;
    default:
        return false;
    }
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        if (suittangente) {
            suittangente = false;
            cachetangente();
            f->Chart1->replot(QCustomPlot::rpQueuedReplot);
            return true;
        }
        if (marquee) {
            effaceplage_();
            return true;
        }
        return false;
    }
    if (objet != f->Chart1) return false;
    try {
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            const auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() != Qt::LeftButton || (m->modifiers() & Qt::ShiftModifier)) break;
            if (suittangente) {
                tangenteen(m->position(), true);
                return true;
            }
            for (auto i = liste.rbegin(); i != liste.rend(); ++i) {
                QCPItemText* b = i->boite;
                if (!b) continue;
                const QRectF zone(b->topLeft->pixelPosition(), b->bottomRight->pixelPosition());
                if (zone.contains(m->position())) {
                    deplacee = b;
                    prise = m->position();
                    return true; // the chart does not pan
                }
            }
            break;
        }
        case QEvent::MouseMove: {
            const auto* m = static_cast<QMouseEvent*>(e);
            if (deplacee) {
                const QRect zone = f->Chart1->axisRect()->rect();
                const QPointF d = m->position() - prise;
                prise = m->position();
                const QPointF c = deplacee->position->coords();
                deplacee->position->setCoords(
                    std::clamp(c.x() + d.x() / std::max(1, zone.width()), 0.0, 0.95),
                    std::clamp(c.y() + d.y() / std::max(1, zone.height()), 0.0, 0.95));
                couche->replot();
                return true;
            }
            if (suittangente) tangenteen(m->position(), false);
            break;
        }
        case QEvent::MouseButtonRelease:
            if (deplacee) {
                deplacee = nullptr;
                return true;
            }
            break;
        default:
            break;
        }
    } catch (const std::exception&) {
        deplacee = nullptr;
    }
    return false;
}

// New windows ------------------------------------------------------------------------------

namespace {

const char* const lettres[] = {"P", "A", "S"};

std::string utf8(const char* cle) {
    return ui::qtexte(tl(cle)).toStdString();
}

std::string remplace(std::string modele, const std::string& a, const std::string& b = {}) {
    std::string s;
    ajoutemodele(s, modele, {a, b});
    return s;
}

} // namespace

std::function<bool(Analysefenetre::Derivation&, int&)>& Analysefenetre::crochetlissage() {
    static std::function<bool(Derivation&, int&)> c;
    return c;
}

std::string Analysefenetre::titrevoie(int i) const {
    std::string t;
    if (i == 0) t = f->nomvoieP.empty() ? f->titreaxegauche() : f->nomvoieP;
    if (i == 1) t = f->nomvoieA.empty() ? f->titreaxedroit() : f->nomvoieA;
    if (i == 2) t = !f->nomvoieS.empty() ? f->nomvoieS : f->titreS;
    // A window's untouched axis titles name no channel: the series' name on the chart does.
    if (t.empty() || t == titresdepart::gauche || t == titresdepart::droit)
        return trace(i)->name().toStdString();
    // As UTF-8, as the language texts it is put into (a file's titles may be Latin-1).
    return ui::qtexte(t).toStdString();
}

void Analysefenetre::remplitcontre() {
    contre->clear();
    const Serie* s[] = {&f->tableau.clsp, &f->tableau.clsa, &f->tableau.clss};
    for (int p = 0; p < 3; ++p)
        for (int a = 0; a < 3; ++a) {
            if (p == a || s[p]->vide() || s[a]->vide()) continue;
            QAction* action = ui::action(contre, "fan_contre", [this, p, a] { tracecontre(p, a); });
            action->setText(
                texte("fan_contre").arg(QLatin1String(lettres[p]), QLatin1String(lettres[a])));
        }
    contre->menuAction()->setEnabled(!contre->actions().isEmpty());
}

TFrepere* Analysefenetre::tracecontre(int p, int a) {
    const Serie* s[] = {&f->tableau.clsp, &f->tableau.clsa, &f->tableau.clss};
    const Serie &sp = *s[p], &sa = *s[a];
    std::vector<double> x, y;
    apparie(sp, sa, [&](std::size_t i, std::size_t j) {
        if (j == Rangs::aucun) return;
        x.push_back(sa[j].y);
        y.push_back(sp[i].y);
    });
    if (x.empty()) {
        ui::message(f, texte("fan_aucunepaire"));
        return nullptr;
    }
    const std::string np = titrevoie(p), na = titrevoie(a);
    TFrepere* n = creerepere();
    n->montreserie(x, y, remplace(utf8("fan_titrecontre"), np, na), na, np);
    return n;
}

void Analysefenetre::lisse() {
    Derivation d = Derivation::moyenne;
    int k = 5;
    if (crochetlissage()) {
        if (!crochetlissage()(d, k)) return;
    } else {
        QDialog boite(f);
        boite.setWindowTitle(texte("fan_lissage"));
        auto* forme = new QFormLayout(&boite);
        auto* methode = new QComboBox(&boite);
        methode->addItem(texte("fan_moyenneglissante"));
        methode->addItem(QStringLiteral("Savitzky–Golay"));
        auto* points = new QSpinBox(&boite);
        points->setRange(3, 999);
        points->setSingleStep(2);
        points->setValue(k);
        forme->addRow(texte("fan_methode"), methode);
        forme->addRow(texte("fan_points"), points);
        auto* boutons =
            new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &boite);
        connect(boutons, &QDialogButtonBox::accepted, &boite, &QDialog::accept);
        connect(boutons, &QDialogButtonBox::rejected, &boite, &QDialog::reject);
        forme->addRow(boutons);
        if (boite.exec() != QDialog::Accepted) return;
        d = methode->currentIndex() == 0 ? Derivation::moyenne : Derivation::savitzkygolay;
        k = points->value();
    }
    derive(d, static_cast<std::size_t>(std::max(0, k)));
}

TFrepere* Analysefenetre::derive(Derivation d, std::size_t k) {
    const int serie = seriecourante();
    if (serie < 0) {
        ui::message(f, texte("fan_aucuneserie"));
        return nullptr;
    }
    const Donnees donnees_ = donnees(serie);
    const analyse::Points points = analyse::retiens(donnees_.mesures(), donnees_.plage);
    const analyse::Mesures m{points.x, points.y};
    analyse::Seriederivee r;
    try {
        switch (d) {
        case Derivation::derivee:
            r = analyse::derivee(m);
            break;
        case Derivation::integrale:
            r = analyse::integrale(m);
            break;
        case Derivation::moyenne:
            r = analyse::moyenneglissante(m, k);
            break;
        case Derivation::savitzkygolay:
            r = analyse::savitzkygolay(m, k);
            break;
        }
    } catch (const std::exception& e) {
        ui::message(f, QString::fromStdString(texteerreur(e)));
        return nullptr;
    }
    const std::string l = lettres[serie], nk = std::to_string(k);
    const char* cles[] = {"fan_titrederivee", "fan_titreintegrale", "fan_titremoyenne",
                          "fan_titresavgol"};
    const std::string titre = remplace(utf8(cles[static_cast<int>(d)]), l, nk);
    TFrepere* n = creerepere();
    n->montreserie(r.x, r.y, titre, f->titreaxex(), titre);
    return n;
}
