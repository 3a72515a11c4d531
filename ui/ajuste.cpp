#include "ajuste.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVariant>

#include <algorithm>
#include <vector>

namespace ui {

namespace {

// The dynamic property holding a widget's place before any widening.
constexpr const char* origine = "tavri_origine";

// The longest line of a plain text in `fm` (a label may hold several lines).
int largeurlignes(const QFontMetrics& fm, const QString& texte) {
    int l = 0;
    for (const QString& ligne : texte.split(QLatin1Char('\n')))
        l = std::max(l, fm.horizontalAdvance(ligne));
    return l;
}

// A push button: its contents (icon and text, as QPushButton::sizeHint counts them) plus the
// style's frame and margins, measured on a wide button so that the style's minimum width (80
// pixels in Fusion) does not count: a narrower button whose text fits is not cut.
int largeurbouton(const QPushButton* b) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    opt.features = QStyleOptionButton::None;
    if (b->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
    if (b->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
    if (b->isFlat()) opt.features |= QStyleOptionButton::Flat;
    const QFontMetrics fm = b->fontMetrics();
    const QSize texte = fm.size(Qt::TextShowMnemonic, b->text());
    int contenu = texte.width();
    int hauteur = texte.height();
    if (!b->icon().isNull()) {
        contenu += b->iconSize().width() + 4;
        hauteur = std::max(hauteur, b->iconSize().height());
    }
    constexpr int large = 1000;
    opt.rect.setSize(QSize(large, hauteur));
    const int marges = b->style()
                           ->sizeFromContents(QStyle::CT_PushButton, &opt, QSize(large, hauteur), b)
                           .width() -
                       large;
    return contenu + marges;
}

struct Place {
    QWidget* w;
    QRect avant; // the place as built
    QRect apres; // the place once the texts fit
};

bool memesrangs(const QRect& a, const QRect& b) {
    return a.top() < b.top() + b.height() && b.top() < a.top() + a.height();
}

} // namespace

int largeurtexte(const QWidget* w) {
    if (const auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->wordWrap() || l->text().isEmpty()) return 0;
        const QMargins m = l->contentsMargins();
        // QLabel draws its text inside its contents rectangle less its margin on each side; its
        // size hint may add a pixel for a last glyph that passes its advance.
        const int avance = largeurlignes(l->fontMetrics(), l->text()) + m.left() + m.right() +
                           2 * l->margin() + std::max(0, l->indent());
        return std::max(avance, l->sizeHint().width());
    }
    if (const auto* b = qobject_cast<const QPushButton*>(w)) {
        return b->text().isEmpty() ? 0 : largeurbouton(b);
    }
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
        // Check boxes and radio buttons: the indicator, its spacing and the text.
        return b->text().isEmpty() ? 0 : b->sizeHint().width();
    }
    return 0;
}

int largeurtitre(const QWidget* fenetre) {
    const QString titre = fenetre->windowTitle();
    if (titre.isEmpty()) return 0;
    QFont police = fenetre->font();
    police.setBold(true);
    // The window's icon on the left, three buttons on the right, and the bar's margins.
    const int barre = 6 * QFontMetrics(police).height() + 24;
    return QFontMetrics(police).horizontalAdvance(titre) + barre;
}

void tiensletitre(QWidget* fenetre) {
    int largeur = largeurtitre(fenetre);
    if (const QScreen* ecran = fenetre->screen())
        largeur = std::min(largeur, ecran->availableGeometry().width());
    if (auto* boite = qobject_cast<QMessageBox*>(fenetre)) {
        // A message box takes its width from its layout alone: a row of that width holds it.
        if (auto* grille = qobject_cast<QGridLayout*>(boite->layout())) {
            const QMargins m = grille->contentsMargins();
            grille->addItem(new QSpacerItem(largeur - m.left() - m.right(), 0, QSizePolicy::Fixed,
                                            QSizePolicy::Minimum),
                            grille->rowCount(), 0, 1, grille->columnCount());
        }
        return;
    }
    if (fenetre->minimumWidth() < largeur) fenetre->setMinimumWidth(largeur);
}

void ajustetextes(QWidget* dialogue) {
    if (!dialogue->property(origine).isValid())
        dialogue->setProperty(origine, QRect(QPoint(), dialogue->size()));
    const QSize tailleavant = dialogue->property(origine).toRect().size();

    std::vector<Place> places;
    for (QWidget* w : dialogue->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isWindow()) continue;
        if (!w->property(origine).isValid()) w->setProperty(origine, w->geometry());
        const QRect avant = w->property(origine).toRect();
        places.push_back({w, avant, avant});
    }
    // Left to right, so that a control has its final place before those on its right are set.
    std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
        return a.avant.left() < b.avant.left();
    });

    int droite = 0; // the right edge the dialog must hold
    for (std::size_t i = 0; i < places.size(); ++i) {
        Place& p = places[i];
        if (p.w->isHidden()) continue;
        const int largeur = std::max(p.avant.width(), largeurtexte(p.w));
        int gauche = p.avant.left();
        for (std::size_t j = 0; j < i; ++j) {
            const Place& q = places[j];
            if (q.w->isHidden() || q.apres == q.avant || !memesrangs(q.avant, p.avant)) continue;
            const int qdroite = q.apres.left() + q.apres.width();
            // Built overlapping: they overlap no more than they did. Built apart: p moves only
            // when q now reaches into it, and keeps a gap of at most 4 pixels.
            const int chevauchement = q.avant.left() + q.avant.width() - p.avant.left();
            if (chevauchement > 0)
                gauche = std::max(gauche, qdroite - chevauchement);
            else if (qdroite > p.avant.left())
                gauche = std::max(gauche, qdroite + std::min(-chevauchement, 4));
        }
        p.apres = QRect(gauche, p.avant.top(), largeur, p.avant.height());
        if (p.apres != p.avant) {
            // What passes the dialog's edge keeps the margin it had, 4 to 8 pixels.
            const int marge = std::clamp(tailleavant.width() - p.avant.right() - 1, 4, 8);
            droite = std::max(droite, p.apres.left() + p.apres.width() + marge);
        }
    }

    for (const Place& p : places)
        if (p.w->geometry() != p.apres) p.w->setGeometry(p.apres);
    int largeur = std::max({tailleavant.width(), droite, largeurtitre(dialogue)});
    if (const QScreen* ecran = dialogue->screen())
        largeur =
            std::max(tailleavant.width(), std::min(largeur, ecran->availableGeometry().width()));
    const QSize taille(largeur, tailleavant.height());
    if (dialogue->size() != taille) {
        // A dialog of fixed size stays of fixed size.
        if (dialogue->minimumSize() == dialogue->maximumSize())
            dialogue->setFixedSize(taille);
        else
            dialogue->resize(taille);
    }
}

} // namespace ui
