// The live display: the title that each tick of the main window writes, the same text in large
// type in its body, and the report of a fault that repeats.
#include "demarrage.h"
#include "lecturegeante.h"
#include "nombres.h"
#include "outils.h"
#include "ucalcul.h"
#include "umglz.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <limits>

// Drives the main window's tick and checks the title it writes, the text of its body and the
// messages that utilisateur records. A test puts fixture drivers in the slots P, A and S with
// branche or prepare, sets the channel values through fixture, then runs a tick by hand or waits
// for the real timer. Slots, channel values, hooks and window are shared by the tests, so init
// resets them in a set order before each one. In the expected titles, A and S each bring their own
// "||" in front, P none.
class TestBandeau : public QObject {
    Q_OBJECT
    Utilisateur utilisateur;
    // The slots must read the same loaded library that these pointers control: a value set with
    // fixe is the one the next tick shows.
    Deuxvoies fixture;

    // "voie|expression", or empty for a device not in use.
    static void prepare(Tpilote& slot, const QString& description) {
        // Leaves the slot as the reset in init left it.
        if (description.isEmpty()) return;
        // Cuts at the first bar only: "1|-xs*xp/3" gives channel 1 and the expression "-xs*xp/3".
        branche(slot, FIXTURE_DEUXVOIES, description.section('|', 0, 0).toInt(),
                description.section('|', 1).toStdString());
    }

    // Calls the timer's method directly, so a test needs neither the event loop nor a wait of one
    // second. After a tick that fails, the title returned is the previous one.
    QString tick() {
        Fmglz->IdleTimer1Timer();
        return Fmglz->windowTitle();
    }
    // The body's text, which must be the title's after "Tavrilog ".
    static QString corps() { return Fmglz->lecture->texte(); }

private slots:
    void initTestCase() {
        // dlsym gives null when the library or a symbol is not found; this check fails the run
        // with a message before a test calls through a null pointer.
        QVERIFY(fixture.fixe && fixture.journal && fixture.efface);
        creefenetres();
    }
    void cleanupTestCase() { detruisfenetres(); }
    void init() {
        reinitialisetout();
        utilisateur = {};
        // Also puts back the recording message hook, which une_seule_erreur_ouverte replaces with
        // its own.
        utilisateur.installe();
        fixediagnosticcalcul([](std::string_view) {});
        Fmglz->IdleTimer1Timer(); // a tick with nothing in use: no fault remembered from before
        // Must follow the tick above, which leaves "Tavrilog " with a trailing space. This puts
        // back the bare "Tavrilog" that the tests of faults and of creation compare with.
        Fmglz->assignechaines();
        fixture.fixe(0, 0);
        fixture.fixe(1, 0);
        // lectures_du_pilote compares the whole journal, so nothing logged by an earlier test may
        // remain in it.
        fixture.efface();
    }

    void titre_data() {
        QTest::addColumn<char>("separateur");
        QTest::addColumn<QString>("p");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("s");
        QTest::addColumn<double>("voie0");
        QTest::addColumn<double>("voie1");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("aucun appareil") << '.' << ""
                                        << ""
                                        << "" << 0.0 << 0.0 << "Tavrilog ";
        // P is not in use and writes nothing, so the text starts with the "||" that belongs to A.
        QTest::newRow("A seul, point") << '.' << ""
                                       << "0|xA"
                                       << "" << 1.5 << 0.0 << "Tavrilog ||voie 0:1.500";
        QTest::newRow("A seul, virgule") << ',' << ""
                                         << "0|xA"
                                         << "" << 1.5 << 0.0 << "Tavrilog ||voie 0:1,500";
        // Names in an expression are read in either case: with channel 0 at 3, XP+XP+1 is 3+3+1 =
        // 7.
        QTest::newRow("nom en toute casse") << '.' << "0|XP+XP+1"
                                            << ""
                                            << "" << 3.0 << 0.0 << "Tavrilog voie 0:7.000";
        // xp, xa and xs stand for the raw readings, not for the results shown. With channel 0 at 2
        // and channel 1 at 0.5, A shows 2-0.5 = 1.5 although xa is 0.5, and S shows -0.5*2/3 =
        // -0.333.
        QTest::newRow("trois appareils, valeurs croisées")
            << ',' << "0|xp"
            << "1|xp-xa"
            << "1|-xs*xp/3" << 2.0 << 0.5 << "Tavrilog voie 0:2,000||voie 1:1,500||voie 1:-0,333";
        // Channel -1 means no channel: P adds no text, and the "||" shown is the one of S, whose
        // value is 4+1 = 5.
        QTest::newRow("appareil sans voie laissé de côté")
            << '.' << "-1|xp"
            << ""
            << "0|xs+1" << 4.0 << 0.0 << "Tavrilog ||voie 0:5.000";
        // A malformed expression gives the value -777 and is displayed like a result; it is not a
        // fault, and titre checks that no message comes with it.
        QTest::newRow("parenthèses déséquilibrées")
            << '.' << "0|(xp+1"
            << ""
            << "" << 1.0 << 0.0 << "Tavrilog voie 0:-777.000";
        // Rounded, not cut: 1.23456 would give 1.234 if the digits after the third were dropped.
        QTest::newRow("arrondi à trois décimales")
            << '.' << "0|xp"
            << ""
            << "" << 1.23456 << 0.0 << "Tavrilog voie 0:1.235";
    }
    void titre() {
        QFETCH(char, separateur);
        QFETCH(QString, p);
        QFETCH(QString, a);
        QFETCH(QString, s);
        QFETCH(double, voie0);
        QFETCH(double, voie1);
        QFETCH(QString, attendu);
        fixeseparateurdecimal(separateur);
        prepare(P, p);
        prepare(A, a);
        prepare(S, s);
        fixture.fixe(0, voie0);
        fixture.fixe(1, voie1);
        // The tick has to come first, since it writes both the title and the body that the next
        // line reads.
        QCOMPARE(tick(), attendu);
        QCOMPARE(corps(), attendu.mid(9)); // nothing in use: nothing in the body
        QVERIFY(!Fmglz->lecture->enfaute());
        QVERIFY(utilisateur.messages.isEmpty());
    }

