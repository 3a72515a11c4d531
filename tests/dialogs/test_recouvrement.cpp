// No text covered: in every dialog, in French and in English, with and without the sample
// driver's names, and with a preview warning where a dialog shows one, no control draws over
// the text of a control beneath it, and controls built overlapping overlap no more than built.
#include "aides.h"
#include "ajuste.h"
#include "udialmat.h"
#include "udialsaf.h"
#include "udialsav.h"
#include "udialsbin.h"
#include "udialtemps.h"
#include "ulangue.h"
#include "upilotes.h"
#include "uvariables.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>

#include <memory>

using namespace essai;

namespace {

// Where a control draws its text, in its parent's coordinates; empty when it has none.
QRect placetexte(const QWidget* w) {
    QRect r;
    if (const auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->text().isEmpty()) return {};
        const QRect cr =
            l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        // heightForWidth counts the margins, which cr has already lost, hence the subtraction:
        // with a margin of 2, a height of 36 leaves 32 for the text. Unwrapped text is measured
        // with its line breaks.
        const QSize taille =
            l->wordWrap() ? QSize(cr.width(), l->heightForWidth(l->width()) - 2 * l->margin())
                          : l->fontMetrics().size(0, l->text());
        // Text too long for its label is cut at the label's edge, so the part outside cr must not
        // count as text.
        r = QStyle::alignedRect(l->layoutDirection(), l->alignment(), taille, cr) & cr;
    } else if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
        if (b->text().isEmpty()) return {};
        const QStyleOptionButton opt = optionbouton(b);
        // TextShowMnemonic keeps the & of a shortcut out of the width. An icon adds its own width
        // plus a gap of 4, so the rectangle spans icon and text.
        QSize taille = b->fontMetrics().size(Qt::TextShowMnemonic, b->text());
        if (!b->icon().isNull()) taille.rwidth() += b->iconSize().width() + 4;
        if (qobject_cast<const QPushButton*>(b)) {
            const QRect cr = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
            r = QStyle::alignedRect(b->layoutDirection(), Qt::AlignCenter, taille, cr);
        } else {
            // The contents rectangle leaves out the indicator, and the text starts at its leading
            // edge instead of being centred. Buttons that are neither push nor radio buttons are
            // measured as check boxes.
            const auto element = qobject_cast<const QRadioButton*>(b)
                                     ? QStyle::SE_RadioButtonContents
                                     : QStyle::SE_CheckBoxContents;
            const QRect cr = b->style()->subElementRect(element, &opt, b);
            r = QStyle::alignedRect(b->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter, taille,
                                    cr);
        }
    } else if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
               qobject_cast<const QAbstractItemView*>(w)) {
        // Fields and lists count as text over their whole inside, even when empty: one 100 wide is
        // protected over 96.
        r = w->rect().adjusted(2, 2, -2, -2);
    } else {
        return {};
    }
    return r.translated(w->pos());
}

// Where a control paints: a label only its text, any other control its whole place.
QRect placepeinte(const QWidget* w) {
    // A label that fills its background hides what lies under its whole rectangle, so it is
    // treated like the other controls.
    if (qobject_cast<const QLabel*>(w) && !w->autoFillBackground()) return placetexte(w);
    return w->geometry();
}

// Every covered text of `f`, and every pair that overlaps more than built, one line each.
QStringList fautes(QWidget* f) {
    QStringList l;
    QList<QWidget*> vus; // in painting order: a later sibling paints over an earlier one
    // Only direct children are compared, because their geometries share one coordinate system.
    // Before the dialog is shown isVisible is false for them, and the result would be empty
    // whatever the layout.
    for (QObject* o : f->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && w->isVisible()) vus << w;
    for (qsizetype i = 0; i < vus.size(); ++i)
        for (qsizetype j = i + 1; j < vus.size(); ++j) {
            QWidget* dessous = vus[i];
            QWidget* dessus = vus[j];
            const QRect texte = placetexte(dessous);
            const QRect peint = placepeinte(dessus);
            if (!texte.isEmpty() && texte.intersects(peint))
                l << QStringLiteral("%1 covers the text of %2 (\"%3\")")
                         .arg(dessus->objectName(), dessous->objectName(),
                              dessous->property("text").toString());
            const QVariant a = dessous->property("tavri_origine");
            const QVariant b = dessus->property("tavri_origine");
            // Without a remembered place on both sides the built overlap is empty, so any present
            // overlap is a fault.
            const QRect construit = a.isValid() && b.isValid() ? a.toRect() & b.toRect() : QRect();
            const QRect maintenant = dessous->geometry() & dessus->geometry();
            // Growth in one direction is enough. Only the size of the overlap is compared, not its
            // position, and a covered text is reported above even when it was built that way.
            if (!maintenant.isEmpty() && (maintenant.width() > construit.width() ||
                                          maintenant.height() > construit.height()))
                l << QStringLiteral("%1 and %2 overlap by %3×%4, built %5×%6")
                         .arg(dessous->objectName(), dessus->objectName())
                         .arg(maintenant.width())
                         .arg(maintenant.height())
                         .arg(construit.width())
                         .arg(construit.height());
        }
    return l;
}

} // namespace

