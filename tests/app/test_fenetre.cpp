// The main window: its menu tree, captions, choosers and commands.
#include "demarrage.h"
#include "outils.h"
#include "udialmat.h"
#include "udialsaf.h"
#include "udialsav.h"
#include "udialsbin.h"
#include "udialtemps.h"
#include "ulangue.h"
#include "umglz.h"
#include "umglz_rep.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <qcustomplot.h>

#include <algorithm>
#include <memory>

namespace {

// The nineteen keyed items and their keys, in the order of the captions.
const std::pair<const char*, const char*> elements[] = {
    {"mi_fichier", "menufichier"},
    {"mi_ouvrir", "mf_ouvrir"},
    {"mi_quitter", "mf_quitter"},
    {"mi_Reglages", "menureglages"},
    {"MI_temporel", "mr_temps"},
    {"MI_Cadrages", "mr_cadrages"},
    {"mi_principal", "mr_matprinc"},
    {"mi_auxiliaire", "mr_mataux"},
    {"mi_supplement", "mr_matsup"},
    {"mi_sav", "mr_savariable"},
    {"mi_SAF", "mr_safixe"},
    {"mi_sbin", "mr_sbin"},
    {"mi_mesures", "menumesures"},
    {"MI_Faitmesures", "mm_acquisition"},
    {"MI_aide", "ma_aide"},
    {"MI_choixlangue", "ma_langue"},
    {"MI_apropos", "ma_apropos"},
    {"MI_sauveconfig", "ma_sauveconfig"},
    {"MI_chargeconfig", "ma_chargeconfig"},
};

// Looks the item up by its exact object name, letter case included, as both "mi_" and "MI_" occur.
// An unknown name gives null, and the callers use the result directly.
QAction* action(const char* nom) {
    return Fmglz->findChild<QAction*>(QString::fromLatin1(nom));
}

// Keeps the order of the menu, so one comparison checks both which items are there and their
// sequence.
QStringList noms(const QList<QAction*>& actions) {
    QStringList n;
    for (QAction* a : actions)
        n << a->objectName();
    return n;
}

} // namespace

// Triggers the main window's menu items as a user would and checks what follows: captions,
// messages, files, dialogs and measurement windows. The choosers take their answers from the queue
// in utilisateur, where an empty queue is a cancel, so a test fills the queue before it triggers
// an item. The windows are created once for the run; init resets the settings, the hooks and the
// captions before each test. Modal dialogs are closed by a step queued before the trigger, and the
// windows opened by a drop are awaited through the event loop.
class TestFenetre : public QObject {
    Q_OBJECT
    Utilisateur utilisateur;
    // One folder for the whole run: files written by one test remain for the next, so their names
    // must not clash, and "absent.lng" must not be created.
    QTemporaryDir dossier;

private slots:
    void initTestCase() { creefenetres(); }
    void cleanupTestCase() { detruisfenetres(); }
    void init() {
        reinitialisetout();
        utilisateur = {};
        utilisateur.installe();
        Fmglz->assignechaines();
    }

