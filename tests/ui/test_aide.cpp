// The help window, shown offscreen for real: it opens a page, follows a link with a click, goes
// back and forward, says "Absent : " for a page that is not there, and reads every page of HTML/
// and HTML/en/.
#include "aide.h"
#include "dossier.h"
#include "seams.h"
#include "ulangue.h"

#include <QDialog>
#include <QDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include <filesystem>

namespace {

// Clicks the link to `cible` in the page shown.
bool cliquelien(QTextBrowser* b, const QString& cible) {
    for (QTextBlock bloc = b->document()->begin(); bloc.isValid(); bloc = bloc.next())
        for (auto i = bloc.begin(); !i.atEnd(); ++i) {
            const QTextFragment f = i.fragment();
            if (f.charFormat().anchorHref() != cible) continue;
            QTextCursor c(b->document());
            c.setPosition(f.position() + f.length() / 2);
            b->ensureCursorVisible();
            b->setTextCursor(c);
            const QPoint p = b->cursorRect(c).center();
            QTest::mouseClick(b->viewport(), Qt::LeftButton, {}, p);
            return true;
        }
    return false;
}

} // namespace

class TestAide : public QObject {
    Q_OBJECT

    essai::Dossier dossier{"tavrilog-aide"};
    QString avant = QDir::currentPath();
    QStringList messages;

private slots:
    void initTestCase() {
        std::filesystem::create_directory(dossier.chemin("HTML"));
        dossier.ecris("HTML/a.html", "<html><head><title>Page A</title></head><body><h1>A</h1>"
                                     "<p>Voir <a href=\"b.html\">la page B</a> ou "
                                     "<a href=\"manque.html\">une page absente</a>.</p>"
                                     "</body></html>");
        dossier.ecris("HTML/b.html", "<html><head><title>Page B</title></head><body><h1>B</h1>"
                                     "<p><a href=\"a.html\">Retour</a></p></body></html>");
        QDir::setCurrent(QString::fromStdString(dossier.chemin("")));
    }
    void cleanupTestCase() {
        QDir::setCurrent(avant);
        delete ui::fenetreaide(false);
    }
    void init() {
        ui::reinitialisecrochets();
        reinitialiselangue();
        messages.clear();
        ui::crochets().message = [this](const QString& t) { messages << t; };
        delete ui::fenetreaide(false);
    }

    void ouvreetsuitunlien() {
        ui::ouvreaide("HTML", "a.html");
        QVERIFY(messages.isEmpty());
        ui::Fenetreaide* f = ui::fenetreaide(false);
        QVERIFY(f);
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QTextBrowser* b = f->navigateur;
        QCOMPARE(b->source().fileName(), QStringLiteral("a.html"));
        QCOMPARE(f->windowTitle(), QStringLiteral("Aide : Page A"));
        QVERIFY(b->toPlainText().contains(QStringLiteral("Voir la page B")));
        QVERIFY(!f->precedente->isEnabled());

        QVERIFY(cliquelien(b, QStringLiteral("b.html")));
        QTRY_COMPARE(b->source().fileName(), QStringLiteral("b.html"));
        QCOMPARE(f->windowTitle(), QStringLiteral("Aide : Page B"));
        QVERIFY(f->precedente->isEnabled());
        QVERIFY(!f->suivante->isEnabled());

        f->precedente->click();
        QCOMPARE(b->source().fileName(), QStringLiteral("a.html"));
        QVERIFY(f->suivante->isEnabled());
        f->suivante->click();
        QCOMPARE(b->source().fileName(), QStringLiteral("b.html"));

        // Asked again, the window shows the page asked for, in the language now in force.
        chargelangue(TAVRI_SOURCE "/HTML/tavrilog_en.lng");
        ui::ouvreaide("HTML", "a.html");
        QCOMPARE(ui::fenetreaide(false), f);
        QCOMPARE(b->source().fileName(), QStringLiteral("a.html"));
        QCOMPARE(f->windowTitle(), QStringLiteral("Help: Page A"));
        QCOMPARE(f->precedente->text(), QStringLiteral("Back"));
        QVERIFY(messages.isEmpty());
    }

