#!/usr/bin/python3
"""The user's whole road in a real window, under a private Xvfb.

Starts the real program with pcprobe.so bound to P (milliseconds) and A (seconds of the minute),
and a data file on its command line that it ignores (no window opens for it), waits for the live
values in the main window's title, starts a run from "Mesures" / "Fait
mesures !", stops it with "Stop !" after a few points, saves the table through the real save
chooser ("Sauver CSV (.,)"), opens that file again with "Fichiers" / "Ouvrir", saves the imported
window's table to a second file, and checks that no point was lost or changed on the way:
  - the saved rows are as many as the lines of memo.txt and hold the same values;
  - the imported window gives back exactly the saved rows.
Before the second save it ticks "A sur son propre axe" in the chart's context menu and points at
the chart. The measurement window's picture is kept as mesure.png, then with A on its own axis and
the readout as axe-a.png (and the imported one as import.png) in the artefacts folder. Every wait is a bounded poll; every child process is killed at the end.

Exit status: 0 passed, 1 failed, 77 skipped (Xvfb or xdotool missing).
"""

import argparse
import ctypes
import locale
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

SKIP = 77
LIMITE_TOTALE = 150.0  # seconds for the whole road; CTest's TIMEOUT is above it
POINTS_VOULUS = 5  # points recorded before "Stop !"
NBMAX = 300  # the run's own bound, far above what the test waits for


class Echec(Exception):
    pass


# Processes ----------------------------------------------------------------------------------

_enfants = []
_debut = time.monotonic()


def reste():
    return LIMITE_TOTALE - (time.monotonic() - _debut)


def _meurt_avec_parent():
    # The child is killed when this script dies, whatever kills it (CTest's timeout included).
    try:
        ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
    except Exception:
        pass


def lance(arguments, **options):
    p = subprocess.Popen(arguments, start_new_session=True, preexec_fn=_meurt_avec_parent,
                         **options)
    _enfants.append(p)
    return p