    void arbre_des_menus() {
        const QList<QAction*> haut = Fmglz->menuBar()->actions();
        QCOMPARE(noms(haut),
                 (QStringList{"mi_fichier", "mi_Reglages", "mi_mesures", "MI_interro"}));
        QCOMPARE(noms(haut[0]->menu()->actions()), (QStringList{"mi_ouvrir", "mi_quitter"}));
        QCOMPARE(noms(haut[1]->menu()->actions()),
                 (QStringList{"MI_temporel", "MI_Cadrages", "mi_principal", "mi_auxiliaire",
                              "mi_supplement", "mi_sav", "mi_SAF", "mi_sbin", "mi_fmemo"}));
        QCOMPARE(noms(haut[2]->menu()->actions()), QStringList{"MI_Faitmesures"});
        QCOMPARE(noms(haut[3]->menu()->actions()),
                 (QStringList{"MI_aide", "MI_choixlangue", "MI_apropos", "MI_sauveconfig",
                              "MI_chargeconfig"}));
        // This item and mi_fmemo have no key in the table of elements: their texts stay the same
        // in each language.
        QCOMPARE(haut[3]->text(), QStringLiteral("--?--"));
        QCOMPARE(action("mi_fmemo")->text(), QStringLiteral("f. memo ?"));
        QCOMPARE(action("MI_aide")->shortcut(), QKeySequence(Qt::Key_F1));
        // Hidden from the user but still in the tree; cadrages_apropos_fmemo triggers it by name.
        QVERIFY(!action("MI_Cadrages")->isVisible());
        QCOMPARE(action("mi_Reglages")->text(), QStringLiteral("Réglages"));
        QCOMPARE(action("MI_chargeconfig")->text(), QStringLiteral("charge config.dd"));
    }

    // Every keyed item takes the text of its own key, through the language command.
    void langue_choisie() {
        // Mixes a comment line, Windows line ends and spaces around "=". The loop below gives
        // mf_ouvrir again without spaces, and that later text is the one that must show.
        QByteArray contenu = "# commentaire\r\nmf_ouvrir = ignoré\r\n";
        // Each key gets the object name of its own item, for example mf_quitter=«mi_quitter», so a
        // caption tied to the wrong key would show the name of another item.
        for (const auto& [nom, cle] : elements)
            contenu += QByteArray(cle) + "=«" + nom + "»\n";
        utilisateur.reponses = {ecris(dossier, "en.lng", contenu)};
        action("MI_choixlangue")->trigger();
        QCOMPARE(utilisateur.dernierchoix.filtre, QStringLiteral("fichier de langue|*.lng"));
        QCOMPARE(utilisateur.dernierchoix.extension, QStringLiteral(".lng"));
        for (const auto& [nom, cle] : elements)
            QCOMPARE(action(nom)->text(), QStringLiteral("«%1»").arg(QLatin1String(nom)));
        QCOMPARE(Fmglz->windowTitle(), QStringLiteral("Tavrilog"));
        QVERIFY(utilisateur.messages.isEmpty());
    }

    void langue_annulee_ou_illisible() {
        // Changes the stored text only; the caption on screen follows when the captions are next
        // set.
        fixetexte("mf_ouvrir", "Open");
        action("MI_choixlangue")->trigger(); // cancelled: the captions are set again
        QCOMPARE(action("mi_ouvrir")->text(), QStringLiteral("Open"));

        // The stored text is now "Öffnen" while the screen says "Open". The caption must stay
        // "Open", which shows that a failed read skips the setting of captions that a cancel still
        // does.
        fixetexte("mf_ouvrir", "Öffnen");
        utilisateur.reponses = {dossier.filePath("absent.lng")};
        action("MI_choixlangue")->trigger(); // read error: reported, captions left as they were
        QCOMPARE(utilisateur.messages.size(), 1);
        QVERIFY(utilisateur.messages[0].contains(QStringLiteral("absent.lng")));
        QCOMPARE(action("mi_ouvrir")->text(), QStringLiteral("Open"));
    }

    void cadrages_apropos_fmemo() {
        action("MI_Cadrages")->trigger();
        action("MI_apropos")->trigger();
        QCOMPARE(utilisateur.messages.size(), 2);
        QCOMPARE(utilisateur.messages[0],
                 QStringLiteral("Fonction encore inexistante : Tavrilog : Réglages Cadrages"));
        // The lines of this message are separated by a carriage return alone, hence the check
        // below that it holds no line feed.
        const QStringList lignes = utilisateur.messages[1].split(QLatin1Char('\r'));
        QCOMPARE(lignes.size(), 3);
        QCOMPARE(lignes[0], QStringLiteral("Tavrilog"));
        QVERIFY(!utilisateur.messages[1].contains(QLatin1Char('\n')));
        QVERIFY(lignes[2].contains(QLatin1Char('@')));

        QAction* fmemo = action("mi_fmemo");
        QVERIFY(fmemo->isCheckable() && !fmemo->isChecked());
        fmemo->trigger();
        QVERIFY(fmemo->isChecked());
        fmemo->trigger();
        QVERIFY(!fmemo->isChecked());
    }

