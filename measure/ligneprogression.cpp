/*
 * Displays a run's progress in a label that shortens only what it paints. For each tick, montre
 * counts the rows, lets the Progression object compose the line and stores it whole as the label's
 * text; paintEvent then draws what montree answers. The tooltip depends on both the text and the
 * width, so montre and resizeEvent each refresh it.
 */
#include "ligneprogression.h"

#include "nombres.h"
#include "tableau.h"
#include "textes.h"
#include "ulangue.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

Ligneprogression::Ligneprogression(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("progression"));
    // The fault's text comes from a driver or an expression: plain text, never rich text.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    hide();
}

void Ligneprogression::demarre(Horloge::time_point debut, double intervalle, std::size_t nbmax) {
    suivi.demarre(debut, intervalle, nbmax);
    show();
}

void Ligneprogression::montre(const Tableau& tableau, const QString& texte) {
    // Without P a run records A or S alone: a row is a point of the longest series.
    const std::size_t lignes =
        std::max({tableau.clsp.taille(), tableau.clsa.taille(), tableau.clss.taille()});
    // Emptying keeps the storage, and leaves no fault from the previous tick on a tick that
    // succeeded.
    faute.clear();
    if (!texte.isEmpty()) faute = texte.toStdString();
    suivi.texte(
        ligne,
        {tl("progression"), tl("progression_retard"), tl("apercufaute"), tl("progression_saut")},
        lignes, faute, separateurdecimal());
    if (!suite.empty()) ligne += " · " + suite;
    setText(ui::qtexte(ligne));
    infobulle();
}

QString Ligneprogression::montree() const {
    const int largeur = contentsRect().width();
    return fontMetrics().horizontalAdvance(text()) <= largeur
               ? text()
               : fontMetrics().elidedText(text(), Qt::ElideMiddle, largeur);
}

void Ligneprogression::infobulle() {
    const QString t = montree() == text() ? QString() : text();
    // This runs at every tick, so the tooltip is touched only when it changes.
    if (toolTip() != t) setToolTip(t);
}

void Ligneprogression::paintEvent(QPaintEvent*) {
    // QLabel's own painting is not called: it would draw the whole text, cut off at the edge.
    QPainter peintre(this);
    style()->drawItemText(&peintre, contentsRect(), static_cast<int>(alignment()), palette(),
                          isEnabled(), montree(), foregroundRole());
}

void Ligneprogression::resizeEvent(QResizeEvent* evenement) {
    QLabel::resizeEvent(evenement);
    infobulle();
}
