/*
 * Turns a drop of local files into a call of `ouvre` with their paths. An event filter, owned by
 * the window it watches, accepts a drag that carries at least one local file, then collects the
 * paths at the drop and queues the call. Drags without local files are left to the window.
 */
#include "depot.h"

#include "textes.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace ui {

namespace {

std::vector<std::string> chemins(const QMimeData* donnees) {
    std::vector<std::string> c;
    if (!donnees || !donnees->hasUrls()) return c;
    // Skips remote addresses: two files and a web link give two paths.
    for (const QUrl& url : donnees->urls())
        if (url.isLocalFile()) c.push_back(cheminsysteme(url.toLocalFile()));
    return c;
}

class Depot : public QObject {
public:
    Depot(QWidget* fenetre, std::function<void(const std::vector<std::string>&)> ouvre)
        : QObject(fenetre), ouvre(std::move(ouvre)) {}

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        switch (evenement->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* e = static_cast<QDropEvent*>(evenement);
            if (chemins(e->mimeData()).empty()) return false;
            e->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(evenement);
            std::vector<std::string> c = chemins(e->mimeData());
            if (c.empty()) return false;
            e->acceptProposedAction();
            // The paths move into the queued call, which runs after the event and its data are
            // done with. With the filter as context, the call is dropped if the window is
            // destroyed first.
            QMetaObject::invokeMethod(
                this, [this, c = std::move(c)] { ouvre(c); }, Qt::QueuedConnection);
            return true;
        }
        default:
            return QObject::eventFilter(objet, evenement);
        }
    }

private:
    std::function<void(const std::vector<std::string>&)> ouvre;
};

} // namespace

void acceptedepots(QWidget* fenetre, std::function<void(const std::vector<std::string>&)> ouvre) {
    fenetre->setAcceptDrops(true);
    fenetre->installEventFilter(new Depot(fenetre, std::move(ouvre)));
}

} // namespace ui