    // Asked from a modal dialog's help button, the window belongs to that dialog, so that the
    // dialog's modality leaves its links answering.
    void depuisunboitemodale() {
        QDialog d;
        bool suivi = false;
        QWidget* parent = nullptr;
        QTimer::singleShot(0, &d, [&] {
            ui::ouvreaide("HTML", "a.html");
            ui::Fenetreaide* f = ui::fenetreaide(false);
            if (f && QTest::qWaitForWindowExposed(f)) {
                parent = f->parentWidget();
                suivi = cliquelien(f->navigateur, QStringLiteral("b.html"));
                QTest::qWait(50);
                suivi = suivi && f->navigateur->source().fileName() == QLatin1String("b.html");
            }
            d.reject();
        });
        d.exec();
        QCOMPARE(parent, &d);
        QVERIFY(suivi);
        QVERIFY(messages.isEmpty());
    }

    // A missing page, asked for or linked to: "Absent : " and its name; the page shown stays.
    void pageabsente() {
        ui::ouvreaide("HTML", "nulle.html");
        QCOMPARE(messages, QStringList{QStringLiteral("Absent : nulle.html")});
        QVERIFY(!ui::fenetreaide(false) || !ui::fenetreaide(false)->isVisible());

        messages.clear();
        ui::ouvreaide("HTML", "a.html");
        QTextBrowser* b = ui::fenetreaide(false)->navigateur;
        QVERIFY(QTest::qWaitForWindowExposed(ui::fenetreaide(false)));
        QVERIFY(cliquelien(b, QStringLiteral("manque.html")));
        QTRY_COMPARE(messages, QStringList{QStringLiteral("Absent : manque.html")});
        QCOMPARE(b->source().fileName(), QStringLiteral("a.html"));
    }

    // Every page of the program, French and English, reads in the window: a title, text without
    // markup or style sheet showing, and links that lead to pages that are there.
    void pagesduprogramme() {
        for (const char* html : {TAVRI_SOURCE "/HTML", TAVRI_SOURCE "/HTML/en"}) {
            pagesdudossier(QDir(QString::fromUtf8(html)));
            if (QTest::currentTestFailed()) return;
        }
    }

private:
    static void pagesdudossier(const QDir& html) {
        const QStringList pages = html.entryList({QStringLiteral("*.html")}, QDir::Files);
        QCOMPARE(pages.size(), 7); // the six pages of the windows, and the classroom
        for (const QString& page : pages) {
            QVERIFY(ui::montreaide(html.filePath(page)));
            QTextBrowser* b = ui::fenetreaide(false)->navigateur;
            QVERIFY2(!b->documentTitle().isEmpty(), qPrintable(page));
            const QString texte = b->toPlainText();
            QVERIFY2(texte.size() > 300, qPrintable(page));
            for (const char* trace : {"</", "/>", "font-family", "border", "&lt;", "&amp;"})
                QVERIFY2(!texte.contains(QLatin1String(trace)), qPrintable(page + ": " + trace));
            for (QTextBlock bloc = b->document()->begin(); bloc.isValid(); bloc = bloc.next())
                for (auto i = bloc.begin(); !i.atEnd(); ++i) {
                    const QString lien = i.fragment().charFormat().anchorHref();
                    if (lien.isEmpty() || lien.contains(QLatin1Char(':'))) continue;
                    const QString cible = lien.section(QLatin1Char('#'), 0, 0);
                    if (!cible.isEmpty())
                        QVERIFY2(html.exists(cible), qPrintable(page + " -> " + lien));
                }
        }
    }
};

QTEST_MAIN(TestAide)
#include "test_aide.moc"