    // The body follows the title at every tick, the real timer's included.
    void corps_egal_au_titre_a_chaque_tick() {
        branche(P, FIXTURE_DEUXVOIES, 0, "xp*2");
        branche(A, FIXTURE_DEUXVOIES, 1, "xa");
        for (double v : {1.0, -3.25, 1e6}) {
            fixture.fixe(0, v);
            fixture.fixe(1, v + 1);
            QCOMPARE(QStringLiteral("Tavrilog ") + corps(), tick());
        }
        // No tick by hand follows these values, so the text awaited below, with 7*2 = 14 for P,
        // can come only from the real timer.
        fixture.fixe(0, 7);
        fixture.fixe(1, 8);
        Fmglz->IdleTimer1->setInterval(10);
        QTRY_COMPARE_WITH_TIMEOUT(corps(), QStringLiteral("voie 0:14.000||voie 1:8.000"), 3000);
        QCOMPARE(QStringLiteral("Tavrilog ") + corps(), Fmglz->windowTitle());
        // Shown one device a line.
        QCOMPARE(Fmglz->lecture->text(), QStringLiteral("voie 0:14.000\nvoie 1:8.000"));
    }

    // The type grows with the window and every line fits its width, however long.
    void caracteres_a_la_largeur() {
        Lecturegeante lecture;
        lecture.resize(475, 60);
        // Qt holds back a hidden widget's resize event until it is shown; once visible, the widget
        // gets the event of the resize below at once.
        lecture.show();
        const double normale = QFontMetricsF(QApplication::font()).height();
        // Reads the font again at each call, because its size changes with the text and the
        // window. No line may be wider than the widget, and the last one must start within its
        // height: two lines have one line break, so one line spacing is counted.
        const auto tient = [&lecture] {
            const QFontMetricsF m(lecture.font());
            for (const QString& ligne : lecture.text().split(QLatin1Char('\n')))
                if (m.horizontalAdvance(ligne) > lecture.width()) return false;
            return m.lineSpacing() * lecture.text().count(QLatin1Char('\n')) < lecture.height();
        };
        lecture.montre(QStringLiteral("voie 0:1.500"));
        QVERIFY(tient());
        const int courte = lecture.font().pixelSize();
        QVERIFY2(courte > 2 * normale, qPrintable(QString::number(courte)));
        // Twice as wide and twice as high with the same text: the type must grow, measured against
        // the size kept in courte.
        lecture.resize(950, 120);
        QVERIFY(lecture.font().pixelSize() > courte);
        QVERIFY(tient());
        // The longest line sets the size for both, so the type ends smaller than courte although
        // the window is now twice as large.
        lecture.montre(QStringLiteral("un nom de voie très long, bien plus large que la fenêtre "
                                      "même en petits caractères:123456.789||voie 1:2.000"));
        QVERIFY(tient());
        QVERIFY(lecture.font().pixelSize() < courte);
        lecture.montrefaute(QStringLiteral("Division by zero"));
        QVERIFY(lecture.enfaute());
        QCOMPARE(lecture.text(), QStringLiteral("Division by zero"));
        QVERIFY(tient());
    }

