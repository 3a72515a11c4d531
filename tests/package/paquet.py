#!/usr/bin/python3
"""The installed program under a private Xvfb, as a user of the Debian package starts it.

  paquet.py --artefacts FOLDER

/usr/bin/tavrilog starts from an empty temporary folder, with a stand-in xdg-open first on the
PATH that records the address it is given: its menus open, and F1 hands over the installed help
page. Then /usr/bin/tavrilog-ouvre FILE.csv opens a measurement window with the file's points,
checked by saving them back through "Sauver CSV (.,)". Uses the helpers of tests/e2e/parcours.py.

Exit status: 0 passed, 1 failed, 77 skipped (Xvfb or xdotool missing).
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import parcours as p  # noqa: E402

p.LIMITE_TOTALE = 200.0
AIDE = "/usr/share/tavrilog/HTML/tavrilog_general.html"
POINTS = [(0.0, 1.5), (0.5, 2.25), (1.0, -3.0), (1.5, 4.125)]


def environnement(ecran, dossier):
    faux = os.path.join(dossier, "faux")
    os.mkdir(faux)
    adresses = os.path.join(dossier, "xdg-open.txt")
    with open(os.path.join(faux, "xdg-open"), "w") as f:
        f.write(f"#!/bin/sh\nprintf '%s\\n' \"$@\" >> '{adresses}'\n")
    os.chmod(os.path.join(faux, "xdg-open"), 0o755)
    # Fresh state and configuration folders: a run journal left in the user's own would make
    # the program offer it back at the start, in a box over the main window.
    for sous in ("config", "state", "runtime"):
        os.mkdir(os.path.join(dossier, sous), 0o700)
    env = dict(ecran.env, QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8", LANG="C.UTF-8",
               PATH=faux + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin"),
               XDG_CONFIG_HOME=os.path.join(dossier, "config"),
               XDG_STATE_HOME=os.path.join(dossier, "state"),
               XDG_RUNTIME_DIR=os.path.join(dossier, "runtime"))
    for variable in ("QT_QPA_PLATFORMTHEME", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                     "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"):
        env.pop(variable, None)
    return env, adresses


def programme(ecran, arguments, cwd, env, journal):
    proc = p.lance(arguments, cwd=cwd, env=env, stdout=open(journal, "wb"),
                   stderr=subprocess.STDOUT)

    def vivant():
        if proc.poll() is not None:
            raise p.Echec(f"{arguments[0]} ended with status {proc.returncode}")
    return proc, vivant


def quitte(ecran, proc, principale, nom):
    ecran.menu(principale, ["Down", "Down", "Return"], "Quitter")
    p.attends(f"{nom} to end after \"Quitter\"", lambda: proc.poll() is not None)
    if proc.returncode != 0:
        raise p.Echec(f"{nom} ended with status {proc.returncode}")


def principale_de(ecran, vivant):
    def trouve():
        vivant()
        fenetres = ecran.nommees(r"^Tavrilog")
        return fenetres[0] if fenetres else None
    return p.attends("the main window", trouve)


def tavrilog(ecran, dossier):
    travail = os.path.join(dossier, "vide")
    os.mkdir(travail)
    env, adresses = environnement(ecran, dossier)
    proc, vivant = programme(ecran, ["/usr/bin/tavrilog"], travail, env,
                             os.path.join(dossier, "tavrilog.log"))
    principale = principale_de(ecran, vivant)
    print(f"main window 0x{principale:x}: {ecran.nom(principale)!r}")

    # The menus: a click opens the first one, Right walks to each of the three others.
    fond = set(ecran.visibles())
    ecran.xdotool("mousemove", "--window", str(principale), "15", "10", "click", "1")
    derniere = p.attends("the menu Fichiers to open",
                         lambda: vivant() or ecran.nouvelle(fond), limite=10)
    for nom in ("Réglages", "Mesures", "--?--"):
        ecran.xdotool("key", "Right")
        precedente = derniere
        derniere = p.attends(f"the menu {nom} to open",
                             lambda: vivant() or ecran.nouvelle(fond | {precedente}), limite=10)
    ecran.xdotool("key", "Escape", "Escape")
    p.attends("the menus to close", lambda: set(ecran.visibles()) <= fond, limite=10)
    print("the four menus open")

    # F1: the installed help page in the program's own help window, no browser asked.
    def aide():
        vivant()
        fenetres = ecran.nommees(r"^Aide : ")
        if fenetres:
            return fenetres[0]
        ecran.xdotool("windowactivate", "--sync", str(principale), verifie=False)
        ecran.xdotool("windowfocus", "--sync", str(principale), verifie=False)
        ecran.xdotool("key", "F1")
        time.sleep(0.5)
        return None

    fenetre = p.attends("F1 to open the help window", aide, limite=30, pas=0.2)
    titre = ecran.nom(fenetre)
    if titre != "Aide : Tavrilog : mode d'emploi":
        raise p.Echec(f"F1 opened {titre!r}, not the page {AIDE}")
    if os.path.exists(adresses):
        raise p.Echec(f"F1 handed a page to xdg-open: {open(adresses).read()!r}")
    print(f"F1 opened the help window {titre!r}")
    if os.listdir(travail):
        raise p.Echec(f"the program wrote into its working folder: {os.listdir(travail)}")
    quitte(ecran, proc, principale, "tavrilog")


def tavrilog_ouvre(ecran, dossier):
    travail = os.path.join(dossier, "ouvre")
    os.mkdir(travail)
    os.mkdir(os.path.join(dossier, "env-ouvre"))
    env, _ = environnement(ecran, os.path.join(dossier, "env-ouvre"))
    donnees = os.path.join(travail, "donnees.csv")
    with open(donnees, "w", newline="") as f:
        f.write("t,tension\r\n" + "".join(f"{t},{v}\r\n" for t, v in POINTS))
    avant = set(ecran.visibles())
    proc, vivant = programme(ecran, ["/usr/bin/tavrilog-ouvre", donnees], travail, env,
                             os.path.join(dossier, "ouvre.log"))

    def fenetre_mesure():
        vivant()
        for f in ecran.visibles():
            if f not in avant and ecran.nom(f) == "Frepere":
                return f
        return None

    mesure = p.attends("the measurement window of donnees.csv", fenetre_mesure)
    principale = principale_de(ecran, vivant)
    copie = os.path.join(travail, "copie.csv")
    avant = set(ecran.visibles())
    ecran.menu(mesure, ["Down", "Return"], "Sauver CSV (.,)")
    p.chooser(ecran, avant, copie, "\"Sauver CSV (.,)\"")
    p.attends("copie.csv", lambda: vivant() or os.path.exists(copie))
    time.sleep(0.3)
    _titre, rangs, _texte = p.rangs_csv(copie)
    if [tuple(r) for r in rangs] != POINTS:
        raise p.Echec(f"the measurement window holds {rangs}, the file {POINTS}")
    print(f"tavrilog-ouvre: a measurement window with the file's {len(rangs)} points")
    quitte(ecran, proc, principale, "tavrilog-ouvre")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--artefacts", required=True)
    a = parser.parse_args()
    manquants = [o for o in ("Xvfb", "xdotool") if shutil.which(o) is None]
    if manquants:
        print(f"SKIPPED: missing {', '.join(manquants)}")
        return p.SKIP
    signal.signal(signal.SIGTERM, p._sur_signal)
    signal.signal(signal.SIGINT, p._sur_signal)
    os.makedirs(a.artefacts, exist_ok=True)
    dossier = tempfile.mkdtemp(prefix="tavrilog-paquet-")
    ecran = None
    try:
        ecran = p.Ecran(dossier)
        tavrilog(ecran, dossier)
        tavrilog_ouvre(ecran, dossier)
        print(f"passed in {time.monotonic() - p._debut:.1f} s")
        return 0
    except (p.Echec, subprocess.TimeoutExpired, OSError) as e:
        print(f"FAILED: {e}", file=sys.stderr)
        try:
            if ecran is not None:
                ecran.photo_ecran(os.path.join(a.artefacts, "paquet-echec.png"))
        except Exception:
            pass
        for journal in ("tavrilog.log", "ouvre.log", "xvfb.log"):
            chemin = os.path.join(dossier, journal)
            if os.path.exists(chemin):
                with open(chemin, "rb") as f:
                    fin = f.read()[-3000:].decode("utf-8", "replace").strip()
                if fin:
                    print(f"--- end of {journal}:\n{fin}", file=sys.stderr)
        return 1
    finally:
        p.arrete_tout()
        shutil.rmtree(dossier, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
