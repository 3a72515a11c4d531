#include "lecturegeante.h"

#include <QFontMetricsF>
#include <QPalette>
#include <QResizeEvent>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace {
constexpr int marge = 4;      // pixels left free around the text
constexpr int taillemini = 6; // the smallest type, in pixels
constexpr int taillemaxi = 400;
} // namespace

Lecturegeante::Lecturegeante(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("lecturegeante"));
    setTextFormat(Qt::PlainText); // channel names come from drivers: never rich text
    setAlignment(Qt::AlignCenter);
    // The type follows the window's size, never the other way round.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setMinimumSize(1, 1);
}

void Lecturegeante::montre(const QString& texte) {
    if (!faute && texte == contenu) return;
    contenu = texte;
    faute = false;
    affiche();
}

void Lecturegeante::montrefaute(const QString& texte) {
    if (faute && texte == contenu) return;
    contenu = texte;
    faute = true;
    affiche();
}

void Lecturegeante::affiche() {
    QPalette couleurs; // empty: the window's colours
    if (faute) {
        couleurs = palette();
        couleurs.setColor(QPalette::WindowText, Qt::darkRed);
    }
    setPalette(couleurs);
    setText(faute
                ? contenu
                : contenu.split(QStringLiteral("||"), Qt::SkipEmptyParts).join(QLatin1Char('\n')));
    ajuste();
}

void Lecturegeante::resizeEvent(QResizeEvent* evenement) {
    QLabel::resizeEvent(evenement);
    ajuste();
}

// The largest pixel size at which every line fits the width and all lines the height.
void Lecturegeante::ajuste() {
    const QStringList lignes = text().split(QLatin1Char('\n'));
    const double largeur = width() - 2 * marge, hauteur = height() - 2 * marge;
    // Widest line and height of all lines at a pixel size.
    const auto mesure = [&lignes](const QFont& f) {
        const QFontMetricsF m(f);
        double large = 1;
        for (const QString& ligne : lignes)
            large = std::max(large, m.horizontalAdvance(ligne));
        return std::pair{large, m.lineSpacing() * lignes.size()};
    };
    QFont police = font();
    police.setPixelSize(100);
    const auto [large, haut] = mesure(police);
    int taille = std::clamp(static_cast<int>(100 * std::min(largeur / large, hauteur / haut)),
                            taillemini, taillemaxi);
    police.setPixelSize(taille);
    // Hinting does not scale exactly: step down until it fits.
    for (auto m = mesure(police); taille > taillemini && (m.first > largeur || m.second > hauteur);
         m = mesure(police))
        police.setPixelSize(--taille);
    if (police != font()) setFont(police);
}
