// The fit dialog of a measurement window: the series, the model (a built-in one with its
// formula, or the user's expression in x), the starting values (filled in from the points,
// editable) and the parameters held fixed. OK fits; a fit that fails says why in the dialog,
// which stays open.
#pragma once

#include "ajustement.h"
#include "modeleajuste.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

// A series the dialog offers: its name, its points and the part of them the fit takes.
struct Seriepropose {
    QString nom;
    int rang = 0; // 0, 1, 2: P, A, S
    std::vector<double> x, y;
    analyse::Plage plage;
    QString plagetexte; // what the dialog says of that part
};

class Dialoguemodele : public QDialog {
    Q_OBJECT
public:
    // `series` non-empty; `choisie` the rank in it of the series shown first.
    Dialoguemodele(QWidget* parent, std::vector<Seriepropose> series, std::size_t choisie);
    ~Dialoguemodele() override;

    QComboBox* serie = nullptr;
    QComboBox* modele = nullptr; // the built-in models, then the user's expression (last)
    QLineEdit* expression = nullptr;
    QTableWidget* parametres = nullptr; // name, starting value, fixed
    QLabel* plage = nullptr;
    QLabel* erreur = nullptr; // why the last OK failed, or why the model cannot be read

    // What OK does: fits; true and the dialog accepted when it succeeded, else the message shown.
    bool valide();
    // The parameters again from the chosen series and model (the starting values refilled).
    void remplit();

    // After an accepted dialog: the series, the model and its fit.
    const Seriepropose& seriechoisie() const;
    std::unique_ptr<analyse::Modele> modelechoisi;
    std::optional<analyse::Ajustement> resultat;

    // For the tests: shown in place of exec (the test fills the dialog and calls valide).
    static std::function<void(Dialoguemodele&)>& crochet();

private:
    std::unique_ptr<analyse::Modele> construit(); // throws with the model's message
    std::vector<Seriepropose> proposees;
};
