#!/usr/bin/env python3
"""Holds the parts of the program to ARCHITECTURE.md's table of folders:
    liens.py SOURCE_ROOT

For every folder of the table that holds sources (a floor number, or "—" for the drivers), it reads
each `#include "…"` of its C and C++ files (and of the files of other folders that its CMake lists
compile) and the link lists of its CMakeLists.txt files, and fails on:
  - an include of a part's header whose target the folder does not link (nor names as an include
    folder, as the drivers do for the few sources of the program they compile in);
  - a link to a part of the program, or to fast_float, that no file of the folder includes;
  - an include of a part on the same floor or a higher one (the arrows point down);
  - a part without Qt that links a part with Qt, or a driver folder ("—") that links a library
    of the program;
  - a top-level folder with a CMakeLists.txt that the table does not list, or a target named by
    the table that its folder does not define.
The floors, the targets and the Qt column are read from the table, so a new part is a new row.
Tests, benchmarks and fuzz targets (rows without a source folder of their own) are not held to it.
"""
import os
import re
import sys

racine = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
fautes = []


def faute(texte):
    fautes.append(texte)


# --- The table of ARCHITECTURE.md -------------------------------------------------------------
parties = {}  # folder -> {"etage": int or None, "qt": bool, "cibles": [names]}
with open(os.path.join(racine, "ARCHITECTURE.md"), encoding="utf-8") as f:
    for ligne in f:
        cellules = [c.strip() for c in ligne.strip().strip("|").split("|")]
        if len(cellules) < 5 or not ligne.lstrip().startswith("|"):
            continue
        etage, dossiers, cibles, qt = cellules[0], cellules[1], cellules[2], cellules[3]
        noms = re.findall(r"`([^`]+)/`", dossiers)
        if len(noms) != 1 or not (etage.isdigit() or etage in ("—", "-")):
            continue  # the header, its rule, and the rows of several folders (tests, docs)
        if not os.path.isdir(os.path.join(racine, noms[0])):
            faute(f"ARCHITECTURE.md lists `{noms[0]}/`, which is not in the tree")
            continue
        parties[noms[0]] = {
            "etage": int(etage) if etage.isdigit() else None,
            "qt": qt.lower().startswith("yes"),
            "cibles": [c for c in re.findall(r"`([^`]+)`", cibles) if "." not in c],
        }
if not parties:
    sys.exit("ARCHITECTURE.md: no table of folders found")

# Every top-level folder that the build adds is a row of the table (or of its other rows).
with open(os.path.join(racine, "ARCHITECTURE.md"), encoding="utf-8") as f:
    carte = f.read()
for nom in sorted(os.listdir(racine)):
    if os.path.isfile(os.path.join(racine, nom, "CMakeLists.txt")) and f"`{nom}/`" not in carte:
        faute(f"`{nom}/` has a CMakeLists.txt but no row in ARCHITECTURE.md")


# --- CMake ------------------------------------------------------------------------------------
def commandes(texte):
    """The commands of a CMake text as (name, [arguments]), comments removed."""
    texte = re.sub(r"#\[(=*)\[.*?\]\1\]", " ", texte, flags=re.S)
    texte = re.sub(r"(?m)#.*$", " ", texte)
    for m in re.finditer(r"\b(\w+)\s*\(((?:[^()]|\([^()]*\))*)\)", texte):
        yield m.group(1).lower(), re.findall(r'"[^"]*"|[^\s"]+', m.group(2))


def fichiers_cmake(dossier):
    for base, sous, noms in os.walk(os.path.join(racine, dossier)):
        sous.sort()
        for nom in sorted(noms):
            if nom == "CMakeLists.txt" or nom.endswith(".cmake"):
                yield os.path.join(base, nom)


cible_dossier = {}  # target -> folder of the table that defines it
cmake = {}  # folder -> list of commands
for dossier in parties:
    cmake[dossier] = []
    for chemin in fichiers_cmake(dossier):
        with open(chemin, encoding="utf-8") as f:
            cmake[dossier].extend(commandes(f.read()))
    for nom, args in cmake[dossier]:
        if nom in ("add_library", "add_executable") and args and "$" not in args[0]:
            cible_dossier[args[0]] = dossier
for dossier, partie in parties.items():
    for cible in partie["cibles"]:
        if cible_dossier.get(cible) != dossier:
            faute(f"ARCHITECTURE.md names `{cible}` for `{dossier}/`, whose CMakeLists.txt does not define it")

# Libraries from outside whose headers a folder must include when it links them.
externes = {"FastFloat::fast_float": re.compile(r"^fast_float/")}

