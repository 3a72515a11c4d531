// The real boxes behind the seams: what they show is plain text, whatever file it came from.
#include "seams.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs `f` on the first modal box of type W once it shows, from the event loop.
template <class W> void quandouvert(std::function<void(W*)> f) {
    QTimer::singleShot(0, [f] {
        for (int essai = 0; essai < 100; ++essai) {
            if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
                f(w);
                return;
            }
            QTest::qWait(10);
        }
        qFatal("no box opened");
    });
}

// Every label of `w` is plain text and one of them shows `texte` as it is.
bool montrebrut(QWidget* w, const QString& texte) {
    bool trouve = false;
    for (const QLabel* l : w->findChildren<QLabel*>()) {
        if (l->textFormat() != Qt::PlainText) return false;
        trouve = trouve || l->text() == texte;
    }
    return trouve;
}

const QString riche =
    QStringLiteral("<b>axe</b> <img src=\"/etc/hostname\"> <a href=\"x\">lien</a>");

} // namespace

class TestSeams : public QObject {
    Q_OBJECT

private slots:
    void init() { ui::crochets() = {}; }

    // The input box that changes a title shows the current title, which a data file or a
    // driver gave, as plain text.
    void saisieentextebrut() {
        bool brut = false;
        quandouvert<QInputDialog>([&](QInputDialog* d) {
            brut = montrebrut(d, riche);
            d->setTextValue(QStringLiteral("nouveau"));
            d->accept();
        });
        QCOMPARE(ui::saisie(nullptr, QStringLiteral("titre"), riche, riche),
                 QStringLiteral("nouveau"));
        QVERIFY(brut);

        quandouvert<QInputDialog>([](QInputDialog* d) { d->reject(); });
        QCOMPARE(ui::saisie(nullptr, QStringLiteral("titre"), riche, QStringLiteral("avant")),
                 QStringLiteral("avant"));
    }

    void messageentextebrut() {
        bool brut = false;
        quandouvert<QMessageBox>([&](QMessageBox* b) {
            brut = b->textFormat() == Qt::PlainText && b->text() == riche;
            b->accept();
        });
        ui::message(nullptr, riche);
        QVERIFY(brut);
    }
};

QTEST_MAIN(TestSeams)
#include "test_seams.moc"
