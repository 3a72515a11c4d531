// The main window's body: the live display's values in type as large as the window allows, for
// a reading from across the bench where a title bar is cut or hidden.
#pragma once

#include <QLabel>
#include <QString>

class Lecturegeante : public QLabel {
    Q_OBJECT
public:
    explicit Lecturegeante(QWidget* parent = nullptr);

    // Shows the live display's text as the title carries it after "Tavrilog ": each device's
    // part (after a "||") on a line of its own. An empty text shows nothing.
    void montre(const QString& texte);
    // Shows a tick's fault in place of the values, until the next `montre`.
    void montrefaute(const QString& faute);

    // The text last given to `montre` or `montrefaute`, as given.
    const QString& texte() const { return contenu; }
    bool enfaute() const { return faute; }

protected:
    void resizeEvent(QResizeEvent* evenement) override;

private:
    void affiche();
    void ajuste();

    QString contenu;
    bool faute = false;
};
