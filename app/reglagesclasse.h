// The classroom's preferences dialog (the broker, the bench's name, a user name and the password
// file, kept in tavrilog.conf: preferences.h), and the context menu of the main window's body that
// opens it and the "Postes de la classe" window. The menu bar stays as it is.
#pragma once

#include <QDialog>

class QLineEdit;
class QWidget;

class Freglagesclasse : public QDialog {
public:
    explicit Freglagesclasse(QWidget* parent = nullptr);

    // Checks the fields and writes them into the preferences file (the other lines of the file
    // kept as they are); a field that cannot be used is said and nothing is written. True when
    // written.
    bool enregistre();

    QLineEdit *broker, *poste, *utilisateur, *motdepasse;
};

// Gives `corps` (the main window's central widget) the context menu of the classroom.
void installemenuclasse(QWidget* corps);
