// The numbers of a chart's axes in one notation under every locale, with the user's decimal
// mark: 2·10⁶ and 2,5·10⁶ on a French desktop as 2·10⁶ and 2.5·10⁶ elsewhere. The chart's
// own formatting follows the locale, and some locales write their exponent in a form the chart
// does not turn into a power of ten.
#pragma once

#include <qcustomplot.h>

class Graduations : public QCPAxisTicker {
public:
    // The text of a tick: C notation, then the user's decimal mark.
    static QString texte(double valeur, QChar format, int precision);

protected:
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar,
                         int precision) override;
};

// Gives the four axes of `chart` these numbers, keeping each axis's other settings.
void regleaxes(QCustomPlot* chart);
