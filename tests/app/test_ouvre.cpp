// The language the program starts in, from the desktop entry's program and by hand. Run once per
// environment by CTest: `test_app_ouvre ouvre|tavrilog TEXT` starts tavrilog-ouvre's or tavrilog's
// start-up in the working folder, and checks at the main window's first paint that the "Ouvrir"
// menu item reads TEXT and, when CANCEL is given, that Qt's own "Cancel" button reads CANCEL (the
// start-up installed Qt's translations). The program makes its own application object, so this test
// has a plain main.
#include "demarrage.h"
#include "umglz.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QEvent>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

class Sonde : public QObject {
public:
    std::string lu;
    std::string annuler; // Qt's own text of a standard button
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (evenement->type() == QEvent::Paint && lu.empty()) {
            lu = Fmglz->mi_ouvrir->text().toStdString();
            QDialogButtonBox boutons(QDialogButtonBox::Cancel);
            annuler = boutons.button(QDialogButtonBox::Cancel)->text().toStdString();
            QTimer::singleShot(0, Fmglz, [] { Fmglz->close(); });
        }
        return QObject::eventFilter(objet, evenement);
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: test_app_ouvre ouvre|tavrilog TEXT [CANCEL]\n");
        return 2;
    }
    // The program sees no parameter: tavrilog-ouvre would open each one as a data file.
    char* seul[] = {argv[0], nullptr};
    int un = 1;
    Sonde sonde;
    const int resultat = std::strcmp(argv[1], "ouvre") == 0 ? demarreouvre(un, seul, &sonde)
                                                            : demarre(un, seul, &sonde);
    if (resultat != 0 || sonde.lu != argv[2]) {
        std::fprintf(stderr, "FAIL: \"Ouvrir\" reads \"%s\", expected \"%s\"\n", sonde.lu.c_str(),
                     argv[2]);
        return 1;
    }
    if (argc == 4 && sonde.annuler != argv[3]) {
        std::fprintf(stderr, "FAIL: Qt's \"Cancel\" reads \"%s\", expected \"%s\"\n",
                     sonde.annuler.c_str(), argv[3]);
        return 1;
    }
    std::printf("PASS: \"Ouvrir\" reads \"%s\", Qt's \"Cancel\" \"%s\"\n", sonde.lu.c_str(),
                sonde.annuler.c_str());
    return 0;
}