    void aide() {
        // The text stored under "html" is the folder where the help page is looked for. The page
        // is not written yet, so the first trigger reports it as absent.
        fixetexte("html", dossier.path().toStdString());
        action("MI_aide")->trigger();
        QCOMPARE(utilisateur.messages,
                 QStringList{QStringLiteral("Absent : tavrilog_general.html")});
        QVERIFY(utilisateur.aides.isEmpty());

        const QString page = ecris(dossier, "tavrilog_general.html", "<html></html>");
        action("MI_aide")->trigger();
        QCOMPARE(utilisateur.aides, QStringList{page});
        // Still the one message of the first trigger: a page that is found adds none.
        QCOMPARE(utilisateur.messages.size(), 1);

        Fmglz->show(); // F1 in the main window
        // A shortcut works only in the active window, so the test waits for activation before it
        // sends F1.
        QApplication::setActiveWindow(Fmglz);
        QVERIFY(QTest::qWaitForWindowActive(Fmglz));
        QTest::keyClick(Fmglz, Qt::Key_F1);
        QCOMPARE(utilisateur.aides.size(), 2);
        Fmglz->hide();
    }

    void configuration() {
        // Differs from the default, so that the value found after the reset below can come only
        // from the saved file.
        nbmaxmesures = 42;
        const QString chemin = dossier.filePath("essai.cfg");
        action("MI_sauveconfig")->trigger(); // cancelled
        QVERIFY(!QFile::exists(chemin));
        utilisateur.reponses = {chemin};
        action("MI_sauveconfig")->trigger();
        QCOMPARE(utilisateur.dernierchoix.sorte, ui::Choix::sauver);
        QCOMPARE(utilisateur.dernierchoix.filtre, QStringLiteral("configuration|*.cfg"));
        QVERIFY(QFile::exists(chemin));

        reinitialisetout();
        // The queue was emptied by the save, so the same path is queued again for the load.
        utilisateur.reponses = {chemin};
        action("MI_chargeconfig")->trigger();
        QCOMPARE(utilisateur.dernierchoix.filtre, QStringLiteral("configuration *.cfg|*.cfg"));
        QCOMPARE(nbmaxmesures, 42);

        // Lines apply one by one: nbmaxmesures=12 is kept although the next line fails, and the
        // failure is reported once.
        utilisateur.reponses = {ecris(dossier, "faux.cfg", "nbmaxmesures=12\nintervalle=abc\n")};
        action("MI_chargeconfig")->trigger();
        QCOMPARE(nbmaxmesures, 12);
        QCOMPARE(utilisateur.messages.size(), 1);
        QVERIFY(utilisateur.messages[0].contains(QStringLiteral("abc")));
    }

