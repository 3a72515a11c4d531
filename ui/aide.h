// The program's help window: the help pages, HTML files of the help folder, shown in a text
// browser with back and forward, following the links between pages. No web browser is needed.
#pragma once

#include <QWidget>

class QTextBrowser;
class QToolButton;
class QUrl;

namespace ui {

class Fenetreaide : public QWidget {
    Q_OBJECT
public:
    explicit Fenetreaide(QWidget* parent = nullptr);
    // Shows the page `chemin` (an existing file) and brings the window up.
    void montre(const QString& chemin);
    // Follows a link of the page shown: another page of the folder, a place in a page, or an
    // address for the system. A page that is not there gives "Absent : " and its file name.
    void suis(const QUrl& lien);

    QTextBrowser* navigateur;
    QToolButton* precedente;
    QToolButton* suivante;

private:
    void metstextes();
    // Beside `fenetre` (the window help was asked from), within the screen (place.h: right,
    // else left, else below; narrowed, or covering as little of it as the screen allows).
    void placeacote(const QWidget* fenetre);
    QSize taillevoulue;
    // Still a page with its buttons; the least it is narrowed to beside a window.
    static constexpr QSize minimumaide{320, 240};
};

// The one help window of the program, created at the first call; null before it.
Fenetreaide* fenetreaide(bool cree = true);

// Shows the page `chemin` in the help window; answers false when it is not a readable file.
bool montreaide(const QString& chemin);

} // namespace ui
