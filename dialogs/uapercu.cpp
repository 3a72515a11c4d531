/*
 * Builds an expression's preview from two independent steps: the caller's function computes the
 * value, with a fault turned into text, then an analysis of the same expression looks for a
 * warning. A value and a warning can therefore appear together.
 */
#include "uapercu.h"

#include "apercu.h"
#include "seams.h"
#include "textes.h"
#include "ulangue.h"

#include <QLineEdit>
#include <QPalette>

#include <charconv>

namespace {

QString texte(const char* cle) {
    return ui::qtexte(tl(cle));
}

} // namespace

Apercu apercuexpression(const std::string& expression, bool avecxt,
                        const std::function<std::string()>& valeur, const char* clevaleur) {
    Apercu a;
    ui::protege([&] { a.valeur = texte(clevaleur).arg(ui::qtexte(valeur())); },
                [&](const QString& faute) { a.valeur = texte("apercufaute").arg(faute); });
    const Analyse analyse = analyseexpression(expression, avecxt);
    // Unbalanced brackets take precedence: a stop found in the same expression is then not
    // reported.
    if (analyse.desequilibre()) {
        a.avertissement = texte("apercu_parentheses");
    } else if (analyse.arret) {
        char position[24];
        const auto fin =
            std::to_chars(position, position + sizeof position, analyse.arret->position);
        QString caractere = ui::qtexte(analyse.arret->caractere);
        if (caractere == QLatin1String("\t")) caractere = QStringLiteral("\\t");
        // The three texts are replaced in one pass, so a stopping character such as "%" cannot be
        // taken for a place marker.
        a.avertissement = texte("apercu_arret")
                              .arg(caractere, QString::fromLatin1(position, fin.ptr - position),
                                   ui::qtexte(analyse.arret->compte));
    }
    return a;
}

void marqueavertissement(QLineEdit* boite, bool oui) {
    // A box never marked has no such property, which reads as false.
    if (boite->property("avertissement").toBool() == oui) return;
    boite->setProperty("avertissement", oui);
    // A palette with no colour of its own: the box takes its parent's again.
    QPalette palette;
    if (oui) {
        // A light amber under dark text: read as a warning on light and dark themes alike.
        palette.setColor(QPalette::Base, QColor(255, 214, 143));
        palette.setColor(QPalette::Text, QColor(0, 0, 0));
    }
    boite->setPalette(palette);
}
