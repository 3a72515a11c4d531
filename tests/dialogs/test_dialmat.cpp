// The device dialog: picking a driver, its channels, confirming, giving up, calibration.
#include "aides.h"
#include "nombres.h"
#include "udialmat.h"
#include "ulangue.h"
#include "upilotes.h"
#include "uvariables.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <string>

using namespace essai;

// Qt Test runs each private slot as a test, feeding it the rows of the slot of the same name
// ending in _data, if there is one. QObject has to be the first base for moc; Banc, a private
// base, brings the dialog f, the chooser's answers and the recorded messages and help pages. The
// helpers look controls up by object name at each call, since f is a new dialog for each test.
class TestDialmat : public QObject, Banc<Tf_dialmat> {
    Q_OBJECT

    QListWidget* liste() { return controle<QListWidget>(f.get(), "ListBox1"); }
    QString detail() { return controle<QLabel>(f.get(), "lcm_detailpilote")->text(); }
    QPushButton* boutoncalibration() {
        return controle<QPushButton>(f.get(), "dm_boutoncalibration");
    }
    void choisit(const QString& chemin) { choisitpar("dm_boutonpilote", chemin); }

private slots:
    // Runs before each data row too, so rows share neither the device records nor the dialog.
    void init() { nouveau(); }
    // Besides destroying the dialog, this fails the test if a message was shown, so the tests
    // below also check that none appeared without saying so.
    void cleanup() { fin(); }

    void choisitlisteetconfirme_data() {
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("titre");
        QTest::addColumn<QString>("fonction");
        QTest::newRow("P") << 1 << "Matériel principal"
                           << "xP";
        QTest::newRow("A") << 2 << "Matériel auxiliaire"
                           << "xA";
        QTest::newRow("S") << 3 << "Matériel supplémentaire"
                           << "xS";
    }
    // Follows one device through a first opening, a pick, OK and a second opening. The numbers 1,
    // 2 and 3 stand for P, A and S, and the same steps must hold for the three records.
    void choisitlisteetconfirme() {
        QFETCH(int, numero);
        QFETCH(QString, titre);
        QFETCH(QString, fonction);
        Tpilote& m = numero == 1 ? P : numero == 2 ? A : S;

        f->prepare(numero);
        QCOMPARE(materielchoisi, numero);
        QCOMPARE(f->windowTitle(), titre);
        QCOMPARE(controle<QLineEdit>(f.get(), "Editfonction")->text(), fonction);
        QVERIFY(!boutoncalibration()->isEnabled());

        // Queues the path as the chooser's next answer and clicks the driver button; the list and
        // the description are filled from the library before the click returns.
        choisit(QStringLiteral(FIXTURE_DEUXVOIES));
        QCOMPARE(selecteur.vus.at(0).filtre, QStringLiteral("pilote= *.so |*.so"));
        QCOMPARE(lignes(liste()), (QStringList{"voie 0", "voie 1"}));
        QCOMPARE(selection(liste()), -1);
        QCOMPARE(detail(), QStringLiteral("Pilote de test à deux voies"));
        QCOMPARE(m.detailpilote, std::string("Pilote de test à deux voies"));
        // Binding happens at once; the rest waits for OK, and the button keeps its opening state.
        QVERIFY(m.fdetail != nullptr);
        QVERIFY(!m.utilise);
        QCOMPARE(m.pilote, std::string());
        QVERIFY(!boutoncalibration()->isEnabled());

        liste()->setCurrentRow(1);
        // The leading blank and the open bracket are deliberate input: OK stores the text exactly
        // as typed, neither trimmed nor refused for its syntax.
        controle<QLineEdit>(f.get(), "Editfonction")->setText(QStringLiteral(" 2*xp+ (1"));
        clique(f.get(), "BitBtn1");
        QCOMPARE(f->result(), int(QDialog::Accepted));
        QCOMPARE(m.numvoie, 1);
        QVERIFY(m.utilise);
        QCOMPARE(m.chfonction, std::string(" 2*xp+ (1"));
        QCOMPARE(m.pilote, std::string(FIXTURE_DEUXVOIES));

        // The second opening reads the list from the library still bound and selects the stored
        // channel. The calibration button becomes active only now, because its state is worked out
        // in prepare.
        f->prepare(numero);
        QCOMPARE(lignes(liste()), (QStringList{"voie 0", "voie 1"}));
        QCOMPARE(selection(liste()), 1);
        QVERIFY(boutoncalibration()->isEnabled());
        QCOMPARE(detail(), QStringLiteral("Pilote de test à deux voies"));
    }