liens = {}  # folder -> set of the program's targets and outside libraries it links
inclus = {}  # folder -> set of folders it names as include folders
compiles = {}  # folder -> source files of other folders that it compiles
for dossier in parties:
    liens[dossier], inclus[dossier], compiles[dossier] = set(), set(), set()
    for nom, args in cmake[dossier]:
        if nom == "target_link_libraries":
            for a in args[1:]:
                if a in cible_dossier and cible_dossier[a] != dossier or a in externes:
                    liens[dossier].add(a)
        for a in args:
            m = re.match(r"\$\{PROJECT_SOURCE_DIR\}/([\w/.-]+)", a.strip('"'))
            if not m:
                continue
            chemin = m.group(1)
            if nom == "target_include_directories":
                inclus[dossier].add(chemin.rstrip("/"))
            elif re.search(r"\.(c|cpp)$", chemin) and not chemin.startswith(dossier + "/"):
                compiles[dossier].add(chemin)

# --- Includes ---------------------------------------------------------------------------------
SOURCES = (".h", ".c", ".cpp")


def sources(dossier):
    for base, sous, noms in os.walk(os.path.join(racine, dossier)):
        sous.sort()
        for nom in sorted(noms):
            if nom.endswith(SOURCES):
                yield os.path.relpath(os.path.join(base, nom), racine)


entete_dossier = {}  # header file name -> folder of the table
for dossier in parties:
    for chemin in sources(dossier):
        if chemin.endswith(".h"):
            nom = os.path.basename(chemin)
            if nom in entete_dossier and entete_dossier[nom] != dossier:
                faute(f"`{nom}` is in both `{entete_dossier[nom]}/` and `{dossier}/`: an include cannot tell them apart")
            entete_dossier[nom] = dossier

cible_de = {}  # folder -> the targets of the program that it defines
for cible, dossier in cible_dossier.items():
    cible_de.setdefault(dossier, set()).add(cible)


def lit_includes(chemin):
    with open(os.path.join(racine, chemin), encoding="utf-8", errors="replace") as f:
        for numero, ligne in enumerate(f, 1):
            m = re.match(r'\s*#\s*include\s*(["<])([^">]+)[">]', ligne)
            if m:
                yield numero, m.group(1) == '"', m.group(2)


for dossier, partie in parties.items():
    utilises = set()
    for chemin in list(sources(dossier)) + sorted(compiles[dossier]):
        ici = os.path.dirname(chemin)
        for numero, local, nom in lit_includes(chemin):
            for externe, motif in externes.items():
                if motif.search(nom):
                    utilises.add(externe)
                    if externe not in liens[dossier]:
                        faute(f"{chemin}:{numero}: includes <{nom}>, but `{dossier}/` does not link {externe}")
            if not local or os.path.exists(os.path.join(racine, ici, nom)):
                continue
            autre = entete_dossier.get(os.path.basename(nom))
            if autre is None or autre == dossier:
                continue
            cibles = cible_de.get(autre, set())
            lie = cibles & liens[dossier]
            utilises |= lie
            if not lie and autre not in inclus[dossier]:
                faute(f"{chemin}:{numero}: includes \"{nom}\" of `{autre}/`, but `{dossier}/` links none of {sorted(cibles)}")
            haut, bas = partie["etage"], parties[autre]["etage"]
            if haut is not None and bas is not None and bas >= haut:
                faute(f"{chemin}:{numero}: `{dossier}/` (floor {haut}) includes `{autre}/` (floor {bas}): arrows point down")
            if haut is not None and bas is None:
                faute(f"{chemin}:{numero}: `{dossier}/` includes `{autre}/`, a driver: the program reaches drivers through pilote.h only")
    for lien in sorted(liens[dossier] - utilises):
        ou = cible_dossier.get(lien)
        faute(f"`{dossier}/` links {lien}" + (f" (`{ou}/`)" if ou else "") + " but includes none of its headers")
    for lien in sorted(liens[dossier]):
        ou = cible_dossier.get(lien)
        if ou is None:
            continue
        if partie["etage"] is None:
            faute(f"`{dossier}/` is a driver folder but links {lien}, a library of the program")
        elif not partie["qt"] and parties[ou]["qt"]:
            faute(f"`{dossier}/` has no Qt but links {lien} (`{ou}/`), which has")

for texte in fautes:
    print(texte)
print(f"{len(parties)} parts read from ARCHITECTURE.md; {len(fautes)} faults")
sys.exit(1 if fautes else 0)
