// Texts that fit: in every dialog, in French and in English, with and without the sample driver's
// names, no label or button text is wider than the room its control draws it in, and the
// widening moved nothing that did not have to move. Qt's own texts follow the language.
#include "aides.h"
#include "ajuste.h"
#include "menurepere.h"
#include "rapportfaute.h"
#include "seams.h"
#include "textes.h"
#include "traductions.h"
#include "udialmat.h"
#include "udialsaf.h"
#include "udialsav.h"
#include "udialsbin.h"
#include "udialtemps.h"
#include "ulangue.h"
#include "upilotes.h"
#include "uvariables.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLibraryInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTimer>

#include <memory>

using namespace essai;

namespace {

// The places of a dialog's controls as built, before any text is set.
struct Plan {
    QSize taille;
    QHash<QWidget*, QRect> places;
};

Plan plan(QWidget* f) {
    Plan p{f->size(), {}};
    for (QWidget* w : f->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        p.places.insert(w, w->geometry());
    return p;
}

// What the style gives a button's text: the contents rectangle it draws icon and text in.
int placebouton(const QAbstractButton* b, QStyle::SubElement element) {
    const QStyleOptionButton opt = optionbouton(b);
    return b->style()->subElementRect(element, &opt, b).width();
}

// Room and need of a control's text at its current width: -1, -1 for a control without text to
// fit (a word-wrapped label, an empty text, a widget that is neither label nor button).
struct Mesure {
    int place = -1;
    int besoin = -1;
};

Mesure mesure(const QWidget* w) {
    if (const auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->wordWrap() || l->text().isEmpty()) return {};
        int besoin = 0;
        for (const QString& ligne : l->text().split(QLatin1Char('\n')))
            besoin = std::max(besoin, l->fontMetrics().horizontalAdvance(ligne));
        return {l->contentsRect().width() - 2 * l->margin(), besoin};
    }
    const auto* b = qobject_cast<const QAbstractButton*>(w);
    if (!b || b->text().isEmpty()) return {};
    int besoin = b->fontMetrics().size(Qt::TextShowMnemonic, b->text()).width();
    if (!b->icon().isNull()) besoin += b->iconSize().width() + 4;
    if (qobject_cast<const QPushButton*>(b))
        return {placebouton(b, QStyle::SE_PushButtonContents), besoin};
    if (qobject_cast<const QCheckBox*>(b))
        return {placebouton(b, QStyle::SE_CheckBoxContents), besoin};
    if (qobject_cast<const QRadioButton*>(b))
        return {placebouton(b, QStyle::SE_RadioButtonContents), besoin};
    return {};
}

bool memesrangs(const QRect& a, const QRect& b) {
    return a.top() <= b.bottom() && b.top() <= a.bottom();
}

// Every fault of `f` against its plan, one line each.
QStringList fautes(QWidget* f, const Plan& p) {
    QStringList l;
    const auto nom = [](const QWidget* w) { return w->objectName(); };
    QList<QWidget*> vus;
    for (auto i = p.places.cbegin(); i != p.places.cend(); ++i)
        if (!i.key()->isHidden()) vus << i.key();
    for (qsizetype i = 0; i < vus.size(); ++i) {
        QWidget* w = vus.at(i);
        const QRect avant = p.places.value(w);
        const QRect apres = w->geometry();
        const Mesure m = mesure(w);
        if (m.besoin > m.place)
            l << QStringLiteral("%1 cut: \"%2\" needs %3, has %4")
                     .arg(nom(w), w->property("text").toString())
                     .arg(m.besoin)
                     .arg(m.place);
        if (apres.top() != avant.top() || apres.height() != avant.height() ||
            apres.left() < avant.left() || apres.width() < avant.width())
            l << QStringLiteral("%1 moved up, down, left or shrank").arg(nom(w));
        // It grew only to what its text needs, margins included, and only when its built width
        // was less.
        if (apres.width() > avant.width() && apres.width() != ui::largeurtexte(w))
            l << QStringLiteral("%1 grew past its text's width").arg(nom(w));
        // It moved right only because a control on its row, before it, now reaches into it.
        if (apres.left() != avant.left()) {
            bool pousse = false;
            for (QWidget* q : vus) {
                const QRect qavant = p.places.value(q);
                if (q != w && qavant.left() < avant.left() && memesrangs(qavant, avant) &&
                    q->geometry() != qavant && q->geometry().right() >= avant.left())
                    pousse = true;
            }
            if (!pousse) l << QStringLiteral("%1 moved with nothing to make room for").arg(nom(w));
        }
        for (qsizetype j = 0; j < i; ++j)
            if (QWidget* q = vus.at(j);
                q->geometry().intersects(apres) && !p.places.value(q).intersects(avant))
                l << QStringLiteral("%1 and %2 now overlap").arg(nom(w), nom(q));
        if (apres.right() >= f->width())
            l << QStringLiteral("%1 passes the dialog's edge").arg(nom(w));
    }
    if (f->height() != p.taille.height() || f->width() < p.taille.width())
        l << QStringLiteral("the dialog shrank or changed height");
    if (f->minimumSize() != f->maximumSize()) l << QStringLiteral("the dialog lost its fixed size");
    return l;
}

QString fichieranglais() {
    return QStringLiteral(TAVRI_SOURCE "/HTML/tavrilog_en.lng");
}

} // namespace

