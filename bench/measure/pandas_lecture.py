# Reference figure for the import benchmark: pandas.read_csv on the files bench_repere wrote.
# Run with /usr/bin/python3 bench/measure/pandas_lecture.py <folder>
import os, sys, time
import pandas

dossier = sys.argv[1]
formes = (
    ("virgule.csv", {"sep": ","}),
    ("pointvirgule.csv", {"sep": ";", "decimal": ","}),
    ("blancs.txt", {"sep": r"\s+"}),
    ("dates.csv", {"sep": ",", "parse_dates": [0]}),
)
for nom, options in formes:
    chemin = f"{dossier}/{nom}"
    if not os.path.exists(chemin):
        continue
    meilleur = min(
        (lambda d: (time.perf_counter() - d))(
            (lambda d: (pandas.read_csv(chemin, header=None, **options), d)[1])(time.perf_counter()))
        for _ in range(3))
    print(f"{nom}: {meilleur * 1000:.0f} ms")