class TestRecouvrement : public QObject {
    Q_OBJECT

    Selecteur selecteur;
    QStringList messages, aides;

    // Opens the dialog (with `pilote`, bound to the sample driver; with `avertit`, with an
    // expression whose preview warns) and shows its preview where it has one.
    std::unique_ptr<QDialog> ouvre(Dialogue d, bool pilote, bool avertit) {
        if (avertit && d == Dialogue::mat) P.chfonction = "2,5*(xp-1)+SIN(4;5)*xa*xs/1000";
        if (avertit && d == Dialogue::sav) SAV.chfonction = "2,5*xt+SIN(4;5)*xp*xa*xs/1000";
        auto f = ouvredialogue(d, pilote, selecteur);
        if (auto* m = qobject_cast<Tf_dialmat*>(f.get())) m->montreapercu();
        if (auto* s = qobject_cast<TFSAV*>(f.get())) s->montreapercu();
        QCoreApplication::processEvents();
        return f;
    }

private slots:
    void init() {
        selecteur = {};
        messages.clear();
        aides.clear();
        remetazero(selecteur, messages, aides);
    }
    void cleanup() { QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n')))); }

    void aucuntextecouvert_data() {
        QTest::addColumn<int>("dialogue");
        QTest::addColumn<bool>("anglais");
        QTest::addColumn<bool>("pilote");
        QTest::addColumn<bool>("avertit");
        for (const auto& d : dialogues)
            for (bool anglais : {false, true})
                for (bool pilote : {false, true})
                    for (bool avertit : {false, true}) {
                        if (pilote && d.d == Dialogue::temps) continue;
                        if (avertit && d.d != Dialogue::mat && d.d != Dialogue::sav) continue;
                        QTest::addRow("%s %s%s%s", d.nom, anglais ? "en" : "fr",
                                      pilote ? " sample driver" : "", avertit ? " warning" : "")
                            << static_cast<int>(d.d) << anglais << pilote << avertit;
                    }
    }
    void aucuntextecouvert() {
        QFETCH(int, dialogue);
        QFETCH(bool, anglais);
        QFETCH(bool, pilote);
        QFETCH(bool, avertit);
#ifndef PCPROBE
        if (pilote) QSKIP("the sample driver is not built");
#endif
        if (anglais) chargelangue(TAVRI_SOURCE "/HTML/tavrilog_en.lng");
        const auto f = ouvre(static_cast<Dialogue>(dialogue), pilote, avertit);
        if (avertit) {
            const auto* boite = f->findChild<QLineEdit*>();
            QVERIFY(boite && boite->property("avertissement").toBool());
        }
        const QStringList l = fautes(f.get());
        QVERIFY2(l.isEmpty(), qPrintable(l.join(QLatin1Char('\n'))));
    }

    // The check itself sees a cover (a button over a label's text, a label's text over
    // another's), and controls built 3 pixels over each other that come to overlap more.
    void voitunrecouvrement() {
        QDialog f;
        f.setFixedSize(300, 60);
        etiquette(&f, QStringLiteral("l"), {4, 4, 120, 16}, QStringLiteral("un texte long"));
        auto* ok = bouton(&f, QStringLiteral("ok"), QStringLiteral("OK"), {130, 30, 78, 24});
        auto* aide = bouton(&f, QStringLiteral("aide"), QStringLiteral("Aide"), {205, 30, 77, 24});
        ui::ajustetextes(&f); // remembers the places as built
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // The buttons already share x 205 to 207, but that is their built overlap and it misses
        // the centred "OK", so nothing is reported.
        QVERIFY2(fautes(&f).isEmpty(), qPrintable(fautes(&f).join('\n')));

        auto* b = bouton(&f, QStringLiteral("b"), QStringLiteral("OK"), {40, 0, 60, 24});
        // A child added to a window already on screen stays hidden until shown, and fautes would
        // ignore it.
        b->show();
        ui::ajustetextes(&f); // built over the label
        // One fault, not two: the 60×16 overlap with the label is now the built one, so only the
        // covered text counts.
        QCOMPARE(fautes(&f).size(), 1);
        QVERIFY(fautes(&f).constFirst().startsWith(QStringLiteral("b covers the text of l")));
        b->move(130, 0);
        QVERIFY(fautes(&f).isEmpty());

        // `aide` now starts at 160 and `ok` ends at 207, giving 48 pixels in common against 3
        // built. The text of `ok` is centred near 169, so both checks report.
        aide->move(ok->x() + 30, ok->y()); // over "OK"
        QStringList l = fautes(&f);
        QCOMPARE(l.size(), 2);
        QVERIFY(l.contains(QStringLiteral("aide covers the text of ok (\"OK\")")));
        QVERIFY(l.contains(QStringLiteral("ok and aide overlap by 48×24, built 3×24")));
    }
};

QTEST_MAIN(TestRecouvrement)
#include "test_recouvrement.moc"