    void creation_et_periode() {
        QCOMPARE(Fmglz->windowTitle(), QStringLiteral("Tavrilog"));
        TFmglz fenetre;
        QCOMPARE(fenetre.windowTitle(), QStringLiteral("Tavrilog"));
        QVERIFY(fenetre.IdleTimer1->isActive());
        QCOMPARE(fenetre.IdleTimer1->interval(), 1000);
        // The delay is in seconds and the timer's interval in milliseconds. The new delay takes
        // effect at the next tick, which sets the interval to 3*1000.
        delaibandeau = 3;
        fenetre.IdleTimer1Timer();
        QCOMPARE(fenetre.IdleTimer1->interval(), 3000);
        QVERIFY(fenetre.IdleTimer1->isActive());
    }

    // Every device in use with a channel is read at each tick, even when no expression uses it;
    // one without channel is never read.
    void lectures_du_pilote() {
        // The constant "2" does not use the reading, yet channel 1 must appear in the journal.
        // Comparing the whole journal also rules out a second reading in the same tick.
        branche(P, FIXTURE_DEUXVOIES, 1, "2");
        branche(A, FIXTURE_DEUXVOIES, -1, "xa");
        tick();
        QCOMPARE(QString::fromUtf8(fixture.journal()), QStringLiteral("ead 1;"));
    }

    void pilote_sans_nom_de_voie() {
        // This driver gives no name, so nothing stands before the colon. The result 1.000 shows
        // that xp counted as 0.
        branche(P, FIXTURE_VIDE, 0, "xp+1");
        QCOMPARE(tick(), QStringLiteral("Tavrilog :1.000"));
    }

    void nom_de_voie_geant() {
        branche(P, FIXTURE_GEANT, 0, "xp");
        const QString titre = tick();
        QVERIFY(titre.startsWith(QStringLiteral("Tavrilog nnnn")));
        QVERIFY(titre.endsWith(QStringLiteral(":1.000")));
        // The name alone has 1048575 characters. It must be cut before the value is added, since
        // the title still ends with ":1.000".
        QVERIFY(titre.size() < 10000);
    }

    // A fault keeps the previous title and goes to the error report; the next tick tries again.
    void faute_arithmetique() {
        // init left channel 0 at 0, so 1/xp divides by zero. With the channel at 4, the next tick
        // gives 0.250 and adds no message.
        branche(P, FIXTURE_DEUXVOIES, 0, "1/xp");
        QCOMPARE(tick(), QStringLiteral("Tavrilog"));
        QCOMPARE(utilisateur.messages, QStringList{QStringLiteral("Division by zero")});
        fixture.fixe(0, 4);
        QCOMPARE(tick(), QStringLiteral("Tavrilog voie 0:0.250"));
        QCOMPARE(utilisateur.messages.size(), 1);
    }

    // Ticks that come while the error report is open do not open one more report each, nor does
    // the same fault once it is closed.
    void une_seule_erreur_ouverte() {
        branche(P, FIXTURE_DEUXVOIES, 0, "1/xp");
        // Stands for a report that is still open: the timer goes on ticking while it is shown. If
        // those inner ticks reported the fault too, this hook would call itself again without end.
        ui::crochets().message = [this](const QString& t) {
            utilisateur.messages << t;
            Fmglz->IdleTimer1Timer();
            Fmglz->IdleTimer1Timer();
        };
        tick();
        QCOMPARE(utilisateur.messages.size(), 1);
        tick();
        QCOMPARE(utilisateur.messages.size(), 1);
    }

