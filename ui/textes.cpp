/*
 * Turns the core's bytes into Qt strings and back, and reduces line breaks to line feeds.
 */
#include "textes.h"

#include <QFile>
#include <QStringDecoder>

namespace ui {

QString qtexte(std::string_view octets) {
    const QByteArrayView vue(octets.data(), static_cast<qsizetype>(octets.size()));
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding runs in this conversion to QString, so hasError() has its answer only
    // afterwards.
    QString r = d(vue);
    if (!d.hasError()) return r;
    return QString::fromLatin1(vue);
}

std::string cheminsysteme(const QString& chemin) {
    return QFile::encodeName(chemin).toStdString();
}

QString lignesqt(QString texte) {
    // Pairs go first: otherwise "a\r\nb" would end with two line feeds.
    texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texte.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return texte;
}

} // namespace ui