    // P starts in use on channel 0. The pick refills the list with no row selected, so OK stores
    // -1 and takes the device out of use rather than keeping the former channel.
    void confirmesansvoiemethorsusage() {
        P.utilise = true;
        P.numvoie = 0;
        f->prepare(1);
        choisit(QStringLiteral(FIXTURE_DEUXVOIES));
        clique(f.get(), "BitBtn1");
        QCOMPARE(P.numvoie, -1);
        QVERIFY(!P.utilise);
    }

    // BitBtn3 is not an undo: it clears the use flag, the channel, the path and the description
    // even though they had been confirmed earlier, but leaves the expression and the bound entry
    // points.
    void abandonnegardelaliaison() {
        f->prepare(1);
        choisit(QStringLiteral(FIXTURE_DEUXVOIES));
        liste()->setCurrentRow(0);
        clique(f.get(), "BitBtn1");
        // Differs from the initial "xP", so that the check below tells a kept expression from one
        // that was reset.
        P.chfonction = "3*xp";

        f->prepare(1);
        clique(f.get(), "BitBtn3");
        QCOMPARE(f->result(), resultatabandon);
        QVERIFY(!P.utilise);
        QCOMPARE(P.numvoie, -1);
        QCOMPARE(P.pilote, std::string());
        QCOMPARE(P.detailpilote, std::string());
        QCOMPARE(P.chfonction, std::string("3*xp"));
        QVERIFY(P.fnom != nullptr);

        // Bound but out of use: the next opening lists nothing.
        f->prepare(1);
        QCOMPARE(liste()->count(), 0);
        QCOMPARE(detail(), QString());
    }

    // After a good driver, a file that gives no usable library leaves the list empty; the
    // description changes only when the new library has one. OK then puts the device out of use.
    void fichiersinutilisables_data() {
        QTest::addColumn<QString>("fichier");
        QTest::addColumn<QString>("detailattendu");
        // The description of the good driver picked first, still shown when the second file
        // provides none.
        const QString avant = QStringLiteral("Pilote de test à deux voies");
        QTest::newRow("sans stddetail") << QStringLiteral(FIXTURE_SANSDETAIL) << avant;
        QTest::newRow("rien exporté") << QStringLiteral(FIXTURE_VIDE) << avant;
        // "texte" is not a path but a mark: the test replaces it with a file it writes itself.
        QTest::newRow("pas une bibliothèque") << QStringLiteral("texte") << avant;
        QTest::newRow("introuvable") << QStringLiteral("/nulle/part/pilote.so") << avant;
        // These last two rows do have a description, so it replaces the former one although the
        // channel list stays empty.
        QTest::newRow("sans stdnead")
            << QStringLiteral(FIXTURE_DETAILSEUL) << QStringLiteral("description seule");
        QTest::newRow("voie 0 nommée court")
            << QStringLiteral(FIXTURE_COURTE) << QStringLiteral("nom court");
    }
    void fichiersinutilisables() {
        QFETCH(QString, fichier);
        QFETCH(QString, detailattendu);
        // Declared outside the block below because the folder is deleted with this object, and the
        // file must still exist when it is picked.
        QTemporaryDir dossier;
        if (fichier == QLatin1String("texte")) {
            fichier = dossier.filePath(QStringLiteral("faux.so"));
            // Local to the block, so that the file is closed and its content written out before
            // the dialog tries to load it.
            QFile t(fichier);
            QVERIFY(t.open(QIODevice::WriteOnly));
            t.write("pas un pilote\n");
        }
        f->prepare(1);
        // A full list with a selected row comes first, so that anything left over from the good
        // driver would show up after the second pick.
        choisit(QStringLiteral(FIXTURE_DEUXVOIES));
        liste()->setCurrentRow(1);
        choisit(fichier);
        QCOMPARE(liste()->count(), 0);
        QCOMPARE(detail(), detailattendu);
        clique(f.get(), "BitBtn1");
        QVERIFY(!P.utilise);
        QCOMPARE(P.numvoie, -1);
        // Zero and not NaN: a device in use whose library failed to load reads NaN, but OK has
        // just put this one out of use.
        QCOMPARE(lirexP(), 0.0);
    }

