/*
 * Finds the journals of runs that no process holds and lets the user decide what becomes of them.
 * The list first goes through bornes, which can remove the excess; each journal left is then
 * locked and read, one question covers them together, and the answer is applied to each in turn.
 * The lock's descriptor travels with its journal until it is closed or handed to
 * Journalcourse::reprend.
 */
#include "reprise.h"

#include "journalcourse.h"
#include "lecturejournal.h"
#include "modele.h"
#include "preferences.h"
#include "seams.h"
#include "textes.h"
#include "ulangue.h"
#include "umglz_rep.h"

#include <QStringList>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

std::string utf8(const char* cle) {
    return ui::qtexte(tl(cle)).toStdString();
}

// A journal offered back, locked for this process while the question is open.
struct Orphelin {
    std::string chemin;
    // Negative when the lock was not obtained. Nothing closes it on destruction, so each path in
    // proposereprise must close it or hand it over exactly once.
    int fd = -1;
    Journallu lu;
};

std::string nomfichier(const std::string& chemin) {
    return std::filesystem::path(chemin).filename().string();
}

// The line shown for one journal in the question. Without a window title in its header, as when
// the header could not be read, the file's name stands in.
std::string ligne(const Orphelin& o) {
    const Entetejournal& e = o.lu.entete;
    std::string titres = e.fenetre.empty() ? nomfichier(o.chemin) : e.fenetre;
    if (!e.gauche.empty()) {
        titres += " / ";
        titres += e.gauche;
    }
    std::string texte;
    ajoutemodele(texte, utf8("reprise_ligne"),
                 {titres, textedebut(e), std::to_string(o.lu.ticks.size())});
    return texte;
}

// The name goes while the lock is still held, so no other instance can take the journal between
// the two steps.
void efface(const std::string& chemin, int fd) {
    ::unlink(chemin.c_str());
    ::close(fd);
}

// The journals beyond the bounds, removed when the user agrees.
void bornes(QWidget* parent, std::vector<Journaltrouve>& trouves) {
    const std::int64_t maintenant = std::chrono::duration_cast<std::chrono::seconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count();
    const std::vector<Journaltrouve> exces =
        journauxenexces(trouves, maintenant, joursmaxjournaux, octetsmaxjournaux);
    if (exces.empty()) return;
    std::string texte = utf8("reprise_anciens");
    for (const Journaltrouve& j : exces)
        (texte += '\n') += j.chemin;
    const int r = ui::question(
        parent, QString::fromStdString(texte),
        {ui::qtexte(tl("reprise_anciens_effacer")), ui::qtexte(tl("reprise_anciens_garder"))});
    // Whatever the answer but the first button, the journals stay in `trouves` and come back in
    // the general question.
    if (r != 0) return;
    for (const Journaltrouve& j : exces) {
        // The lock is taken only after the answer. If it is refused, the file stays on disk, but
        // the entry leaves the list all the same and is not offered for reopening.
        const int fd = prendverrou(j.chemin);
        if (fd >= 0) efface(j.chemin, fd);
        std::erase_if(trouves, [&](const Journaltrouve& t) { return t.chemin == j.chemin; });
    }
}

} // namespace

void proposereprise(QWidget* parent) {
    // A preferences file that cannot be read gives its message; its defaults hold.
    if (const auto& faute = preferences().faute)
        ui::message(parent, ui::qtexte(texteerreur(*faute)));
    if (!journauxactifs()) return;
    std::vector<Journaltrouve> trouves = journaux(dossierjournaux());
    std::erase_if(trouves, [](const Journaltrouve& j) { return !j.orphelin; });
    if (trouves.empty()) return;
    bornes(parent, trouves);

    std::vector<Orphelin> orphelins;
    for (const Journaltrouve& j : trouves) {
        // Locked before it is read and for as long as the question is open, so that another
        // instance cannot take it meanwhile.
        Orphelin o{j.chemin, prendverrou(j.chemin), {}};
        if (o.fd < 0) continue; // another instance took it meanwhile
        try {
            o.lu = lisjournalfichier(j.chemin);
        } catch (const std::exception& e) {
            // A journal that cannot be read stays in the list with its fault, so the user can
            // still discard it.
            o.lu.faute = Erreurmessage("journal_entete", {j.chemin}, e.what());
        }
        orphelins.push_back(std::move(o));
    }
    if (orphelins.empty()) return;

    std::string texte = utf8("reprise");
    for (const Orphelin& o : orphelins)
        (texte += '\n') += ligne(o);
    const int r =
        ui::question(parent, QString::fromStdString(texte),
                     {ui::qtexte(tl("reprise_rouvrir")), ui::qtexte(tl("reprise_effacer")),
                      ui::qtexte(tl("reprise_garder"))});
    // One answer serves the whole list: 0 reopens, 1 discards, and anything else only releases the
    // locks, which leaves the files for a later start.
    for (Orphelin& o : orphelins) {
        if (r == 0) {
            ui::protege([&] {
                std::unique_ptr<Journalcourse> journal =
                    Journalcourse::reprend(o.chemin, o.fd, o.lu.entete);
                // The journal now owns the descriptor; -1 keeps the close after this block from
                // closing it a second time.
                o.fd = -1;
                creerepere()->rouvre(o.lu, std::move(journal));
                if (o.lu.faute)
                    ui::message(nullptr,
                                ui::qtexte(textemessage(o.lu.faute->code(), o.lu.faute->arguments(),
                                                        o.lu.faute->what())));
            });
            if (o.fd >= 0) ::close(o.fd);
        } else if (r == 1) {
            efface(o.chemin, o.fd);
        } else {
            ::close(o.fd);
        }
    }
}
