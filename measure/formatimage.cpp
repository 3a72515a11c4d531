/*
 * Chooses a picture's format from the last extension of its name and words the refusal of one that
 * can't be drawn. refusimage resolves the name again through formatimage, so both judge the same
 * extension.
 */
#include "formatimage.h"

#include "textes.h"
#include "ulangue.h"

#include <QFileInfo>

Formatimage formatimage(const QString& chemin, QString& complet) {
    complet = chemin;
    const QString extension = QFileInfo(chemin).suffix().toLower();
    // Only the part after the last dot counts: "essai" becomes "essai.png", but "essai.2" is
    // inconnu.
    if (extension.isEmpty()) {
        complet += QStringLiteral(".png");
        return Formatimage::png;
    }
    if (extension == QLatin1String("png")) return Formatimage::png;
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
        return Formatimage::jpeg;
    if (extension == QLatin1String("bmp")) return Formatimage::bmp;
    if (extension == QLatin1String("pdf")) return Formatimage::pdf;
    if (extension == QLatin1String("svg")) return Formatimage::svg;
    return Formatimage::inconnu;
}

QString refusimage(const QString& chemin, int largeur, int hauteur) {
    QString complet;
    const Formatimage f = formatimage(chemin, complet);
    if (f == Formatimage::inconnu)
        return ui::qtexte(tl("crep_formatinconnu")).arg(QFileInfo(chemin).suffix());
    const std::uint64_t memoire = memoireimage(largeur, hauteur);
    // The bound itself passes: 8192 × 8192 takes exactly 256 MiB. One more row is refused, and
    // rounding up shows 257.
    if (matriciel(f) && memoire > memoireimagemax) {
        constexpr std::uint64_t mio = std::uint64_t{1} << 20;
        return ui::qtexte(tl("crep_troplarge"))
            .arg(QString::number(largeur), QString::number(hauteur),
                 QString::number((memoire + mio - 1) / mio),
                 QString::number(memoireimagemax / mio));
    }
    return {};
}