    void listebornee() {
        f->prepare(2);
        choisit(QStringLiteral(FIXTURE_TOUTESVOIES));
        QCOMPARE(liste()->count(), voiesmax);
        // Rows count from 0, so row 255 is the 256th channel.
        QCOMPARE(liste()->item(255)->text(), QStringLiteral("voie 255"));
    }

    // The chooser is shared: it starts empty and then offers the last file picked, for whichever
    // device; closing it without a choice keeps that name.
    void selecteurpartage() {
        f->prepare(1);
        clique(f.get(), "dm_boutonpilote"); // cancelled, nothing picked yet
        QVERIFY(P.hpilote == nullptr);
        QCOMPARE(liste()->count(), 0);
        QCOMPARE(selecteur.vus.at(0).nom, QString());

        f->prepare(2);
        choisit(QStringLiteral(FIXTURE_DEUXVOIES));
        f->prepare(3);
        clique(f.get(), "dm_boutonpilote"); // cancelled
        // Index 2 is the third time the chooser opened: the cancel for device 1, the pick for
        // device 2, then this cancel for device 3.
        QCOMPARE(selecteur.vus.at(2).nom, QStringLiteral(FIXTURE_DEUXVOIES));
        // A device out of use opens with an empty list, so these two channels come from the file
        // name the chooser kept: after a cancel the dialog still binds that name if it is not
        // empty.
        QCOMPARE(lignes(liste()), (QStringList{"voie 0", "voie 1"}));
    }

    // OK in an opening without a pick keeps the driver file the device had, instead of the
    // chooser's name (empty at first, then whatever was picked for another device).
    void okgardelepilotesanschoix() {
        QTemporaryDir dossier;
        // Loading the settings both binds the library and puts P in use on channel 1, which is why
        // the next opening shows a selected row without a pick.
        lisconfig(dossier, "pilotep=" FIXTURE_DEUXVOIES "\r\nnumvoiep=1\r\n");
        f->prepare(1);
        QCOMPARE(selection(liste()), 1);
        QCOMPARE(detail(), QString()); // a settings file gives no description
        clique(f.get(), "BitBtn1");
        QCOMPARE(P.pilote, std::string(FIXTURE_DEUXVOIES));

        // Leaves the shared chooser holding another driver's path. If OK took the path from there,
        // P would end up with A's file in the last opening.
        f->prepare(2);
        choisit(QStringLiteral(FIXTURE_TOUTESVOIES));
        liste()->setCurrentRow(3);
        clique(f.get(), "BitBtn1");
        QCOMPARE(A.pilote, std::string(FIXTURE_TOUTESVOIES));

        f->prepare(1);
        clique(f.get(), "BitBtn1");
        QCOMPARE(P.pilote, std::string(FIXTURE_DEUXVOIES));
        QVERIFY(P.utilise);
        QCOMPARE(P.numvoie, 1);
    }

    // The stored channel 7 does not exist in a driver with two channels: the list is still filled,
    // and no row is selected instead of a nearby one.
    void voiehorsliste() {
        QTemporaryDir dossier;
        lisconfig(dossier, "pilotep=" FIXTURE_DEUXVOIES "\r\nnumvoiep=7\r\n");
        f->prepare(1);
        QCOMPARE(liste()->count(), 2);
        QCOMPARE(selection(liste()), -1);
    }

    // The button calls P's calibration only, with "qlsj", and only when P can be calibrated.
    void calibration_data() {
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("fichier");
        QTest::addColumn<bool>("actif");
        QTest::addColumn<QString>("appels");
        // For A and S the button is active, since their driver can be calibrated, yet the journal
        // must stay empty. The last driver has no calibration, so P's button is inactive.
        QTest::newRow("P") << 1 << QStringLiteral(FIXTURE_DEUXVOIES) << true << "qlsj;";
        QTest::newRow("A") << 2 << QStringLiteral(FIXTURE_DEUXVOIES) << true << "";
        QTest::newRow("S") << 3 << QStringLiteral(FIXTURE_DEUXVOIES) << true << "";
        QTest::newRow("P sans calibration") << 1 << QStringLiteral(FIXTURE_COURTE) << false << "";
    }
    void calibration() {
        QFETCH(int, numero);
        QFETCH(QString, fichier);
        QFETCH(bool, actif);
        QFETCH(QString, appels);
        f->prepare(numero);
        choisit(fichier);
        // Opened again because the button's state is set at opening. There was no OK in between,
        // so the state follows the bound library and not the use flag.
        f->prepare(numero);
        QCOMPARE(boutoncalibration()->isEnabled(), actif);
        // Emptied after the binding, so that the journal holds nothing but the calls made by the
        // handler.
        effacejournal();
        // Called directly because an inactive button ignores clicks: in the last row the handler
        // itself has to refrain from calling the driver.
        f->dm_boutoncalibrationClick();
        QCOMPARE(QString::fromStdString(journal()), appels);
    }

