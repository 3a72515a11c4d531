/*
 * Starts a program in a child process with its three standard streams on pipes, then feeds its
 * input and gathers both outputs in a single poll loop. Serving the three pipes together matters:
 * finishing one before the next could leave each process waiting for the other. The loop ends when
 * both outputs are closed, and only then is the child waited for and its status decoded. A signal
 * can be sent midway, once a given text has been printed.
 */
#include "lance.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

Resultat lance(const std::string& programme, const std::vector<std::string>& arguments,
               const std::string& entree, const std::string& dossier, int signal,
               const std::string& attente) {
    int in[2], out[2], err[2];
    // Without pipes nothing is started, and the default status -1 matches no real exit.
    if (pipe(in) || pipe(out) || pipe(err)) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // The copies on 0, 1 and 2 are enough. A leftover in[1] in the child would keep its own
        // input from ever reaching its end.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            close(fd);
        if (!dossier.empty() && chdir(dossier.c_str()) != 0) _exit(126);
        std::vector<char*> argv{const_cast<char*>(programme.c_str())};
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(programme.c_str(), argv.data());
        // _exit skips the exit handlers and buffered output inherited from the parent, which would
        // otherwise run or appear twice.
        _exit(127);
    }
    // Were the parent to keep out[1] or err[1], reading would never report the end of the output.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // Writing to a program that has already ended must return an error, not kill the tests.
    std::signal(SIGPIPE, SIG_IGN);
    std::size_t ecrit = 0;
    if (entree.empty()) close(in[1]);
    Resultat r;
    bool signale = signal == 0;
    int lecture[2] = {out[0], err[0]};
    std::string* cible[2] = {&r.sortie, &r.erreurs};
    int ecriture = entree.empty() ? -1 : in[1];
    // Never block on a full pipe while the program waits for its output to be read.
    if (ecriture >= 0) fcntl(ecriture, F_SETFL, fcntl(ecriture, F_GETFL) | O_NONBLOCK);
    while (lecture[0] >= 0 || lecture[1] >= 0) {
        // poll skips negative descriptors, so a closed stream keeps its place in the array.
        pollfd fds[3] = {{lecture[0], POLLIN, 0}, {lecture[1], POLLIN, 0}, {ecriture, POLLOUT, 0}};
        if (poll(fds, 3, 20000) <= 0) break;
        char tampon[4096];
        for (int i = 0; i < 2; ++i) {
            if (lecture[i] < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(lecture[i], tampon, sizeof tampon);
            if (n <= 0) {
                close(lecture[i]);
                lecture[i] = -1;
            } else {
                cible[i]->append(tampon, static_cast<std::size_t>(n));
            }
        }
        if (ecriture >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write(ecriture, entree.data() + ecrit, entree.size() - ecrit);
            // EAGAIN and EINTR mean trying again later; another error drops the remaining input by
            // counting it as written.
            if (n > 0)
                ecrit += static_cast<std::size_t>(n);
            else if (errno != EAGAIN && errno != EINTR)
                ecrit = entree.size();
            if (ecrit == entree.size()) {
                close(ecriture);
                ecriture = -1;
            }
        }
        // Searches all the output so far, since the awaited text may be split between two reads.
        if (!signale && r.sortie.find(attente) != std::string::npos) {
            kill(pid, signal);
            signale = true;
        }
    }
    for (int fd : {lecture[0], lecture[1], ecriture})
        if (fd >= 0) close(fd);
    int statut = 0;
    waitpid(pid, &statut, 0);
    r.statut = WIFEXITED(statut) ? WEXITSTATUS(statut) : 128 + WTERMSIG(statut);
    return r;
}