class TestTextes : public QObject {
    Q_OBJECT

    Selecteur selecteur;
    QStringList messages, aides;

    // Opens the dialog (with `pilote`, bound to the sample driver) and lets it lay out; `p`: the
    // places of its controls as built.
    std::unique_ptr<QDialog> ouvre(Dialogue d, bool pilote, Plan& p) {
        auto f =
            ouvredialogue(d, pilote, selecteur, [&p](QDialog* construit) { p = plan(construit); });
        QCoreApplication::processEvents();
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

    void textesentiers_data() {
        QTest::addColumn<int>("dialogue");
        QTest::addColumn<bool>("anglais");
        QTest::addColumn<bool>("pilote");
        for (const auto& d : dialogues)
            for (bool anglais : {false, true})
                for (bool pilote : {false, true}) {
                    if (pilote && d.d == Dialogue::temps) continue;
                    QTest::addRow("%s %s%s", d.nom, anglais ? "en" : "fr",
                                  pilote ? " sample driver" : "")
                        << static_cast<int>(d.d) << anglais << pilote;
                }
    }
    void textesentiers() {
        QFETCH(int, dialogue);
        QFETCH(bool, anglais);
        QFETCH(bool, pilote);
#ifndef PCPROBE
        if (pilote) QSKIP("the sample driver is not built");
#endif
        if (anglais) chargelangue(fichieranglais().toStdString());
        Plan p;
        const auto f = ouvre(static_cast<Dialogue>(dialogue), pilote, p);
        const QStringList l = fautes(f.get(), p);
        QVERIFY2(l.isEmpty(), qPrintable(l.join(QLatin1Char('\n'))));
    }

    // The boxes every window opens, and the picture-size dialog: each title reads whole in the
    // title bar, and each label and button of the box whole in its place, in both languages.
    void boitesentieres_data() {
        QTest::addColumn<int>("boite");
        QTest::addColumn<bool>("anglais");
        const char* noms[] = {"message", "notice", "question", "input", "fault", "picture size"};
        for (int b = 0; b < 6; ++b)
            for (bool anglais : {false, true})
                QTest::addRow("%s %s", noms[b], anglais ? "en" : "fr") << b << anglais;
    }
    void boitesentieres() {
        QFETCH(int, boite);
        QFETCH(bool, anglais);
        if (anglais) chargelangue(fichieranglais().toStdString());
        ui::reinitialisecrochets(); // the real boxes
        const QString titre = ui::qtexte(tl("mrep_titregen"));
        QStringList l;
        bool vu = false;
        const auto examine = [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w)
                for (QWidget* t : QApplication::topLevelWidgets())
                    if (qobject_cast<ui::Boiterapport*>(t) && t->isVisible()) w = t;
            if (!w) return;
            vu = true;
            if (w->width() < ui::largeurtitre(w))
                l << QStringLiteral("title \"%1\" cut: needs %2, has %3")
                         .arg(w->windowTitle())
                         .arg(ui::largeurtitre(w))
                         .arg(w->width());
            for (QWidget* c : w->findChildren<QWidget*>()) {
                if (!c->isVisible() || !(qobject_cast<QLabel*>(c) || qobject_cast<QPushButton*>(c)))
                    continue;
                if (c->width() < ui::largeurtexte(c))
                    l << QStringLiteral("\"%1\" cut: needs %2, has %3")
                             .arg(c->property("text").toString())
                             .arg(ui::largeurtexte(c))
                             .arg(c->width());
            }
            w->close();
        };
        QTimer::singleShot(0, examine);
        switch (boite) {
        case 0:
            ui::message(nullptr, QStringLiteral("Absent : x"));
            break;
        case 1:
            ui::avis(nullptr, QStringLiteral("x"), QStringLiteral("y"));
            break;
        case 2:
            ui::question(nullptr, QStringLiteral("x"), {QStringLiteral("OK")});
            break;
        case 3:
            ui::saisie(nullptr, titre, QStringLiteral("Frepere"), QStringLiteral("Frepere"));
            break;
        case 4:
            ui::rapportsansattente(QStringLiteral("x"), std::make_shared<bool>(false));
            QTRY_VERIFY(vu);
            break;
        case 5: {
            QSize taille(400, 300);
            demandetaille(nullptr, taille);
            break;
        }
        }
        QVERIFY(vu);
        QVERIFY2(l.isEmpty(), qPrintable(l.join(QLatin1Char('\n'))));
    }