    void dialogues_data() {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QWidget*>("dialogue");
        // Qt runs this data function after initTestCase, so the dialog pointers are already set
        // when the rows store them.
        QTest::newRow("temps") << "MI_temporel" << static_cast<QWidget*>(fdialtemps);
        QTest::newRow("principal") << "mi_principal" << static_cast<QWidget*>(f_dialmat);
        // Three items share the dialog f_dialmat; the rows check that each one opens it, not what
        // it shows.
        QTest::newRow("auxiliaire") << "mi_auxiliaire" << static_cast<QWidget*>(f_dialmat);
        QTest::newRow("supplément") << "mi_supplement" << static_cast<QWidget*>(f_dialmat);
        QTest::newRow("sav") << "mi_sav" << static_cast<QWidget*>(FSAV);
        QTest::newRow("saf") << "mi_SAF" << static_cast<QWidget*>(FSAF);
        QTest::newRow("sbin") << "mi_sbin" << static_cast<QWidget*>(fdialsbin);
    }
    void dialogues() {
        QFETCH(QString, nom);
        QFETCH(QWidget*, dialogue);
        QWidget* ouvert = nullptr;
        // Queued first because the trigger returns only once the dialog is closed. The step notes
        // which window is modal, then rejects it; otherwise the test would wait without end.
        QTimer::singleShot(0, [&] {
            ouvert = QApplication::activeModalWidget();
            if (auto* d = qobject_cast<QDialog*>(ouvert)) d->reject();
        });
        action(nom.toLatin1().constData())->trigger();
        QCOMPARE(ouvert, dialogue);
        QVERIFY(!dialogue->isVisible());
    }

    void fenetres_de_mesure() {
        TFrepere* avant = Frepere;
        action("mi_ouvrir")->trigger(); // cancelled: no window
        QCOMPARE(Frepere, avant);
        QCOMPARE(utilisateur.dernierchoix.titre, QStringLiteral("Ouvrir un fichier"));

        // Frepere points to the window made last. Two triggers must give two different windows,
        // the first one staying open beside the second.
        action("MI_Faitmesures")->trigger();
        TFrepere* premiere = Frepere;
        action("MI_Faitmesures")->trigger();
        QVERIFY(premiere && Frepere && Frepere != premiere && premiere != avant);
        TFrepere* seconde = Frepere;
        // Two points in a file chosen through "Ouvrir" must also make a new window, not reuse the
        // one that Frepere points to.
        utilisateur.reponses = {ecris(dossier, "d.csv", "0;1\n1;2\n")};
        action("mi_ouvrir")->trigger();
        QVERIFY(Frepere != seconde);
        for (TFrepere* f : {premiere, seconde, Frepere})
            delete f;
        // The three windows are deleted, so the pointer is cleared by hand; the refused interval
        // is then checked against this null.
        Frepere = nullptr;

        // A refused interval makes no window: nothing is left hidden behind the message.
        const double avantintervalle = intervalle;
        intervalle = 0;
        utilisateur.messages.clear();
        action("MI_Faitmesures")->trigger();
        // Put back before the checks, because a failed check leaves the function at once and the
        // setting would stay at 0.
        intervalle = avantintervalle;
        QCOMPARE(Frepere, nullptr);
        QCOMPARE(utilisateur.messages.size(), 1);
        QVERIFY(utilisateur.messages[0].contains("n'est pas un intervalle valable"));
    }

    // A channel named in Latin-1 by its driver reads the same in the device dialog's list and on
    // the chart's axis.
    void nom_latin1_partout() {
        utilisateur.reponses = {QString::fromLocal8Bit(FIXTURE_LATIN1)};
        // Fills the dialog without showing it, so the click below needs no modal loop.
        f_dialmat->prepare(1);
        f_dialmat->findChild<QPushButton*>("dm_boutonpilote")->click();
        const auto* liste = f_dialmat->findChild<QListWidget*>("ListBox1");
        // This driver gives a name to channel 0 only and an empty one to the others, so the list
        // has a single row.
        QCOMPARE(liste->count(), 1);
        // The driver sends é as the single byte E9, which is not valid UTF-8 in this place; read
        // as UTF-8 it would not give "été".
        QCOMPARE(liste->item(0)->text(), QStringLiteral("voie été"));
        QCOMPARE(f_dialmat->findChild<QLabel*>("lcm_detailpilote")->text(),
                 QStringLiteral("pilote été"));
        QVERIFY(utilisateur.messages.isEmpty());

        branche(P, FIXTURE_LATIN1, 0, "xp");
        // The pointer owns the window, which is deleted when the test ends, even after a failed
        // check.
        std::unique_ptr<TFrepere> f(creerepere());
        f->demarremesures();
        QCOMPARE(f->Chart1->yAxis->label(), QStringLiteral("voie été||xp"));
    }

