#!/usr/bin/env bash
# Holds the Debian packages to Debian's standards, without installing them:
#   normes.sh FOLDER_OF_DEBS
# - lintian at pedantic level, info tags shown (and the overridden ones, as O:): any error (E:)
#   or warning (W:) fails;
# - every object compiled with the stack protector and _FORTIFY_SOURCE, after the compile
#   commands of the build folder (package.sh packs into its build folder);
# - hardening-check on every ELF file the packages hold: read-only relocations, immediate
#   binding and the stack protector must say yes, PIE yes (or not applicable: a library), fortify
#   yes or not applicable with the reason (below). Control-flow protection is not checked
#   (--nocfprotection): Debian 12's dpkg-buildflags does not ask for it.
# Exit status: 0 passed, 1 failed, 2 usage or missing tools (scripts/setup.sh installs them).
set -uo pipefail
debs="${1:?usage: normes.sh FOLDER_OF_DEBS}"

for outil in lintian hardening-check dpkg-deb readelf; do
  if ! command -v "$outil" >/dev/null; then
    echo "$outil is missing: scripts/setup.sh installs it (lintian, devscripts, binutils)" >&2
    exit 2
  fi
done
paquets=("$debs"/*.deb)
if [ ! -e "${paquets[0]}" ]; then
  echo "No .deb in $debs (scripts/package.sh makes them)" >&2
  exit 2
fi

echecs=0
echec() { echo "FAILED: $*"; echecs=$((echecs + 1)); }

echo "--- lintian --pedantic -I --show-overrides"
rapport="$(lintian --pedantic -I --show-overrides --tag-display-limit 0 "${paquets[@]}" 2>&1)"
echo "$rapport"
graves="$(grep -E '^[EW]: ' <<<"$rapport")"
[ -z "$graves" ] || echec "lintian: $(wc -l <<<"$graves") errors or warnings"

# Every object of the packed files was compiled with the stack protector and _FORTIFY_SOURCE: the
# build folder's compile commands (CMAKE_EXPORT_COMPILE_COMMANDS) say so. This is what shows that
# a file hardening-check finds no fortified call in was built with fortify all the same.
drapeaux=0
if [ -f "$debs/compile_commands.json" ]; then
  python3 - "$debs/compile_commands.json" <<'PY' && drapeaux=1
import json, sys
commandes = json.load(open(sys.argv[1]))
sans = [c["file"] for c in commandes
        if "-D_FORTIFY_SOURCE=" not in c["command"]
        or "-fstack-protector-strong" not in c["command"]]
for f in sans:
    print(f"FAILED: compiled without -D_FORTIFY_SOURCE or -fstack-protector-strong: {f}")
print(f"{len(commandes) - len(sans)} of {len(commandes)} objects compiled with "
      "-D_FORTIFY_SOURCE and -fstack-protector-strong")
sys.exit(1 if sans or not commandes else 0)
PY
  [ "$drapeaux" = 1 ] || echec "compile flags"
else
  echo "No compile_commands.json in $debs: the build's flags cannot be checked"
fi

echo "--- hardening-check --nocfprotection"
dossier="$(mktemp -d)"
trap 'rm -rf "$dossier"' EXIT
for deb in "${paquets[@]}"; do
  cible="$dossier/$(basename "$deb" .deb)"
  dpkg-deb -x "$deb" "$cible"
  while IFS= read -r -d '' f; do
    # ELF files only (the magic number), as the packages hold them.
    [ "$(head -c 4 "$f" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
    nom="${f#"$cible"}"
    sortie="$(hardening-check --nocfprotection "$f" 2>&1)"
    echo "$(basename "$deb"): ${sortie/#$f/$nom}"
    for ligne in "Read-only relocations" "Immediate binding"; do
      grep -q "^ $ligne: yes" <<<"$sortie" || echec "$nom: $ligne is not yes"
    done
    # PIE concerns executables; a library is position-independent by being one (-fPIC).
    grep -Eq '^ Position Independent Executable: (yes|no, regular shared library \(ignored\))' \
      <<<"$sortie" || echec "$nom: not a position-independent executable"
    # -fstack-protector-strong guards the functions that keep a local array or take a local's
    # address; every packed file has some, so it must say yes.
    grep -q '^ Stack protected: yes' <<<"$sortie" || echec "$nom: no stack protector"
    # Fortify: GCC calls the checked variants of libc functions (__memcpy_chk...) only where it
    # knows the destination's size and cannot prove the call safe. A file whose every such call
    # is proven safe, or writes where the size is unknown (the storage of std::string and
    # std::vector), has no checked call for hardening-check to find: "only unprotected functions
    # found". That answer passes as not applicable when the compile commands above show that
    # every object was built with _FORTIFY_SOURCE; "unknown, no protectable libc functions used"
    # passes too.
    if grep -Eq '^ Fortify Source functions: (yes|unknown, no protectable libc functions used)' \
      <<<"$sortie"; then
      :
    elif [ "$drapeaux" = 1 ] &&
      grep -q '^ Fortify Source functions: no, only unprotected functions found' <<<"$sortie"; then
      echo "  fortify: not applicable, built with -D_FORTIFY_SOURCE=2 but no call left to check:" \
        "$(hardening-check --nocfprotection --verbose "$f" | sed -n 's/^\tunprotected: //p' |
          sort | tr '\n' ' ')"
    else
      echec "$nom: fortify is neither yes nor not applicable"
    fi
  done < <(find "$cible" -type f -print0)
done

if [ "$echecs" -gt 0 ]; then
  echo "standards: $echecs failed"
  exit 1
fi
echo "standards: lintian and hardening-check passed"
