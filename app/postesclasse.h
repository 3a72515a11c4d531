// "Postes de la classe": every bench seen on the classroom's broker, its presence, its devices'
// current values with their channel names, and whether it is recording. A subscriber of its own
// (reseau/ecoute.h) runs in its thread; the window drains what it read at a short period, so the
// interface never waits for the network.
#pragma once

#include <QWidget>

#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Ecoute;
class QLabel;
class QTimer;
class QTreeWidget;
struct Messagerecu;
struct Reglagesecoute;

class Fpostes : public QWidget {
public:
    // Listens to the broker of `reglages` (throws its address' error); none when `reglages` is
    // null: the window then says that no broker is set.
    explicit Fpostes(const Reglagesecoute* reglages, QWidget* parent = nullptr);
    ~Fpostes() override;

    // Takes in what the subscriber read, and redraws the list.
    void actualise();
    // A message, as if the subscriber had read it (the window's own bookkeeping).
    void recois(const Messagerecu& m, std::chrono::steady_clock::time_point quand);

    QTreeWidget* liste = nullptr; // one row per bench: name, state, recording, values
    QLabel* etat = nullptr;       // the broker and whether the window is connected to it
    QTimer* minuterie = nullptr;

    // A device's latest value, with when it came.
    struct Valeur {
        std::string appareil, voie;
        double valeur = 0;
        std::string faute;
        std::chrono::steady_clock::time_point quand{};
    };
    struct Poste {
        bool enligne = false;
        std::set<std::string> courses; // open runs
        std::vector<Valeur> valeurs;   // P, A, S as last published
    };
    const std::map<std::string, Poste>& postes() const { return postes_; }

private:
    void montre();
    std::unique_ptr<Ecoute> ecoute_;
    std::string adresse_;
    std::map<std::string, Poste> postes_;
};

// The window for the preferences' broker, made at the first call and shown; a broker address
// that cannot be used is said in a message.
void montrepostes(QWidget* parent);
