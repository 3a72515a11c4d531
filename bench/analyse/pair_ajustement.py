# The peer of the fit benchmark: the same fit with scipy or numpy, on the data bench_analyse
# wrote. Run as /usr/bin/python3 pair_ajustement.py <folder> dampedsine|linear
# Prints "<CPU milliseconds of the fit call> <rss with 17 digits> <parameters...>". Only the fit
# call is timed, by the process's CPU time (all of its threads), as bench_analyse times its own.
import sys, time
import numpy as np

dossier, cas = sys.argv[1], sys.argv[2]
x = np.fromfile(f"{dossier}/{cas}.x", dtype="<f8")
y = np.fromfile(f"{dossier}/{cas}.y", dtype="<f8")

if cas == "dampedsine":
    from scipy.optimize import curve_fit

    p0 = np.fromfile(f"{dossier}/{cas}.p0", dtype="<f8")

    def f(x, a, tau, w, phi, c):
        return a * np.exp(-x / tau) * np.sin(w * x + phi) + c

    def jac(x, a, tau, w, phi, c):
        e = np.exp(-x / tau)
        s, co = np.sin(w * x + phi), np.cos(w * x + phi)
        return np.column_stack([e * s, a * e * s * x / tau**2, a * e * co * x, a * e * co,
                                np.ones_like(x)])

    debut = time.process_time()
    p, _ = curve_fit(f, x, y, p0=p0, jac=jac, method="lm", xtol=1e-10, ftol=1e-10, gtol=1e-10)
    duree = time.process_time() - debut
    r = f(x, *p) - y
else:
    debut = time.process_time()
    p = np.polyfit(x, y, 1)
    duree = time.process_time() - debut
    r = p[0] * x + p[1] - y

print(f"{duree * 1000:.3f} {float(r @ r):.17g} " + " ".join(f"{v:.17g}" for v in p))
