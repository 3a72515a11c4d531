/*
 * Swaps each axis's ticker for one that writes C notation with the user's decimal mark, and gives
 * the chart a matching locale.
 */
#include "graduations.h"

#include <QLocale>

QString Graduations::texte(double valeur, QChar format, int precision) {
    QString t = QLocale::c().toString(valeur, format.toLatin1(), precision);
    const QString marque = QLocale().decimalPoint();
    // Without group separators the only dot is the decimal one: 2.5e+06 becomes 2,5e+06.
    if (marque != QLatin1String(".")) t.replace(QLatin1Char('.'), marque);
    return t;
}

QString Graduations::getTickLabel(double tick, const QLocale&, QChar formatChar, int precision) {
    return texte(tick, formatChar, precision);
}

void regleaxes(QCustomPlot* chart) {
    // The chart finds the exponent by its locale's sign: the C locale's "e", as written above.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator);
    chart->setLocale(c);
    for (QCPAxis* axe : chart->axisRect()->axes()) {
        const QSharedPointer<QCPAxisTicker> avant = axe->ticker();
        QSharedPointer<Graduations> g(new Graduations);
        // Without these copies the new ticker would start from its default count, origin and
        // strategy.
        g->setTickCount(avant->tickCount());
        g->setTickOrigin(avant->tickOrigin());
        g->setTickStepStrategy(avant->tickStepStrategy());
        axe->setTicker(g);
    }
}
