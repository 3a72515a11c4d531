// The real boxes behind the seams: what they show is plain text, whatever file it came from.
#include "seams.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <stdexcept>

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

// A widget whose painting fails until `faute` is cleared, as a refresh that asks a driver can.
struct Peintre : QWidget {
    bool faute = true, enpeinture = false;
    int peintures = 0;
    ui::Rapportunique rapport;
    void paintEvent(QPaintEvent*) override {
        enpeinture = true;
        ++peintures;
        rapport.protegeapres(this, [this] {
            if (faute) throw std::runtime_error("voie illisible");
        });
        enpeinture = false;
    }
};

} // namespace

class TestSeams : public QObject {
    Q_OBJECT

private slots:
    void init() { ui::reinitialisecrochets(); }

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

    // A fault found while painting is reported once the painting is over, once however many
    // paintings fail meanwhile; a later fault is reported again.
    void fautedepeintureapres() {
        Peintre w;
        QStringList vus;
        bool dedans = false;
        ui::crochets().message = [&](const QString& t) {
            vus << t;
            dedans = dedans || w.enpeinture;
            w.repaint(); // the report's own loop paints the window again
        };
        w.resize(50, 50);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.repaint();
        w.repaint();
        QTRY_COMPARE(vus, QStringList{QStringLiteral("voie illisible")});
        QVERIFY(!dedans);
        QVERIFY(w.peintures >= 4);
        QCoreApplication::processEvents();
        QCOMPARE(vus.size(), 1);
        w.repaint();
        QTRY_COMPARE(vus.size(), 2);
        w.faute = false;
        w.repaint();
        QCoreApplication::processEvents();
        QCOMPARE(vus.size(), 2);
    }

    // A timer's tick that fails while its report is open runs, but opens no second report;
    // exceptions of any type end in the report.
    void tickunseulrapport() {
        ui::Rapportunique rapport;
        QStringList vus;
        int ticks = 0;
        auto tick = [&] {
            rapport.protege([&] {
                ++ticks;
                throw 42;
            });
        };
        ui::crochets().message = [&](const QString& t) {
            vus << t;
            tick();
            tick();
        };
        tick();
        QCOMPARE(ticks, 3);
        QCOMPARE(vus, QStringList{QStringLiteral("Unknown error")});
        tick();
        QCOMPARE(vus.size(), 2);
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

    // The question box: its text as plain text, one button per answer in their order, the first
    // the default; each button answers its rank, and Escape the last one.
    void questionboutonsdanslordre() {
        const QStringList boutons{"Sauver", "Fermer quand même", "Annuler"};
        for (int clic = 0; clic <= 3; ++clic) { // 3: Escape
            QStringList vus;
            bool brut = false, defaut = false;
            quandouvert<QMessageBox>([&](QMessageBox* b) {
                brut = b->textFormat() == Qt::PlainText && b->text() == riche;
                for (QAbstractButton* bouton : b->buttons())
                    vus << bouton->text();
                defaut = b->defaultButton() && b->defaultButton()->text() == boutons[0];
                if (clic < 3) {
                    for (QAbstractButton* bouton : b->buttons())
                        if (bouton->text() == boutons[clic]) bouton->click();
                } else {
                    QTest::keyClick(b, Qt::Key_Escape);
                }
            });
            const int r = ui::question(nullptr, riche, boutons);
            QCOMPARE(r, clic < 3 ? clic : 2);
            QVERIFY(brut);
            QVERIFY(defaut);
            vus.sort();
            QStringList attendus = boutons;
            attendus.sort();
            QCOMPARE(vus, attendus);
        }
    }
};

QTEST_MAIN(TestSeams)
#include "test_seams.moc"