    // Opened again in the other language, a dialog lays out from its built places: back in
    // French it is exactly as the first time, and what fits in both never moved.
    void changementdelangue() {
        TFSAF f;
        const Plan p = plan(&f);
        f.prepare();
        QHash<QWidget*, QRect> francais;
        for (auto i = p.places.cbegin(); i != p.places.cend(); ++i)
            francais.insert(i.key(), i.key()->geometry());
        const QSize taillefrancaise = f.size();

        chargelangue(fichieranglais().toStdString());
        f.prepare();
        const auto* bouton = controle<QPushButton>(&f, "B_choixpiloteSAF");
        QCOMPARE(bouton->text(), QStringLiteral("Choose fixed output driver"));
        const QStringList l = fautes(&f, p);
        QVERIFY2(l.isEmpty(), qPrintable(l.join(QLatin1Char('\n'))));

        reinitialisetout();
        f.prepare();
        QCOMPARE(bouton->text(), QStringLiteral("Choix du pilote SAF"));
        for (auto i = francais.cbegin(); i != francais.cend(); ++i)
            QCOMPARE(i.key()->geometry(), i.value());
        QCOMPARE(f.size(), taillefrancaise);
    }

    // A text that fits moves nothing; a long one widens its control, pushes what is on its row
    // and widens the dialog; a shorter one afterwards puts everything back.
    void placements() {
        QDialog f;
        f.setFixedSize(200, 60);
        QLabel* l = etiquette(&f, QStringLiteral("l"), {4, 4, 60, 16}, QStringLiteral("x"));
        QPushButton* b = bouton(&f, QStringLiteral("b"), QStringLiteral("OK"), {70, 0, 60, 24});
        QPushButton* c = bouton(&f, QStringLiteral("c"), QStringLiteral("Aide"), {136, 0, 60, 24});
        QLabel* dessous = etiquette(&f, QStringLiteral("d"), {4, 30, 190, 16}, QStringLiteral("y"));
        ui::ajustetextes(&f);
        QCOMPARE(l->geometry(), QRect(4, 4, 60, 16));
        QCOMPARE(b->geometry(), QRect(70, 0, 60, 24));
        QCOMPARE(c->geometry(), QRect(136, 0, 60, 24));
        QCOMPARE(f.size(), QSize(200, 60));

        l->setText(QStringLiteral("un texte bien plus large que soixante pixels"));
        ui::ajustetextes(&f);
        const int droite = l->geometry().right() + 1;
        QVERIFY(droite > 70);
        QCOMPARE(l->width(), ui::largeurtexte(l));
        QCOMPARE(b->geometry(), QRect(droite + 4, 0, 60, 24));      // 6 pixels apart: 4 kept
        QCOMPARE(c->geometry(), QRect(droite + 4 + 64, 0, 60, 24)); // pushed along the row
        QCOMPARE(dessous->geometry(), QRect(4, 30, 190, 16));       // not on the row: stays
        QCOMPARE(f.width(), c->geometry().right() + 1 + 4);
        QCOMPARE(f.minimumSize(), f.maximumSize());

        l->setText(QStringLiteral("court"));
        ui::ajustetextes(&f);
        QCOMPARE(l->geometry(), QRect(4, 4, 60, 16));
        QCOMPARE(b->geometry(), QRect(70, 0, 60, 24));
        QCOMPARE(c->geometry(), QRect(136, 0, 60, 24));
        QCOMPARE(f.size(), QSize(200, 60));
    }

    // Qt's standard buttons in French once the French catalogues are installed, in English again
    // when another language replaces them.
    void traductionsqt() {
        const QString dossier = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        if (!QFile::exists(dossier + QStringLiteral("/qtbase_fr.qm")))
            QSKIP("Qt's French translations are not installed");
        QVERIFY(ui::installetraductions(QLocale(QLocale::French, QLocale::France)) > 0);
        {
            QDialogButtonBox boutons(QDialogButtonBox::Cancel);
            QCOMPARE(boutons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annuler"));
        }
        QCOMPARE(ui::installetraductions(QLocale(QLocale::English, QLocale::UnitedStates)), 0);
        QDialogButtonBox boutons(QDialogButtonBox::Cancel);
        QCOMPARE(boutons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
    }

    // The program's own call, under the system's language (run with LANG=fr_FR.UTF-8).
    void traductionssysteme() {
        if (QLocale::system().language() != QLocale::French)
            QSKIP("the system's language is not French");
        if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                           QStringLiteral("/qtbase_fr.qm")))
            QSKIP("Qt's French translations are not installed");
        ui::installetraductionssysteme();
        QDialogButtonBox boutons(QDialogButtonBox::Cancel);
        QCOMPARE(boutons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annuler"));
        QVERIFY(ui::installetraductions(QLocale::c()) == 0);
    }
};

QTEST_MAIN(TestTextes)
#include "test_textes.moc"
