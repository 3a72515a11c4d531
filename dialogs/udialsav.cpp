#include "udialsav.h"

#include "ucontroles.h"
#include "ulangue.h"
#include "upilotes.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

TFSAV* FSAV = nullptr;

TFSAV::TFSAV(QWidget* parent) : QDialog(parent) {
    construit();
}

void TFSAV::construit() {
    setObjectName(QStringLiteral("FSAV"));
    setFixedSize(400, 213);

    auto label = [this](const char* nom, QRect place) {
        return etiquette(this, QLatin1String(nom), place);
    };
    auto bouton = [this](const char* nom, const QString& texte, QRect place) {
        return ::bouton(this, QLatin1String(nom), texte, place);
    };

    lsav_detailpilotesav = label("lsav_detailpilotesav", {3, 2, 195, 16});
    Lsav_listesad = label("Lsav_listesad", {9, 23, 160, 16});
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setGeometry(7, 42, 159, 110);
    Bsav_choixpilotesav = bouton("Bsav_choixpilotesav", QString(), {200, 16, 184, 37});
    lsav_fonctransav = label("lsav_fonctransav", {178, 76, 220, 16});
    Esav_fonctransav = new QLineEdit(QStringLiteral("0"), this);
    Esav_fonctransav->setObjectName(QStringLiteral("Esav_fonctransav"));
    Esav_fonctransav->setGeometry(175, 95, 209, 23);
    bbsav_ok = bouton("bbsav_ok", QStringLiteral("&OK"), {266, 120, 94, 24});
    bbsav_ok->setDefault(true);
    bbsav_help = bouton("bbsav_help", QStringLiteral("&Aide"), {266, 150, 92, 27});
    bbsav_help->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    cbsav_priseencompte = new QCheckBox(this);
    cbsav_priseencompte->setObjectName(QStringLiteral("cbsav_priseencompte"));
    cbsav_priseencompte->setGeometry(9, 160, 160, 19);
    bbsav_abort = bouton("bbsav_abort", QStringLiteral("Abandonner"), {264, 184, 88, 23});
    bbsav_abort->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));

    relie(Bsav_choixpilotesav, [this] { Bsav_choixpilotesavClick(); });
    relie(bbsav_ok, [this] { bbsav_okClick(); });
    relie(bbsav_help, [this] { bbsav_helpClick(); });
    relie(bbsav_abort, [this] { bbsav_abortClick(); });
}

void TFSAV::keyPressEvent(QKeyEvent* evenement) {
    if (evenement->key() == Qt::Key_Escape) {
        evenement->accept();
        return;
    }
    QDialog::keyPressEvent(evenement);
}

void TFSAV::ouvre() {
    prepare();
    exec();
}

void TFSAV::prepare() {
    pilotechoisi = false;
    setWindowTitle(qs(tl("fsav")));
    lsav_detailpilotesav->setText(qs(tl("lsav_detailpilotesav")));
    Lsav_listesad->setText(qs(tl("lsav_listesad")));
    Bsav_choixpilotesav->setText(qs(tl("bsav_choixpilotesav")));
    lsav_fonctransav->setText(qs(tl("lsav_fonctransav")));
    Esav_fonctransav->setText(qs(SAV.chfonction));
    cbsav_priseencompte->setText(qs(tl("cbsav_priseencompte")));
    cbsav_priseencompte->setChecked(SAV.pecsav);
    ListBox1->clear();
    od_choixpilsav.filtre = qs(filtrepilotes());
    od_choixpilsav.titre = qs(tl("bsav_choixpilotesav"));
    if (SAV.utilise) {
        lsav_detailpilotesav->setText(qs(detailde(SAV)));
        listevoiesdans();
        if (SAV.numvoie >= 0 && SAV.numvoie < ListBox1->count())
            ListBox1->setCurrentRow(SAV.numvoie);
    }
}

void TFSAV::listevoiesdans() {
    for (const std::string& nom : listevoies(SAV))
        ListBox1->addItem(qs(nom));
}

void TFSAV::Bsav_choixpilotesavClick() {
    ListBox1->clear();
    const QString choisi = ui::choisitfichier(this, od_choixpilsav);
    if (!choisi.isEmpty()) od_choixpilsav.nom = choisi;
    if (od_choixpilsav.nom.isEmpty()) return;
    chargepilote(SAV, od_choixpilsav.nom.toStdString());
    pilotechoisi = true;
    if (SAV.fdetail != nullptr) {
        SAV.utilise = true;
        lsav_detailpilotesav->setText(qs(detailde(SAV)));
        listevoiesdans();
    } else {
        SAV.utilise = false;
    }
}

void TFSAV::bbsav_okClick() {
    SAV.pecsav = cbsav_priseencompte->isChecked();
    SAV.numvoie = ligneselectionnee(ListBox1);
    SAV.chfonction = Esav_fonctransav->text().toStdString();
    if (pilotechoisi) SAV.pilote = od_choixpilsav.nom.toStdString();
    accept();
}

void TFSAV::bbsav_helpClick() {
    ui::ouvreaide(tl("html"), "tavrilog_sav.html");
}

void TFSAV::bbsav_abortClick() {
    done(resultatabandon);
}
