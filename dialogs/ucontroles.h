// Small helpers the dialogs share to build their controls.
#pragma once

#include "seams.h"
#include "textes.h"

#include <QAbstractButton>
#include <QRect>
#include <QString>

class QLabel;
class QListWidget;
class QPushButton;
class QWidget;
struct Tpilote;

// The result of "Abandonner" in every dialog that has it.
inline constexpr int resultatabandon = 3;

// Index of the selected line of a list, -1 when none (the current line alone is not a selection).
int ligneselectionnee(const QListWidget* liste);

// A label named `nom` that shows its texts as plain text: driver, language and settings texts
// never become rich text.
QLabel* etiquette(QWidget* parent, const QString& nom, QRect place, const QString& texte = {});

// A push button named `nom` that does not take over Enter from the dialog's default button.
QPushButton* bouton(QWidget* parent, const QString& nom, const QString& texte, QRect place);

// Runs `handler` through the general error report at each click of `b`.
template <class F> void relie(QAbstractButton* b, F handler) {
    QObject::connect(b, &QAbstractButton::clicked, b, [handler] { ui::protege(handler); });
}

// The driver chooser of a dialog at each opening: the library patterns, and the language text
// `cletitre` as its title. It keeps its last pick.
void preparechoixpilote(ui::Choix& choix, const char* cletitre);

// The driver button of a dialog: shows `choix`; when a file was picked, now or at an earlier
// click, binds `slot` to it. Answers whether a library was bound. Load faults are thrown.
bool choisitpilote(QWidget* parent, ui::Choix& choix, Tpilote& slot);

// The file of the chooser's last pick, to name as a slot's driver on OK.
std::string fichierpilote(const ui::Choix& choix);

// Makes `dialogue` ignore Escape: it closes only through its buttons or its close box.
void ignoreechap(QWidget* dialogue);
