// The analysis of a measurement window's series, from the chart's context menu (submenu
// "Analyse"): the range a Shift drag of the readout leaves marked, fits drawn over it with their
// results in a box, the statistics and the area of the range, the tangent at a point. Everything
// it draws is an item or a plottable of the chart, on a layer of its own above the points (the
// range's shading below them), so that the pictures and "Copier graphique" show it. Each result
// can be removed from the menu; its box can be dragged; the results copy to the clipboard as
// tab-separated text in full precision.
//
// The points are read from the window's table as recorded so far (a live run's too); a result
// stays as it was computed.
#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mesures.h"

class QAction;
class QCPAbstractItem;
class QCPAbstractPlottable;
class QCPItemLine;
class QCPItemRect;
class QCPItemStraightLine;
class QCPItemText;
class QCPLayer;
class QMenu;
class TFrepere;

class Analysefenetre : public QObject {
    Q_OBJECT
public:
    // Adds the submenu to `menu`; belongs to the window.
    Analysefenetre(TFrepere* fenetre, QMenu* menu);
    ~Analysefenetre() override;

    QMenu* sousmenu = nullptr;
    QAction *modeliser = nullptr, *statistiques = nullptr, *aire = nullptr, *tangente = nullptr,
            *effaceplage = nullptr, *copie = nullptr;
    QMenu* retirer = nullptr; // one item per result, then "remove all"
    QMenu* contre = nullptr;  // "Tracer P en fonction de A", for every pair of series present
    QAction *derivee = nullptr, *integrale = nullptr, *lissage = nullptr;

    // The range a Shift drag marked: series `serie` (0, 1, 2: P, A, S) between t `de` and `a`.
    struct Plagemarquee {
        int serie = -1;
        double de = 0, a = 0;
    };
    void marqueplage(int serie, double de, double a);
    void effaceplage_();
    const std::optional<Plagemarquee>& plage() const { return marquee; }
    // The ends and the shading of the range (null without one).
    QCPItemRect* ombreplage() const { return ombre; }

    // The commands (the menu's items call them).
    void modelise();
    void montrestatistiques();
    void montreaire();
    void commencetangente();
    // The tangent at the point of the series nearest `pixel`: shown (`fixe` false, while the
    // command follows the cursor) or kept.
    void tangenteen(QPointF pixel, bool fixe);
    bool tangenteactive() const { return suittangente; }

    // A new measurement window (Frepere) of series `p`'s values against series `a`'s, paired
    // by table row (the rows where both have a point), in row order.
    TFrepere* tracecontre(int p, int a);
    // A new measurement window of the derivative, the integral or the smoothing of the current
    // series (the range's, else the first holding points) against the same x, over the range
    // when one is marked; null, after a message, when the core refuses the series.
    enum class Derivation { derivee, integrale, moyenne, savitzkygolay };
    TFrepere* derive(Derivation d, std::size_t k = 0);
    // For the tests: answers the smoothing dialog (false: cancelled); gets and leaves the
    // method (moyenne or savitzkygolay) and k.
    static std::function<bool(Derivation&, int&)>& crochetlissage();
    // Series `i`'s title as UTF-8: its channel's or column's, else its name on the chart.
    std::string titrevoie(int i) const;

    // A result on the chart: what it drew, its box, its clipboard text and its menu title.
    struct Resultat {
        QString titre;
        std::vector<QCPAbstractPlottable*> traces;
        std::vector<QCPAbstractItem*> objets;
        QCPItemText* boite = nullptr;
        QString pressepapier;
    };
    const std::vector<Resultat>& resultats() const { return liste; }
    void retire(std::size_t i);
    void retiretout();
    // Every result's clipboard text, one after another, as the menu's item copies it.
    QString textepressepapier() const;

    // A value as the boxes write it (value text, the user's decimal mark), and a value with its
    // uncertainty rounded together to the uncertainty's two significant digits: "1,02 ± 0,03".
    static QString nombre(double v);
    static QString avecincertitude(double v, double u);
    // A value with `chiffres` significant digits (r², RMSE, statistics, starting values).
    static QString court(double v, int chiffres);
    // A number in full precision (the shortest text that reads back the same double), the
    // user's decimal mark: the clipboard's form.
    static QString complet(double v);

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    struct Donnees {
        int serie = -1;
        QString nom;
        std::vector<double> x, y;
        analyse::Plage plage;
        QString plagetexte;
        analyse::Mesures mesures() const { return {x, y}; }
    };
    Donnees donnees(int serie) const;
    int seriecourante() const; // the range's series, else the first holding points
    QCPAbstractPlottable* trace(int serie) const;
    QCPItemText* nouvelleboite(const QString& texte, const QColor& couleur,
                               std::optional<QPointF> pres = {});
    void place(QCPItemText* boite, std::optional<QPointF> pres);
    void ajoute(Resultat r);
    void remplitretirer();
    void remplitcontre();
    void lisse();
    void cachetangente();

    TFrepere* f;
    QCPLayer* couche = nullptr; // above the points
    std::optional<Plagemarquee> marquee;
    QCPItemRect* ombre = nullptr;
    QCPItemStraightLine *bout1 = nullptr, *bout2 = nullptr;
    std::vector<Resultat> liste;
    // The tangent following the cursor.
    bool suittangente = false;
    QCPItemLine* tangente_ = nullptr;
    QCPItemText* boitetangente = nullptr;
    // The box being dragged, and where the drag was last.
    QCPItemText* deplacee = nullptr;
    QPointF prise;
};