def arrete_tout():
    for p in reversed(_enfants):
        if p.poll() is None:
            try:
                os.killpg(p.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
    for p in reversed(_enfants):
        try:
            p.wait(timeout=5)
        except subprocess.TimeoutExpired:
            try:
                os.killpg(p.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            p.wait()


def _sur_signal(numero, _cadre):
    arrete_tout()
    sys.exit(128 + numero)


def attends(quoi, condition, limite=20.0, pas=0.1):
    """Polls condition() until it returns something true, for at most limite seconds."""
    fin = time.monotonic() + min(limite, max(reste(), 0.0))
    while True:
        valeur = condition()
        if valeur:
            return valeur
        if time.monotonic() >= fin:
            raise Echec(f"waited {limite:g} s (or the total limit) for {quoi}, in vain")
        time.sleep(pas)


# X display ----------------------------------------------------------------------------------

class Ecran:
    def __init__(self, dossier):
        self.fb = os.path.join(dossier, "fb")
        os.mkdir(self.fb)
        lecture, ecriture = os.pipe()
        # -noreset: by default the server starts afresh each time its last client leaves, and
        # refuses the clients that come meanwhile (each xdotool call is a client that leaves).
        self.xvfb = lance(["Xvfb", "-displayfd", str(ecriture), "-screen", "0", "1280x1024x24",
                           "-nolisten", "tcp", "-noreset", "-fbdir", self.fb],
                          pass_fds=(ecriture,), stdout=subprocess.DEVNULL,
                          stderr=open(os.path.join(dossier, "xvfb.log"), "wb"))
        os.close(ecriture)
        texte = b""
        fin = time.monotonic() + 20
        while not texte.endswith(b"\n"):
            if time.monotonic() >= fin or self.xvfb.poll() is not None:
                raise Echec("Xvfb did not start (see xvfb.log)")
            prets, _, _ = select.select([lecture], [], [], 0.5)
            if prets:
                morceau = os.read(lecture, 64)
                if not morceau:
                    break
                texte += morceau
        os.close(lecture)
        if not texte.strip().isdigit():
            raise Echec("Xvfb gave no display number (see xvfb.log)")
        self.display = ":" + texte.strip().decode()
        self.env = dict(os.environ, DISPLAY=self.display)
        # The server takes connections: a client answered by it, before the program is started.
        attends("Xvfb to take connections", lambda: self.xvfb.poll() is None and subprocess.run(
            ["xdotool", "getdisplaygeometry"], env=self.env, capture_output=True,
            timeout=20).returncode == 0, limite=20, pas=0.2)

    def xdotool(self, *arguments, verifie=True):
        r = subprocess.run(["xdotool", *arguments], env=self.env, capture_output=True,
                           text=True, timeout=20)
        if verifie and r.returncode != 0:
            raise Echec(f"xdotool {' '.join(arguments)}: {r.stderr.strip()}")
        return r.stdout

    def visibles(self):
        """Ids of the visible windows."""
        sortie = self.xdotool("search", "--onlyvisible", "--name", "", verifie=False)
        return [int(m) for m in sortie.split()]

    def nom(self, fenetre):
        return self.xdotool("getwindowname", str(fenetre), verifie=False).rstrip("\n")

    def geometrie(self, fenetre):
        sortie = self.xdotool("getwindowgeometry", "--shell", str(fenetre))
        g = dict(ligne.split("=", 1) for ligne in sortie.split())
        return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])

    def nommees(self, motif):
        return [f for f in self.visibles() if re.search(motif, self.nom(f))]

    def nouvelle(self, avant, largeur_min=0):
        """A visible window that was not among avant, at least largeur_min pixels wide."""
        for f in self.visibles():
            if f not in avant:
                try:
                    if self.geometrie(f)[2] >= largeur_min:
                        return f
                except Echec:
                    pass  # gone meanwhile
        return None

    def menu(self, fenetre, touches, quoi):
        """Opens the first menu of fenetre's menu bar with a click, then walks with the keys."""
        avant = set(self.visibles())
        self.xdotool("mousemove", "--window", str(fenetre), "15", "10", "click", "1")
        attends(f"the menu to open ({quoi})", lambda: self.nouvelle(avant), limite=10)
        self.xdotool("key", "--delay", "60", *touches)

    def image(self, x, y, largeur, hauteur):
        """The pixels of a rectangle of the screen as rows of RGB bytes, from Xvfb's frame."""
        with open(os.path.join(self.fb, "Xvfb_screen0"), "rb") as f:
            tete = f.read(100)
            (taille_tete, _version, _format, _prof, l_ecran, h_ecran, _xoff, ordre, _unit,
             _bitordre, _pad, bpp, par_ligne, _classe, _r, _v, _b, _bits, _entrees, couleurs,
             *_reste) = struct.unpack(">25I", tete)
            if bpp != 32:
                raise Echec(f"screen with {bpp} bits per pixel: expected 32")
            x0, y0 = max(0, x), max(0, y)
            x1, y1 = min(l_ecran, x + largeur), min(h_ecran, y + hauteur)
            debut = taille_tete + couleurs * 12
            lignes = []
            for ligne in range(y0, y1):
                f.seek(debut + ligne * par_ligne + x0 * 4)
                brut = f.read((x1 - x0) * 4)
                if ordre == 0:  # pixels stored B, G, R, x
                    rgb = bytearray(len(brut) // 4 * 3)
                    rgb[0::3], rgb[1::3], rgb[2::3] = brut[2::4], brut[1::4], brut[0::4]
                else:  # x, R, G, B
                    rgb = bytearray(len(brut) // 4 * 3)
                    rgb[0::3], rgb[1::3], rgb[2::3] = brut[1::4], brut[2::4], brut[3::4]
                lignes.append(bytes(rgb))
            return x1 - x0, lignes

    def photo(self, fenetre, chemin):
        largeur, lignes = self.image(*self.geometrie(fenetre))
        ecrispng(chemin, largeur, lignes)
        return lignes

    def photo_ecran(self, chemin):
        largeur, lignes = self.image(0, 0, 1280, 1024)
        ecrispng(chemin, largeur, lignes)


def ecrispng(chemin, largeur, lignes):
    def bloc(genre, donnees):
        return (struct.pack(">I", len(donnees)) + genre + donnees +
                struct.pack(">I", zlib.crc32(genre + donnees) & 0xFFFFFFFF))

    brut = b"".join(b"\0" + l for l in lignes)
    with open(chemin, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(bloc(b"IHDR", struct.pack(">IIBBBBB", largeur, len(lignes), 8, 2, 0, 0, 0)))
        f.write(bloc(b"IDAT", zlib.compress(brut, 6)))
        f.write(bloc(b"IEND", b""))


def traces(lignes):
    """Pixels of the red (P) and green (A) series in the middle columns of a picture, away from
    the axis titles at both sides that have the same colours."""
    rouges = verts = 0
    for l in lignes:
        largeur = len(l) // 3
        for x in range(int(largeur * 0.15), int(largeur * 0.85)):
            r, v, b = l[3 * x], l[3 * x + 1], l[3 * x + 2]
            if r >= 200 and v <= 120 and b <= 120:
                rouges += 1
            elif v >= 100 and r <= 80 and b <= 80:
                verts += 1
    return rouges, verts


def verts_a_droite(lignes):
    """Green pixels in the right-hand fifth of a picture: A's axis title, and its tick labels
    once A has a scale of its own."""
    verts = 0
    for l in lignes:
        largeur = len(l) // 3
        for x in range(int(largeur * 0.8), largeur):
            r, v, b = l[3 * x], l[3 * x + 1], l[3 * x + 2]
            if v >= 100 and r <= 80 and b <= 80:
                verts += 1
    return verts


# Files --------------------------------------------------------------------------------------

def lignes_de(chemin):
    with open(chemin, "rb") as f:
        return [l for l in f.read().decode("latin-1").splitlines() if l.strip()]


def nombre_de_lignes(chemin):
    try:
        return len(lignes_de(chemin))
    except FileNotFoundError:
        return 0


def rangs_csv(chemin):
    """The title line and the data rows (lists of numbers) of a table saved as CSV."""
    lignes = lignes_de(chemin)
    if not lignes:
        raise Echec(f"{chemin} is empty")
    titre, rangs = None, []
    for i, l in enumerate(lignes):
        try:
            rangs.append([float(v) for v in l.split(",")])
        except ValueError:
            if i > 0:
                raise Echec(f"{chemin}, line {i + 1}: not a row of numbers: {l!r}")
            titre = l
    return titre, rangs, [l for l in lignes if l != titre]


def rangs_memo(chemin):
    return [[float(v) for v in l.split(";") if v.strip()] for l in lignes_de(chemin)]


# The road -----------------------------------------------------------------------------------

def chooser(ecran, avant, chemin, quoi):
    """Answers the real file chooser that has just been asked for: types the path and Enter."""
    dialogue = attends(f"the chooser of {quoi}", lambda: ecran.nouvelle(avant, 300), limite=20)
    ecran.xdotool("windowfocus", str(dialogue), verifie=False)
    try:
        attends(f"the keyboard focus in the chooser of {quoi}",
                lambda: ecran.xdotool("getwindowfocus", verifie=False).strip() == str(dialogue),
                limite=5)
    except Echec:
        pass  # typed all the same: a chooser that did not take the text stays open, and says so
    ecran.xdotool("type", "--delay", "15", chemin)
    # The file-name completer may take the first Enter; the chooser closes at the next one.
    for essai in range(4):
        ecran.xdotool("key", "Return")
        try:
            attends(f"the chooser of {quoi} to close",
                    lambda: dialogue not in ecran.visibles(), limite=4)
            return
        except Echec:
            if essai == 3:
                raise


def parcours(ecran, tavrilog, pilote, artefacts, dossier):
    print(f"Xvfb on display {ecran.display}; working folder {dossier}")

    travail = os.path.join(dossier, "travail")
    for sous in ("travail", "config", "state", "runtime"):
        os.mkdir(os.path.join(dossier, sous), 0o700)
    reglages = os.path.join(travail, "parcours.cfg")
    # The program runs in the test's locale (C.UTF-8 when none is given); a settings file
    # writes numbers with that locale's decimal mark.
    region = os.environ.get("LC_ALL") or os.environ.get("LANG") or "C.UTF-8"
    locale.setlocale(locale.LC_ALL, region)
    virgule = locale.localeconv()["decimal_point"]
    locale.setlocale(locale.LC_ALL, "C")
    print(f"locale {region}, decimal mark {virgule!r}")
    with open(reglages, "w", newline="") as f:
        for ligne in (f"pilotep={pilote}", "numvoiep=1", "chfonctionp=xp",
                      f"pilotea={pilote}", "numvoiea=2", "chfonctiona=xa",
                      f"nbmaxmesures={NBMAX}", f"intervalle=0{virgule}1"):
            f.write(ligne + "\r\n")

    # A data file on the command line: tavrilog reads settings and language files only.
    ignore = os.path.join(travail, "ignore.csv")
    with open(ignore, "w", newline="") as f:
        f.write("t,U\r\n0,1\r\n1,2\r\n")

    env = dict(ecran.env, QT_QPA_PLATFORM="xcb", LC_ALL=region, LANG=region,
               XDG_CONFIG_HOME=os.path.join(dossier, "config"),
               XDG_STATE_HOME=os.path.join(dossier, "state"),
               XDG_RUNTIME_DIR=os.path.join(dossier, "runtime"))
    env.pop("QT_QPA_PLATFORMTHEME", None)
    journal_app = open(os.path.join(dossier, "tavrilog.log"), "wb")
    programme = lance([tavrilog, reglages, ignore], cwd=travail, env=env, stdout=journal_app,
                      stderr=subprocess.STDOUT)

    def vivant():
        if programme.poll() is not None:
            xvfb = ("running" if ecran.xvfb.poll() is None
                    else f"ended too, status {ecran.xvfb.returncode}")
            raise Echec(f"tavrilog ended with status {programme.returncode} (Xvfb {xvfb})")

    # 1. The live values in the main window's title.
    vus = []

    def titre_vivant():
        vivant()
        for f in ecran.nommees(r"^Tavrilog"):
            t = ecran.nom(f)
            if re.search(r"^Tavrilog millisecondes:-?\d.*\|\|secondes dans min:-?\d", t):
                return f, t
            vus[:] = [t]
        return None

    try:
        principale, titre = attends("the live values in the main window's title", titre_vivant)
    except Echec as e:
        raise Echec(f"{e}; last title seen: {vus[0] if vus else 'none'!r}") from None
    print(f"main window 0x{principale:x}: {titre!r}")
    if ecran.nommees(r"^Frepere$"):
        raise Echec("a measurement window opened for the data file of the command line")

    # 2. A run: "Mesures" (third menu) / "Fait mesures !", then "Stop !" after a few points.
    memo = os.path.join(travail, "memo.txt")
    avant = set(ecran.visibles())
    ecran.menu(principale, ["Right", "Right", "Down", "Return"], "Mesures")

    def fenetre_mesure():
        vivant()
        for f in ecran.visibles():
            if f not in avant and ecran.nom(f) == "Frepere":
                return f
        return None

    mesure = attends("the measurement window", fenetre_mesure)
    attends(f"{POINTS_VOULUS} points in memo.txt",
            lambda: vivant() or nombre_de_lignes(memo) >= POINTS_VOULUS)
    # "Mesures" is the fourth menu of the measurement window.
    ecran.menu(mesure, ["Right", "Right", "Right", "Down", "Return"], "Stop !")

    suivi = {"n": nombre_de_lignes(memo), "depuis": time.monotonic()}

    def arrete():
        vivant()
        n = nombre_de_lignes(memo)
        if n != suivi["n"]:
            suivi["n"], suivi["depuis"] = n, time.monotonic()
        elif time.monotonic() - suivi["depuis"] >= 3.0:  # thirty intervals without a point
            return True
        if n >= NBMAX:
            raise Echec("the run went on to its end after \"Stop !\"")
        return False

    attends("the run to stop", arrete, limite=45)
    print(f"run stopped after {suivi['n']} points")

    # 3. The table saved through the real save chooser: "Fichiers" / "Sauver CSV (.,)".
    serie1 = os.path.join(travail, "serie1.csv")
    avant = set(ecran.visibles())
    ecran.menu(mesure, ["Down", "Return"], "Sauver CSV (.,)")
    chooser(ecran, avant, serie1, "\"Sauver CSV (.,)\"")
    attends("serie1.csv", lambda: vivant() or os.path.exists(serie1))

    # 4. The picture of the measurement window: the chart with its two series drawn.
    photo = os.path.join(artefacts, "mesure.png")

    ecran.xdotool("mousemove", "0", "1023")  # the pointer out of the picture

    def prise():
        vivant()
        rouges, verts = traces(ecran.photo(mesure, photo))
        # Lines across the chart and their legend: hundreds of pixels each once drawn.
        return rouges >= 150 and verts >= 150

    attends("the chart to show the points in mesure.png", prise)
    print(f"picture of the measurement window: {photo}")

    # 4b. The chart's context menu: "A sur son propre axe" (its second item) gives A a green
    # scale of its own on the right; then the readout under the pointer. Picture: axe-a.png.
    verts_avant = verts_a_droite(ecran.image(*ecran.geometrie(mesure))[1])
    x, y, largeur, hauteur = ecran.geometrie(mesure)
    avant = set(ecran.visibles())
    ecran.xdotool("mousemove", str(x + largeur // 2), str(y + hauteur // 2), "click", "3")
    attends("the chart's context menu", lambda: vivant() or ecran.nouvelle(avant), limite=10)
    ecran.xdotool("key", "--delay", "60", "Down", "Down", "Return")
    ecran.xdotool("mousemove", str(x + largeur // 3), str(y + hauteur // 2))
    photo_a = os.path.join(artefacts, "axe-a.png")

    def prise_a():
        vivant()
        return verts_a_droite(ecran.photo(mesure, photo_a)) >= verts_avant + 40

    attends("A's own scale in axe-a.png", prise_a)
    print(f"picture with A on its own axis and the readout: {photo_a}")

    titre1, rangs1, texte1 = rangs_csv(serie1)
    memo_rangs = rangs_memo(memo)
    if titre1 is None or "millisecondes" not in titre1 or "secondes dans min" not in titre1:
        raise Echec(f"serie1.csv: title line without the channel names: {titre1!r}")
    if len(rangs1) != len(memo_rangs):
        raise Echec(f"serie1.csv has {len(rangs1)} rows, memo.txt {len(memo_rangs)} lines")
    if len(rangs1) < POINTS_VOULUS:
        raise Echec(f"only {len(rangs1)} points recorded")
    for i, (r, m) in enumerate(zip(rangs1, memo_rangs)):
        # memo.txt holds the time with 3 decimals and the values with 5.
        ok = (len(r) == 3 and len(m) == 3 and abs(r[0] - m[0]) <= 0.0005 + 1e-9 and
              all(abs(a - b) <= 0.000005 + 1e-9 * abs(a) for a, b in zip(r[1:], m[1:])))
        if not ok:
            raise Echec(f"row {i + 1}: serie1.csv has {r}, memo.txt {m}")
    if any(b[0] <= a[0] for a, b in zip(rangs1, rangs1[1:])):
        raise Echec("serie1.csv: times not increasing")

    # 5. The file opened again: main window "Fichiers" / "Ouvrir", then saved from that window.
    avant = set(ecran.visibles())
    ecran.menu(principale, ["Down", "Return"], "Ouvrir")
    chooser(ecran, avant, serie1, "\"Ouvrir\"")

    def fenetre_import():
        vivant()
        for f in ecran.visibles():
            if f not in avant and f != mesure and ecran.nom(f) == "Frepere":
                return f
        return None

    importee = attends("the window of the opened file", fenetre_import)
    ecran.xdotool("windowmove", "--sync", str(importee), "800", "560", verifie=False)
    attends("the opened file's window to move aside",
            lambda: ecran.geometrie(importee)[:2] == (800, 560), limite=10)
    serie2 = os.path.join(travail, "serie2.csv")
    avant = set(ecran.visibles())
    ecran.menu(importee, ["Down", "Return"], "Sauver CSV (.,) of the opened file")
    chooser(ecran, avant, serie2, "\"Sauver CSV (.,)\" of the opened file")
    attends("serie2.csv", lambda: vivant() or os.path.exists(serie2))
    _titre2, _rangs2, texte2 = rangs_csv(serie2)
    if texte2 != texte1:
        for i, (a, b) in enumerate(zip(texte1, texte2)):
            if a != b:
                raise Echec(f"row {i + 1}: saved {a!r}, opened and saved again {b!r}")
        raise Echec(f"saved {len(texte1)} rows, opened and saved again {len(texte2)}")
    ecran.xdotool("mousemove", "0", "1023")
    ecran.photo(importee, os.path.join(artefacts, "import.png"))
    print(f"{len(rangs1)} points: memo.txt, the saved file and the opened file agree")

    # 6. "Fichiers" / "Quitter" ends the program.
    ecran.menu(principale, ["Down", "Down", "Return"], "Quitter")
    attends("tavrilog to end after \"Quitter\"", lambda: programme.poll() is not None)
    if programme.returncode != 0:
        raise Echec(f"tavrilog ended with status {programme.returncode} after \"Quitter\"")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tavrilog", required=True)
    parser.add_argument("--pilote", required=True, help="pcprobe.so")
    parser.add_argument("--artefacts", required=True, help="folder for the pictures and logs")
    a = parser.parse_args()

    manquants = [o for o in ("Xvfb", "xdotool") if shutil.which(o) is None]
    if manquants:
        print(f"SKIPPED: missing {', '.join(manquants)} (scripts/setup.sh installs them)")
        return SKIP

    signal.signal(signal.SIGTERM, _sur_signal)
    signal.signal(signal.SIGINT, _sur_signal)
    os.makedirs(a.artefacts, exist_ok=True)
    for vieux in ("mesure.png", "axe-a.png", "import.png", "echec.png", "tavrilog.log",
                  "xvfb.log"):
        try:
            os.remove(os.path.join(a.artefacts, vieux))
        except FileNotFoundError:
            pass
    dossier = tempfile.mkdtemp(prefix="tavrilog-e2e-")
    ecran = None
    try:
        ecran = Ecran(dossier)
        parcours(ecran, os.path.abspath(a.tavrilog), os.path.abspath(a.pilote),
                 os.path.abspath(a.artefacts), dossier)
        print(f"passed in {time.monotonic() - _debut:.1f} s")
        return 0
    except (Echec, subprocess.TimeoutExpired, OSError) as e:
        print(f"FAILED: {e}", file=sys.stderr)
        try:
            if ecran is not None:
                ecran.photo_ecran(os.path.join(a.artefacts, "echec.png"))
                print(f"screen at the failure: {os.path.join(a.artefacts, 'echec.png')}",
                      file=sys.stderr)
        except Exception:
            pass
        for journal in ("tavrilog.log", "xvfb.log"):
            chemin = os.path.join(dossier, journal)
            if os.path.exists(chemin):
                shutil.copy(chemin, a.artefacts)
                with open(chemin, "rb") as f:
                    fin = f.read()[-3000:].decode("utf-8", "replace").strip()
                if fin:
                    print(f"--- end of {journal}:\n{fin}", file=sys.stderr)
        return 1
    finally:
        arrete_tout()
        shutil.rmtree(dossier, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