    // What comes between two ticks that fail with "Division by zero", and whether the second
    // opens a box again.
    void faute_repetee_data() {
        QTest::addColumn<QString>("entre");
        QTest::addColumn<int>("boites");
        QTest::newRow("rien") << "" << 1;
        QTest::newRow("un tick réussi") << "tick" << 2;
        QTest::newRow("autre expression") << "expression" << 2;
        QTest::newRow("autre voie") << "voie" << 2;
        QTest::newRow("autre appareil en usage") << "appareil" << 2;
        // Three boxes: the first division by zero, the other fault, then the division by zero
        // again, which counts as new because another fault came between.
        QTest::newRow("autre faute") << "faute" << 3;
    }
    void faute_repetee() {
        QFETCH(QString, entre);
        QFETCH(int, boites);
        branche(P, FIXTURE_DEUXVOIES, 0, "1/xp");
        fixture.fixe(0, 0);
        fixture.fixe(1, 0);
        const QString titre = tick();
        QCOMPARE(utilisateur.messages, QStringList{QStringLiteral("Division by zero")});
        // The same fault a second time opens no box, but the body goes on showing it while the
        // title keeps its earlier text.
        tick();
        QCOMPARE(utilisateur.messages.size(), 1);
        QVERIFY(Fmglz->lecture->enfaute());
        QCOMPARE(corps(), QStringLiteral("Division by zero"));
        QCOMPARE(Fmglz->windowTitle(), titre);

        if (entre == QLatin1String("tick")) {
            fixture.fixe(0, 4);
            QCOMPARE(tick(), QStringLiteral("Tavrilog voie 0:0.250"));
            QCOMPARE(corps(), QStringLiteral("voie 0:0.250"));
            QVERIFY(!Fmglz->lecture->enfaute());
            // Back to 0 so that the same fault returns after a tick that worked.
            fixture.fixe(0, 0);
        } else if (entre == QLatin1String("expression")) {
            // Still a division by zero with the same message; only the expression differs, and
            // that is enough for a new box.
            P.chfonction = "2/xp";
        } else if (entre == QLatin1String("voie")) {
            // Channel 1 is at 0 too, so the fault stays the same and only the channel changes.
            P.numvoie = 1;
        } else if (entre == QLatin1String("appareil")) {
            // The expression of S works; P still fails as before, but the set of devices in use
            // has changed.
            branche(S, FIXTURE_DEUXVOIES, 1, "xs");
        } else if (entre == QLatin1String("faute")) {
            // With the channel at 0 this is the square root of -1, a fault with another message.
            P.chfonction = "sqrt(xp-1)";
            tick();
            QCOMPARE(utilisateur.messages.size(), 2);
            QVERIFY2(!utilisateur.messages.last().contains(QStringLiteral("Division")),
                     qPrintable(utilisateur.messages.last()));
            P.chfonction = "1/xp";
        }
        // Two ticks on purpose: the first may open a box, the second must not, so this pair adds
        // one box at most.
        tick();
        tick();
        QCOMPARE(utilisateur.messages.size(), boites);
        QCOMPARE(utilisateur.messages.last(), QStringLiteral("Division by zero"));
        QCOMPARE(corps(), QStringLiteral("Division by zero"));
    }

    void valeurs_non_finies_data() {
        QTest::addColumn<double>("valeur");
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("+infini") << std::numeric_limits<double>::infinity();
        QTest::newRow("-infini") << -std::numeric_limits<double>::infinity();
    }
    // The display goes on: either the error report with the previous title, or a finite value.
    void valeurs_non_finies() {
        QFETCH(double, valeur);
        branche(P, FIXTURE_DEUXVOIES, 0, "xp");
        fixture.fixe(0, valeur);
        const QString titre = tick();
        // Either outcome is accepted, but not a title that shows "nan" or "inf": the pattern wants
        // digits and three decimals.
        if (utilisateur.messages.isEmpty())
            QVERIFY2(QRegularExpression(QStringLiteral("^Tavrilog voie 0:-?[0-9]+\\.[0-9]{3}$"))
                         .match(titre)
                         .hasMatch(),
                     qPrintable(titre));
        else
            QCOMPARE(titre, QStringLiteral("Tavrilog"));
        // A reading that is not finite must leave nothing behind: the next normal one is displayed
        // at once.
        fixture.fixe(0, 2);
        QCOMPARE(tick(), QStringLiteral("Tavrilog voie 0:2.000"));
    }

    // The real timer drives the display once the event loop runs.
    void minuterie() {
        branche(S, FIXTURE_DEUXVOIES, 1, "xs");
        fixture.fixe(1, 6);
        Fmglz->IdleTimer1->setInterval(10);
        QTRY_COMPARE_WITH_TIMEOUT(Fmglz->windowTitle(), QStringLiteral("Tavrilog ||voie 1:6.000"),
                                  3000);
        // The 10 ms lasted for one tick only: each tick sets the interval again from delaibandeau,
        // here 1 second.
        QCOMPARE(Fmglz->IdleTimer1->interval(), 1000);
    }
};

// Creates the QApplication before the test object. The class is declared in a .cpp file, so its
// moc output has to be included below.
QTEST_MAIN(TestBandeau)
#include "test_bandeau.moc"