    // Files dropped on the main window open one window each, as "Ouvrir" opens them, once the
    // drop is over; a file dropped on a measurement window opens a window of its own.
    void depot() {
        // Three points here and two in the next file, so the number of points tells which file a
        // window shows.
        const QString a = ecris(dossier, "a.csv", "0;1\n1;2\n2;4\n");
        const QString b = ecris(dossier, "b.tab", "0\t5\n1\t6\n");
        // Takes the set of measurement windows open now; subtracting an earlier set leaves those
        // opened since.
        const auto reperes = [] {
            QSet<TFrepere*> r;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<TFrepere*>(w)) r.insert(f);
            return r;
        };
        // Sends the enter event, then the drop, as a real drag does. The data and its list of
        // files end with this call while the windows open later, so the paths must be taken during
        // the drop itself.
        const auto depose = [](QWidget* cible, const QList<QUrl>& urls) {
            QMimeData donnees;
            donnees.setUrls(urls);
            QDragEnterEvent entree(QPoint(10, 10), Qt::CopyAction, &donnees, Qt::LeftButton,
                                   Qt::NoModifier);
            QApplication::sendEvent(cible, &entree);
            QVERIFY(entree.isAccepted());
            QDropEvent depot(QPointF(10, 10), Qt::CopyAction, &donnees, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(cible, &depot);
            QVERIFY(depot.isAccepted());
        };
        // A hidden window gives -1, which matches no expected list, so the caller goes on waiting
        // until all are shown. The counts are sorted because a QSet has no fixed order.
        const auto points = [](const QSet<TFrepere*>& fenetres) {
            QList<int> n;
            for (TFrepere* f : fenetres) {
                if (!f->isVisible()) return QList<int>{-1};
                n << f->CLSP->dataCount();
            }
            std::sort(n.begin(), n.end());
            return n;
        };
        QVERIFY(Fmglz->acceptDrops());
        const QSet<TFrepere*> avant = reperes();
        depose(Fmglz, {QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
        QVERIFY(reperes() == avant); // nothing opens inside the drop's event
        // Runs the event loop until both windows exist and are visible: 2 points from b and 3 from
        // a.
        QTRY_COMPARE(points(reperes() - avant), (QList<int>{2, 3}));

        // Either of the two will do, since the set has no order; what matters is that the drop
        // adds a window and does not load into this one.
        TFrepere* cible = *(reperes() - avant).begin();
        QVERIFY(cible->acceptDrops());
        const QSet<TFrepere*> deux = reperes();
        depose(cible, {QUrl::fromLocalFile(b)});
        QTRY_COMPARE(points(reperes() - deux), QList<int>{2});
        QCOMPARE(utilisateur.messages, QStringList());

        QMimeData texte; // a text that names no file is not taken
        texte.setText(QStringLiteral("0;1"));
        QDragEnterEvent entree(QPoint(10, 10), Qt::CopyAction, &texte, Qt::LeftButton,
                               Qt::NoModifier);
        QApplication::sendEvent(Fmglz, &entree);
        QVERIFY(!entree.isAccepted());
        // Removes the windows opened by the drops before the next test runs.
        detruisreperes();
    }

    void quitter() {
        // A window of its own, because quitting closes it and the other tests still need Fmglz.
        TFmglz fenetre;
        fenetre.show();
        QSignalSpy ferme(&fenetre, &TFmglz::ferme);
        fenetre.mi_quitter->trigger();
        // One trigger must send the signal once, not once for the command and again for the
        // closing of the window.
        QCOMPARE(ferme.count(), 1);
        QVERIFY(!fenetre.isVisible());
    }
};

QTEST_MAIN(TestFenetre)
#include "test_fenetre.moc"
