#!/usr/bin/env python3
"""The include check sees what it is for: liens.py run on small trees, each with one fault (an
arrow up, an include of a part not linked, a link never used, a part without a row, a core part
linking a Qt one), fails naming it; the same tree without the fault passes.
    voit.py LIENS_PY
"""
import os
import subprocess
import sys
import tempfile

liens = sys.argv[1]

CARTE = """# Map
| floor | folder | target | Qt? | holds |
|---|---|---|---|---|
| 2 | `haut/` | `tavri_haut` | {qt_haut} | |
| 1 | `milieu/` | `tavri_milieu` | no | |
| 0 | `bas/` | `tavri_bas` | no | |
"""


def arbre(dossier, carte=CARTE, qt_haut="yes", liens_haut="tavri_milieu", include_haut="milieu.h",
          include_bas="", liens_bas="", sans_ligne=False):
    fichiers = {
        "ARCHITECTURE.md": carte.format(qt_haut=qt_haut),
        "haut/CMakeLists.txt": f"add_library(tavri_haut STATIC haut.cpp)\n"
                               f"target_link_libraries(tavri_haut PUBLIC {liens_haut})\n",
        "haut/haut.cpp": f'#include "{include_haut}"\n',
        "milieu/CMakeLists.txt": "add_library(tavri_milieu STATIC milieu.cpp milieu.h)\n"
                                 "target_link_libraries(tavri_milieu PUBLIC tavri_bas)\n",
        "milieu/milieu.h": '#include "bas.h"\n',
        "milieu/milieu.cpp": '#include "milieu.h"\n',
        "bas/CMakeLists.txt": "add_library(tavri_bas STATIC bas.cpp bas.h)\n" +
                              (f"target_link_libraries(tavri_bas PUBLIC {liens_bas})\n" if liens_bas else ""),
        "bas/bas.h": f'#include "{include_bas}"\n' if include_bas else "#pragma once\n",
        "bas/bas.cpp": '#include "bas.h"\n',
    }
    if sans_ligne:
        fichiers["autre/CMakeLists.txt"] = "add_library(tavri_autre STATIC a.cpp)\n"
        fichiers["autre/a.cpp"] = "\n"
    for chemin, texte in fichiers.items():
        complet = os.path.join(dossier, chemin)
        os.makedirs(os.path.dirname(complet), exist_ok=True)
        with open(complet, "w", encoding="utf-8") as f:
            f.write(texte)


cas = [
    ("sound", {}, None),
    ("arrow up", {"include_bas": "milieu.h", "liens_bas": "tavri_milieu"}, "arrows point down"),
    ("include not linked", {"include_haut": "bas.h"}, "links none of ['tavri_bas']"),
    ("link never used", {"liens_haut": "tavri_milieu tavri_bas"}, "links tavri_bas (`bas/`) but includes none"),
    ("folder without a row", {"sans_ligne": True}, "`autre/` has a CMakeLists.txt but no row"),
    ("core on Qt", {"qt_haut": "no", "carte": CARTE.replace("| 1 | `milieu/` | `tavri_milieu` | no |",
                                                             "| 1 | `milieu/` | `tavri_milieu` | yes |")},
     "has no Qt but links tavri_milieu"),
]
echecs = 0
for nom, reglages, attendu in cas:
    with tempfile.TemporaryDirectory() as dossier:
        arbre(dossier, **reglages)
        r = subprocess.run([sys.executable, liens, dossier], capture_output=True, text=True)
        bon = r.returncode == 0 if attendu is None else (r.returncode == 1 and attendu in r.stdout)
        if not bon:
            echecs += 1
            print(f"FAILED: {nom}: exit {r.returncode}, expected {attendu or 'a pass'}\n{r.stdout}{r.stderr}")
print(f"{len(cas) - echecs} passed, {echecs} failed")
sys.exit(1 if echecs else 0)
