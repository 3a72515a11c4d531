#include "ucontroles.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

QString qs(const std::string& texte) {
    return QString::fromStdString(texte);
}

int ligneselectionnee(const QListWidget* liste) {
    const QList<QListWidgetItem*> choisies = liste->selectedItems();
    return choisies.isEmpty() ? -1 : liste->row(choisies.constFirst());
}

QLabel* etiquette(QWidget* parent, const QString& nom, QRect place, const QString& texte) {
    auto* l = new QLabel(parent);
    l->setObjectName(nom);
    l->setTextFormat(Qt::PlainText);
    l->setText(texte);
    l->setGeometry(place);
    return l;
}

QPushButton* bouton(QWidget* parent, const QString& nom, const QString& texte, QRect place) {
    auto* b = new QPushButton(texte, parent);
    b->setObjectName(nom);
    b->setGeometry(place);
    b->setAutoDefault(false);
    return b;
}
