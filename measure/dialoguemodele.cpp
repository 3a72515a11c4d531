/*
 * Builds the fit dialog, fills its parameter table and runs the fit on OK. A change of series or
 * model, or the end of an edit of the expression, goes through remplit, which reads the model and
 * rewrites the table. valide builds the model again from the same widgets and turns the table's
 * rows into starting and fixed values. On success the model and its fit stay in the public members
 * and the dialog is accepted; an exception ends as a message in the dialog.
 */
#include "dialoguemodele.h"

#include "analysefenetre.h"
#include "erreurmessage.h"
#include "nombres.h"
#include "seams.h"
#include "textes.h"
#include "ulangue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include <exception>
#include <stdexcept>
#include <utility>

namespace {

QString texte(const char* cle) {
    return ui::qtexte(tl(cle));
}

analyse::Mesures mesures(const Seriepropose& s) {
    return {s.x, s.y};
}

} // namespace

// The static lives inside the function, so it is built on first use; the reference lets a caller
// set it or clear it.
std::function<void(Dialoguemodele&)>& Dialoguemodele::crochet() {
    static std::function<void(Dialoguemodele&)> c;
    return c;
}

Dialoguemodele::Dialoguemodele(QWidget* parent, std::vector<Seriepropose> s, std::size_t choisie)
    : QDialog(parent), proposees(std::move(s)) {
    setObjectName(QStringLiteral("fan_dialogue"));
    setWindowTitle(texte("fan_titre"));
    auto* forme = new QFormLayout;
    serie = new QComboBox(this);
    for (const Seriepropose& p : proposees)
        serie->addItem(p.nom);
    serie->setCurrentIndex(static_cast<int>(choisie));
    forme->addRow(texte("fan_serie"), serie);
    plage = new QLabel(this);
    forme->addRow(plage);
    modele = new QComboBox(this);
    for (const std::string& nom : analyse::modelesintegres()) {
        const analyse::Modele m = analyse::Modele::choisit(nom);
        modele->addItem(QString::fromStdString(nom) + QStringLiteral("  —  y = ") +
                            QString::fromStdString(m.formule()),
                        QString::fromStdString(nom));
    }
    // The empty data marks the user's own expression: construit and remplit test for it, not for
    // the entry's position.
    modele->addItem(texte("fan_sienne"), QString());
    forme->addRow(texte("fan_modele"), modele);
    expression = new QLineEdit(this);
    expression->setPlaceholderText(QStringLiteral("A*exp(-x/tau)+C"));
    forme->addRow(texte("fan_expression"), expression);
    parametres = new QTableWidget(0, 3, this);
    parametres->setHorizontalHeaderLabels(
        {texte("fan_parametre"), texte("fan_depart"), texte("fan_fixe")});
    parametres->verticalHeader()->setVisible(false);
    parametres->horizontalHeader()->setStretchLastSection(true);
    erreur = new QLabel(this);
    erreur->setWordWrap(true);
    erreur->setStyleSheet(QStringLiteral("color: #b00000"));
    // The message can quote what the user typed, such as a bad starting value; as plain text, a <
    // in it is not taken for markup.
    erreur->setTextFormat(Qt::PlainText);
    auto* boutons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK goes to valide and not straight to accept, so that a failed fit leaves the dialog open.
    connect(boutons, &QDialogButtonBox::accepted, this, [this] { valide(); });
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* colonne = new QVBoxLayout(this);
    colonne->addLayout(forme);
    colonne->addWidget(parametres);
    colonne->addWidget(erreur);
    colonne->addWidget(boutons);
    // Connected only now because adding the first item to a combo box already changes its index,
    // which would call remplit before the table exists. The call below does the first fill.
    connect(serie, &QComboBox::currentIndexChanged, this, [this] { remplit(); });
    connect(modele, &QComboBox::currentIndexChanged, this, [this] { remplit(); });
    connect(expression, &QLineEdit::editingFinished, this, [this] { remplit(); });
    remplit();
    resize(520, 420);
}

Dialoguemodele::~Dialoguemodele() = default;