    void pilotedexemple() {
#ifndef PCPROBE
        QSKIP("the sample driver is not built");
#else
        f->prepare(1);
        choisit(QStringLiteral(PCPROBE));
        QCOMPARE(lignes(liste()), (QStringList{"date.heure", "millisecondes", "secondes dans min",
                                               "valeur de la SA"}));
        QVERIFY(!detail().isEmpty());
        QVERIFY(!boutoncalibration()->isEnabled()); // its state is set at opening only
        liste()->setCurrentRow(1);
        clique(f.get(), "BitBtn1");
        f->prepare(1);
        QCOMPARE(liste()->currentItem()->text(), QStringLiteral("millisecondes"));
        QVERIFY(boutoncalibration()->isEnabled());
        // Nothing is compared after this click; cleanup still fails the test if it brought up a
        // message.
        clique(f.get(), "dm_boutoncalibration");
#endif
    }

    void clavier() {
        f->prepare(1);
        QList<QWidget*> ordre;
        QWidget* w = controle<QWidget>(f.get(), "dm_boutonpilote");
        // Seven steps, one for each name expected below. The focus chain is a ring that also holds
        // labels and inner widgets, so the inner loop skips whatever Tab does not reach; it ends
        // at the latest on the starting button.
        for (int i = 0; i < 7; ++i) {
            ordre << w;
            do
                w = w->nextInFocusChain();
            while (!(w->focusPolicy() & Qt::TabFocus));
        }
        QStringList noms;
        for (QWidget* x : ordre)
            noms << x->objectName();
        QCOMPARE(noms, (QStringList{"dm_boutonpilote", "BitBtn1", "BitBtn2", "BitBtn3", "ListBox1",
                                    "Editfonction", "dm_boutoncalibration"}));

        // Enter confirms, even with the focus on the driver button as the dialog opens.
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        QTest::keyClick(controle<QWidget>(f.get(), "dm_boutonpilote"), Qt::Key_Return);
        // An empty record shows that Enter did not press the focused driver button, which would
        // have opened the chooser.
        QVERIFY(selecteur.vus.isEmpty());
        QCOMPARE(f->result(), int(QDialog::Accepted));
        QVERIFY(!f->isVisible());
    }

