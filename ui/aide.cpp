#include "aide.h"

#include "place.h"
#include "seams.h"
#include "textes.h"
#include "ulangue.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMainWindow>
#include <QPointer>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace ui {

Fenetreaide::Fenetreaide(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("fenetreaide"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_QuitOnClose, false); // the main window alone ends the program
    resize(720, 600);
    setMinimumSize(minimumaide);

    precedente = new QToolButton(this);
    precedente->setObjectName(QStringLiteral("aide_precedente"));
    precedente->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    precedente->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    precedente->setShortcut(QKeySequence::Back);
    precedente->setEnabled(false);
    suivante = new QToolButton(this);
    suivante->setObjectName(QStringLiteral("aide_suivante"));
    suivante->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    suivante->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    suivante->setShortcut(QKeySequence::Forward);
    suivante->setEnabled(false);

    navigateur = new QTextBrowser(this);
    navigateur->setObjectName(QStringLiteral("navigateur"));
    // Links go through suis(): a missing page is said, an address goes to the system.
    navigateur->setOpenLinks(false);
    navigateur->setOpenExternalLinks(false);

    auto* barre = new QHBoxLayout;
    barre->addWidget(precedente);
    barre->addWidget(suivante);
    barre->addStretch(1);
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(4, 4, 4, 4);
    colonne->addLayout(barre);
    colonne->addWidget(navigateur, 1);

    connect(precedente, &QToolButton::clicked, navigateur, &QTextBrowser::backward);
    connect(suivante, &QToolButton::clicked, navigateur, &QTextBrowser::forward);
    connect(navigateur, &QTextBrowser::backwardAvailable, precedente, &QWidget::setEnabled);
    connect(navigateur, &QTextBrowser::forwardAvailable, suivante, &QWidget::setEnabled);
    connect(navigateur, &QTextBrowser::anchorClicked, this, [this](const QUrl& l) { suis(l); });
    connect(navigateur, &QTextBrowser::sourceChanged, this, [this] { metstextes(); });
}

void Fenetreaide::metstextes() {
    precedente->setText(qtexte(tl("aide_precedente")));
    suivante->setText(qtexte(tl("aide_suivante")));
    QString titre = navigateur->documentTitle();
    if (titre.isEmpty()) titre = navigateur->source().fileName();
    setWindowTitle(qtexte(tl("aide_titre")).arg(titre));
}

void Fenetreaide::montre(const QString& chemin) {
    const QUrl page = QUrl::fromLocalFile(QFileInfo(chemin).absoluteFilePath());
    if (navigateur->source() == page)
        navigateur->reload();
    else
        navigateur->setSource(page, QTextDocument::HtmlResource);
    metstextes();
    // Beside the window that asked: when it opens, or when that window is now under it.
    const QWidget* demandeur = QApplication::activeModalWidget();
    if (!demandeur) demandeur = QApplication::activeWindow();
    if (demandeur && demandeur != this &&
        (!isVisible() || frameGeometry().intersects(demandeur->frameGeometry())))
        placeacote(demandeur);
    show();
    raise();
    activateWindow();
}

void Fenetreaide::placeacote(const QWidget* fenetre) {
    const QRect zone = zonedisponible(fenetre);
    if (zone.isEmpty()) return;
    const QMargins m = marges(fenetre);
    // The size it was made with, whatever an earlier place took of it.
    if (taillevoulue.isEmpty()) taillevoulue = size();
    // Its menus stay clear of it where the screen leaves room.
    QRect menus;
    if (const auto* principale = qobject_cast<const QMainWindow*>(fenetre);
        principale && principale->menuWidget() && principale->menuWidget()->isVisible())
        menus = QRect(principale->menuWidget()->mapToGlobal(QPoint(0, 0)),
                      principale->menuWidget()->size());
    const QRect cadre = acote(taillevoulue.grownBy(m), fenetre->frameGeometry(), zone,
                              minimumaide.grownBy(m), menus);
    resize(cadre.size().shrunkBy(m));
    move(cadre.topLeft());
}

void Fenetreaide::suis(const QUrl& lien) {
    // From HTML/a.html, "b.html" becomes HTML/b.html, while "#x" stays on a.html and passes the
    // file test below.
    const QUrl cible = navigateur->source().resolved(lien);
    if (!cible.isLocalFile()) {
        QDesktopServices::openUrl(cible);
        return;
    }
    // Tested before loading, so that a missing page leaves the current one and the history
    // untouched.
    if (!QFileInfo(cible.toLocalFile()).isFile()) {
        message(this, QStringLiteral("Absent : ") + cible.fileName());
        return;
    }
    navigateur->setSource(cible, QTextDocument::HtmlResource);
}

namespace {

// The pointer turns null when the window is destroyed, for instance along with a parent dialog,
// and the next request can then create another.
QPointer<Fenetreaide>& instance() {
    static QPointer<Fenetreaide> f;
    return f;
}

} // namespace

Fenetreaide* fenetreaide(bool cree) {
    QPointer<Fenetreaide>& f = instance();
    if (!f && cree) {
        // The window is also the context of the connection below: destroyed earlier, it takes the
        // connection with it and is not deleted twice.
        f = new Fenetreaide;
        // A window of its own, owned by nothing: freed when the program leaves its event loop.
        if (QCoreApplication* application = QCoreApplication::instance())
            QObject::connect(application, &QCoreApplication::aboutToQuit, f,
                             [p = f.data()] { delete p; });
    }
    return f;
}

bool montreaide(const QString& chemin) {
    const QFileInfo info(chemin);
    // Checked first, so that a refusal creates no window.
    if (!info.isFile() || !info.isReadable()) return false;
    Fenetreaide* f = fenetreaide();
    // Over a modal dialog (the help button of a dialog), the window belongs to that dialog:
    // otherwise the dialog's modality would keep its links and buttons from answering.
    QWidget* dessus = QApplication::activeModalWidget();
    // With no modal dialog, dessus is null and a window still attached to an earlier dialog is
    // detached from it.
    if (dessus != f->parentWidget() && dessus != f) {
        // setParent hides the window and can move it, hence the saved geometry; montre shows it
        // again.
        const QRect place = f->geometry();
        f->setParent(dessus, Qt::Window);
        f->setGeometry(place);
    }
    f->montre(chemin);
    return true;
}

} // namespace ui
