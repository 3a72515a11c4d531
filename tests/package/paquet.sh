#!/usr/bin/env bash
# Tries the Debian packages on this system, as root: installs them with dpkg -i, runs the
# installed programs (paquet.py under Xvfb, tavrilog-cli on the installed driver), removes them
# and checks that nothing of them is left. The packages are removed on every way out, a failure
# included.
#   tests/package/paquet.sh FOLDER_OF_DEBS [ARTEFACTS]
set -uo pipefail
ici="$(cd "$(dirname "$0")" && pwd -P)"
debs="$1"
artefacts="${2:-$debs}"

if [ "$(id -u)" -ne 0 ]; then
  echo "paquet.sh installs into the system: run it as root" >&2
  exit 2
fi
principal="$(ls "$debs"/tavrilog_*.deb 2>/dev/null | head -n 1)"
if [ -z "$principal" ]; then
  echo "No tavrilog_*.deb in $debs (scripts/package.sh makes them)" >&2
  exit 2
fi
paquets=(tavrilog)
fichiers=("$principal")
for deb in "$debs"/tavrilog-*_*.deb; do
  [ -e "$deb" ] || continue
  paquets+=("$(dpkg-deb -f "$deb" Package)")
  fichiers+=("$deb")
done
for paquet in "${paquets[@]}"; do
  if dpkg-query -W -f='${Status}' "$paquet" 2>/dev/null | grep -q "ok installed"; then
    echo "$paquet is already installed here: this test would remove it" >&2
    exit 2
  fi
done

liste="$(mktemp)"
# One dpkg call for all of them: it removes the instruments package before the program it needs.
retire() {
  local paquet presents=()
  for paquet in "${paquets[@]}"; do
    if dpkg-query -W "$paquet" >/dev/null 2>&1; then presents+=("$paquet"); fi
  done
  if [ ${#presents[@]} -gt 0 ]; then
    dpkg --purge "${presents[@]}" >/dev/null 2>&1 || echo "could not remove ${presents[*]}" >&2
  fi
  rm -f "$liste"
}
trap retire EXIT
trap 'exit 130' INT TERM

echecs=0
echec() { echo "FAILED: $*"; echecs=$((echecs + 1)); }

for deb in "${fichiers[@]}"; do
  echo "$(basename "$deb"): Depends: $(dpkg-deb -f "$deb" Depends)"
  recommande="$(dpkg-deb -f "$deb" Recommends)"
  [ -z "$recommande" ] || echo "$(basename "$deb"): Recommends: $recommande"
done
if ! dpkg -i "${fichiers[@]}"; then
  echo "FAILED: dpkg -i"
  exit 1
fi
for paquet in "${paquets[@]}"; do dpkg -L "$paquet"; done | sort -u >"$liste"
echo "Installed files:"
while read -r f; do [ -d "$f" ] || echo "  $f"; done <"$liste"

# The command-line companion on the installed sample driver.
pilote="$(grep '/tavrilog/drivers/pcprobe\.so$' "$liste")"
if [ -z "$pilote" ]; then
  echec "pcprobe.so is not in the package"
else
  sortie="$(cd / && tavrilog-cli driver "$pilote" 2>&1)" || echec "tavrilog-cli driver $pilote: $sortie"
  grep -q 'millisecondes' <<<"$sortie" || echec "tavrilog-cli driver: no channel named: $sortie"
  echo "tavrilog-cli driver $pilote: $(head -n 1 <<<"$sortie")"
fi
[ "$(command -v tavrilog)" = /usr/bin/tavrilog ] || echec "tavrilog is not /usr/bin/tavrilog"
for page in tavrilog tavrilog-ouvre tavrilog-cli; do
  man -w "$page" >/dev/null 2>&1 || [ -f "/usr/share/man/man1/$page.1.gz" ] ||
    echec "no man page for $page"
done

# The desktop knows Tavrilog's tables by their content, not by the name ".tab" (mime.sh asks
# `gio info` with the system's database, which the trigger of shared-mime-info rebuilt), and opens
# the three types with Tavrilog (the trigger of desktop-file-utils).
bash "$ici/mime.sh" "$(command -v tavrilog-cli)" ||
  echec "the installed MIME type of Tavrilog's tables (mime.sh)"
for type in text/csv text/tab-separated-values text/x-tavrilog-tab; do
  grep -q "^$type=.*org\.tavrilog\.Tavrilog\.desktop" /usr/share/applications/mimeinfo.cache ||
    echec "the desktop database does not open $type with Tavrilog"
done

# The programs in a real window.
python3 "$ici/paquet.py" --artefacts "$artefacts" || echec "the installed programs (paquet.py)"

# Removal: nothing of the packages left.
dpkg --purge "${paquets[@]}" >/dev/null || echec "dpkg --purge ${paquets[*]}"
restes=()
while read -r f; do
  if [ -e "$f" ] && [ ! -d "$f" ]; then restes+=("$f"); fi
done <"$liste"
for d in /usr/share/tavrilog /usr/lib/*/tavrilog /usr/lib/tavrilog /usr/include/tavrilog \
  /usr/share/doc/tavrilog; do
  [ -e "$d" ] && restes+=("$d")
done
[ ${#restes[@]} -eq 0 ] || echec "left after removal: ${restes[*]}"
grep -q 'tavrilog' /usr/share/mime/magic /usr/share/mime/types &&
  echec "the shared MIME database still knows Tavrilog's tables"
grep -q 'tavrilog' /usr/share/applications/mimeinfo.cache &&
  echec "the desktop database still names Tavrilog"
for paquet in "${paquets[@]}"; do
  if dpkg-query -W -f='${Status}' "$paquet" 2>/dev/null | grep -q "ok installed"; then
    echec "$paquet is still known to dpkg"
  fi
done

if [ "$echecs" -gt 0 ]; then
  echo "package test: $echecs failed"
  exit 1
fi
echo "package test passed"