    // Under the expression box, the value the live display would show with the driver's raw
    // values and the channel selected, or the fault, refreshed once the typing pauses; nothing
    // reaches the device before OK.
    void apercu_data() {
        QTest::addColumn<int>("numero");
        QTest::addColumn<int>("voie");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("attendu");
        // The test sets channel 0 to 3.5 and channel 1 to 4. Here xp is 4, so 4*2+1 gives 9. In
        // the next row xa is 3.5 while P and S are out of use and count as 0, so 3.5*2+0+0 gives
        // 7. With no channel chosen, xs is 0 and the result is 1.
        QTest::newRow("P, valeur") << 1 << 1 << "xp*2+1"
                                   << "Valeur : 9,000";
        QTest::newRow("A sur la voie choisie, P hors d'usage") << 2 << 0 << "xa*2+xp+xs"
                                                               << "Valeur : 7,000";
        QTest::newRow("S sans voie choisie") << 3 << -1 << "xs+1"
                                             << "Valeur : 1,000";
        QTest::newRow("division par zéro") << 1 << 1 << "1/0"
                                           << "Erreur : Division by zero";
        // On channel 0 this is the square root of 3.5-4, a negative number.
        QTest::newRow("opération invalide") << 2 << 0 << "sqrt(xa-4)"
                                            << "Erreur : Invalid floating point operation";
        QTest::newRow("parenthèse manquante, comme le bandeau") << 1 << 0 << "(xp"
                                                                << "Valeur : -777,000";
    }
    void apercu() {
        QFETCH(int, numero);
        QFETCH(int, voie);
        QFETCH(QString, expression);
        QFETCH(QString, attendu);
        auto fixe = reinterpret_cast<void (*)(int, double)>(dlsym(deuxvoies(), "fixture_fixe"));
        QVERIFY(fixe);
        fixe(0, 3.5);
        fixe(1, 4);
        fixeseparateurdecimal(',');
        Tpilote& m = numero == 1 ? P : numero == 2 ? A : S;
        f->prepare(numero);
        choisit(QStringLiteral(FIXTURE_DEUXVOIES));
        liste()->setCurrentRow(voie);
        auto* edition = controle<QLineEdit>(f.get(), "Editfonction");
        auto* apercu = controle<QLabel>(f.get(), "apercu");
        // Waits for the preview of the initial expression, so that the text compared just after
        // the typing is an old value and not an empty label.
        QTRY_VERIFY_WITH_TIMEOUT(!apercu->text().isEmpty(), 2000);
        edition->clear();
        QTest::keyClicks(edition, expression);
        // Not at each key: after a pause in the typing.
        QVERIFY(apercu->text() != attendu);
        QTRY_COMPARE_WITH_TIMEOUT(apercu->text(), attendu, 2000);
        // Typing again refreshes it.
        QTest::keyClick(edition, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edition, QStringLiteral("0"));
        QTRY_COMPARE_WITH_TIMEOUT(apercu->text(), QStringLiteral("Valeur : 0,000"), 2000);
        // The preview works on the typed text and the selected row, while the record keeps its
        // expression, its use flag and its channel -1 until OK.
        QVERIFY(m.chfonction != expression.toStdString());
        QVERIFY(!m.utilise);
        QCOMPARE(m.numvoie, -1);
        // In English.
        fixetexte("apercufaute", "Error: %1");
        edition->setText(QStringLiteral("1/0"));
        // Refreshes at once, without waiting for the pause. The wording around %1 is the
        // interface's, while the fault keeps its own text.
        f->montreapercu();
        QCOMPARE(apercu->text(), QStringLiteral("Error: Division by zero"));
    }

    // The preview says what will be recorded: brackets that do not balance give -777, a
    // character the evaluator does not know ends its reading there. The value shown is the
    // evaluator's own; the box takes the warning colour. In both languages.
    void apercuavertit_data() {
        QTest::addColumn<bool>("anglais");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<QString>("avertissement");
        // No driver is bound in this test, so xp reads 0 and 2*0+1 gives 1.
        QTest::newRow("fr bonne") << false << "2*xp+1"
                                  << "Valeur : 1,000"
                                  << "";
        QTest::newRow("fr parenthèse") << false << "2*(xp"
                                       << "Valeur : -777,000"
                                       << "Parenthèses déséquilibrées : la valeur enregistrée "
                                          "sera -777.";
        // The comma is not a decimal sign in an expression, even when the display uses one:
        // reading stops at the second character, and the value is that of "2" alone.
        QTest::newRow("fr virgule") << false << "2,5*xp"
                                    << "Valeur : 2,000"
                                    << "S'arrête à « , », position 2 : seul « 2 » compte.";
        QTest::newRow("en good") << true << "2*xp+1"
                                 << "Value: 1.000"
                                 << "";
        QTest::newRow("en bracket") << true << "2*(xp"
                                    << "Value: -777.000"
                                    << "Unbalanced brackets: the value recorded will be -777.";
        QTest::newRow("en comma") << true << "2,5*xp"
                                  << "Value: 2.000"
                                  << "Stops at « , », position 2: only « 2 » counts.";
    }
    void apercuavertit() {
        QFETCH(bool, anglais);
        QFETCH(QString, expression);
        QFETCH(QString, valeur);
        QFETCH(QString, avertissement);
        if (anglais) chargelangue(TAVRI_SOURCE "/HTML/tavrilog_en.lng");
        // The test sets the decimal sign itself, to go with the language of the expected texts.
        fixeseparateurdecimal(anglais ? '.' : ',');
        f->prepare(1);
        // isVisible is false for any child of a hidden window, and the geometry checks below need
        // the layout done, so the dialog has to be on screen.
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        auto* edition = controle<QLineEdit>(f.get(), "Editfonction");
        // Taken before an expression is set, so that the colours are compared with the box's own
        // and not with a fixed one.
        const QColor normal = edition->palette().color(QPalette::Base);
        edition->setText(expression);
        f->montreapercu();
        const auto* apercu = controle<QLabel>(f.get(), "apercu");
        const auto* mise = controle<QLabel>(f.get(), "avertissement");
        QCOMPARE(apercu->text(), valeur);
        QCOMPARE(mise->text(), avertissement);
        QCOMPARE(mise->isVisible(), !avertissement.isEmpty());
        QCOMPARE(edition->property("avertissement").toBool(), !avertissement.isEmpty());
        QCOMPARE(edition->palette().color(QPalette::Base) != normal, !avertissement.isEmpty());
        if (!avertissement.isEmpty()) {
            // Under the value's last line, above the buttons, and all of it shown.
            const QRect texte(apercu->pos(),
                              QSize(apercu->width(), apercu->heightForWidth(apercu->width())));
            QVERIFY(mise->geometry().top() >= texte.bottom());
            // The label wraps its text: the height needed at its present width must fit the height
            // it was given, or the last line would be cut.
            QVERIFY(mise->heightForWidth(mise->width()) <= mise->height());
            QVERIFY(mise->geometry().bottom() <
                    controle<QPushButton>(f.get(), "BitBtn1")->geometry().top());
        }
        // Typed right again, the warning goes.
        edition->setText(QStringLiteral("2*xp"));
        f->montreapercu();
        QVERIFY(!mise->isVisible());
        QVERIFY(!edition->property("avertissement").toBool());
        QCOMPARE(edition->palette().color(QPalette::Base), normal);
        // Neither the faulty nor the corrected expression reached the device, since OK was not
        // clicked.
        QVERIFY(!P.utilise);
        QCOMPARE(P.chfonction, std::string("xP"));
    }