const Seriepropose& Dialoguemodele::seriechoisie() const {
    // A combo box without a selection answers -1, taken here as 0, so the list must hold at least
    // one series. The reference points into proposees.
    return proposees[static_cast<std::size_t>(std::max(0, serie->currentIndex()))];
}

std::unique_ptr<analyse::Modele> Dialoguemodele::construit() {
    const QString nom = modele->currentData().toString();
    const bool sienne = nom.isEmpty();
    expression->setEnabled(sienne);
    return std::make_unique<analyse::Modele>(analyse::Modele::choisit(
        sienne ? expression->text().trimmed().toStdString() : nom.toStdString()));
}

void Dialoguemodele::remplit() {
    const Seriepropose& s = seriechoisie();
    plage->setText(s.plagetexte);
    erreur->clear();
    // Emptied before the early returns, so an empty or unreadable expression leaves no rows of the
    // previous model. Values typed and boxes ticked do not survive a refill.
    parametres->setRowCount(0);
    std::unique_ptr<analyse::Modele> m;
    std::vector<double> d;
    const bool sienne = modele->currentData().toString().isEmpty();
    expression->setEnabled(sienne);
    if (sienne && expression->text().trimmed().isEmpty()) return;
    try {
        m = construit();
        analyse::Optionsajustement o;
        o.plage = s.plage;
        // A failure here concerns the points and not the model, so it is kept from the outer
        // handler: each parameter gets 1 and the rows still appear for editing.
        try {
            d = analyse::departs(*m, mesures(s), o);
        } catch (const std::exception&) {
            d.assign(m->parametres().size(), 1.0); // too few points: the fit will say so
        }
    } catch (const std::exception& e) {
        erreur->setText(QString::fromStdString(texteerreur(e)));
        return;
    }
    const auto& noms = m->parametres();
    parametres->setRowCount(static_cast<int>(noms.size()));
    for (std::size_t i = 0; i < noms.size(); ++i) {
        const int r = static_cast<int>(i);
        auto* nom = new QTableWidgetItem(QString::fromStdString(noms[i]));
        // Without the editable flag the name stays as the model gave it; valide reads it back to
        // say which parameter a value belongs to.
        nom->setFlags(Qt::ItemIsEnabled);
        parametres->setItem(r, 0, nom);
        // valide parses this text, so the fit starts from the number as shown, not from d[i].
        parametres->setItem(
            r, 1, new QTableWidgetItem(Analysefenetre::court(i < d.size() ? d[i] : 1, 6)));
        auto* fixe = new QTableWidgetItem;
        fixe->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        fixe->setCheckState(Qt::Unchecked);
        parametres->setItem(r, 2, fixe);
    }
    parametres->resizeColumnsToContents();
}

bool Dialoguemodele::valide() {
    // Both are cleared first, so a failed attempt leaves nothing from an earlier one.
    resultat.reset();
    modelechoisi.reset();
    try {
        std::unique_ptr<analyse::Modele> m = construit();
        const Seriepropose& s = seriechoisie();
        analyse::Optionsajustement o;
        o.plage = s.plage;
        for (int r = 0; r < parametres->rowCount(); ++r) {
            const std::string nom = parametres->item(r, 0)->text().toStdString();
            const QString t = parametres->item(r, 1)->text().trimmed();
            double v = 0;
            // The throw lands in the handler below, so the first bad row stops the attempt before
            // any fitting.
            if (!litchampreel(t.toStdString(), v))
                throw Erreurmessage("fan_departinvalide", {nom, t.toStdString()},
                                    "Starting value of " + nom + ": \"" + t.toStdString() +
                                        "\" is not a number");
            // Each row goes into one list only: tau with 3 is held at 3 when ticked, and is
            // otherwise where the search for tau starts.
            if (parametres->item(r, 2)->checkState() == Qt::Checked)
                o.fixes.push_back({nom, v});
            else
                o.departs.push_back({nom, v});
        }
        resultat = analyse::ajuste(*m, mesures(s), o);
        // Handed over only once the fit has returned, so the model and the result are set
        // together.
        modelechoisi = std::move(m);
    } catch (const std::exception& e) {
        erreur->setText(QString::fromStdString(texteerreur(e)));
        resultat.reset();
        return false;
    }
    accept();
    return true;
}
