# Reference figure for the import benchmark: pandas.read_csv on the files bench_repere wrote.
# Run with /usr/bin/python3 bench/measure/pandas_lecture.py <folder> [file name]
# With a file name: one read of that file, printed as "<milliseconds> <peak growth in MB>" (the
# growth of the process's peak resident size over the read), for the benchmark that runs it. The
# time is the process's CPU time (the C reader is single-threaded), as the benchmarks beside it
# are compared by theirs on a machine shared with other work.
import os, resource, sys, time
import pandas

# "--export IN OUT": the peer of tavrilog-cli import IN --csv OUT, read_csv then to_csv, for the
# benchmark that measures this process from outside (CPU time and peak resident size); "--export"
# alone only imports pandas, the part of those figures that is the interpreter's own.
if len(sys.argv) > 1 and sys.argv[1] == "--export":
    if len(sys.argv) > 3:
        table = pandas.read_csv(sys.argv[2], header=None, engine="c")
        table.to_csv(sys.argv[3], header=False, index=False)
    sys.exit(0)

dossier = sys.argv[1]
formes = {
    "virgule.csv": {"sep": ","},
    "pointvirgule.csv": {"sep": ";", "decimal": ","},
    "blancs.txt": {"sep": r"\s+"},
    "dates.csv": {"sep": ",", "parse_dates": [0]},
}


def lit(nom):
    avant = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    debut = time.process_time()
    pandas.read_csv(f"{dossier}/{nom}", header=None, engine="c", **formes[nom])
    duree = time.process_time() - debut
    croissance = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss - avant
    return duree, croissance / 1024


if len(sys.argv) > 2:
    duree, croissance = lit(sys.argv[2])
    print(f"{duree * 1000:.3f} {croissance:.1f}")
    sys.exit(0)

for nom in formes:
    if not os.path.exists(f"{dossier}/{nom}"):
        continue
    meilleur = min(lit(nom)[0] for _ in range(3))
    print(f"{nom}: {meilleur * 1000:.0f} ms")