    void textesbruts() {
        // Set before prepare, so that the opening puts the marked-up text in the label, which must
        // show the tags as characters.
        fixetexte("dm_choixvoie", "<b>gras</b>");
        f->prepare(1);
        QVERIFY(etiquettesbrutes(f.get()));
        QCOMPARE(controle<QLabel>(f.get(), "dm_choixvoie")->text(), QStringLiteral("<b>gras</b>"));
    }

    // A driver's first channel list may wait for its instruments: the busy cursor shows
    // meanwhile, and the detail is asked after the list, so that it says what was found.
    void curseuroccupe() {
        // Static because the functions of a local struct can use only the static variables of the
        // function around it; cleared since it outlives the call.
        static QStringList appels;
        appels.clear();
        struct Faux {
            static void* charge(const char*) { return &appels; }
            static void* cherche(void*, const char* nom) {
                const std::string n = nom;
                // The unary plus turns the function into a pointer, which the cast needs. Names
                // not handled here give null, like a library without that entry point.
                if (n == "stdnead") return reinterpret_cast<void*>(+nead);
                if (n == "stddetail") return reinterpret_cast<void*>(+detail);
                return nullptr;
            }
            static bool occupe() {
                const QCursor* c = QApplication::overrideCursor();
                return c && c->shape() == Qt::WaitCursor;
            }
            // Channel 0 has a name and channel 1 an empty one, which ends the list: two calls for
            // a single row. The noexcept matches the entry point type.
            static const char* nead(int32_t voie) noexcept {
                appels << (occupe() ? "nead occupé" : "nead");
                return voie == 0 ? "voie A" : "";
            }
            static const char* detail() noexcept {
                appels << (occupe() ? "detail occupé" : "detail");
                return "trouvé";
            }
        };
        fixechargeur({Faux::charge, Faux::cherche});
        f->prepare(1);
        choisit(QStringLiteral("faux.so"));
        // Put back before the comparisons, because a failed QCOMPARE leaves the function at once
        // and the stub would stay in place for the following tests.
        chargeurparnormal();
        QCOMPARE(appels, (QStringList{"nead occupé", "nead occupé", "detail"}));
        // An override cursor applies to the whole application until it is removed, so none may
        // remain after the pick.
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(liste()->count(), 1);
        QCOMPARE(detail(), QStringLiteral("trouvé"));
    }

    // Help comes from the fixed folder "HTML", whatever the language file says.
    void aide() {
        // Makes current a temporary folder holding the same pages in HTML and in Aide. A dialog
        // that followed the changed "html" text would thus find a page too, and the recorded path
        // would give it away.
        Dossieraide dossier;
        fixetexte("html", "Aide");
        f->prepare(1);
        clique(f.get(), "BitBtn2");
        QCOMPARE(aides, QStringList{QStringLiteral("HTML/tavrilog_drivers_pas.html")});
    }
};

// Supplies main with the application object that widgets need. The moc output is included after it
// because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TestDialmat)
#include "test_dialmat.moc"
