#!/usr/bin/env bash
# Installs what is missing, builds the program and the drivers (not the test suite), and starts Tavrilog with the sample driver pcprobe.so bound to
# the three measuring devices, so that live values show in the main window's title at once.
# Further arguments (.cfg and .lng files) are passed on to the program after the demo settings.
set -euo pipefail
cd "$(dirname "$0")/.."
racine="$(pwd -P)"
scripts/setup.sh
scripts/build.sh tavrilog tavri_pilotes

programme="$racine/build/bin/tavrilog"
pilote="$racine/build/bin/pcprobe.so"
for f in "$programme" "$pilote"; do
  if [ ! -e "$f" ]; then
    echo "Missing after the build: $f" >&2
    exit 1
  fi
done

# The run folder: the help pages are found as HTML/ and the measurement log memo.txt lands here.
# A tavrilog.cfg or tavrilog.lng that you put here is read after the demo settings and wins.
dossier="$racine/build/run"
mkdir -p "$dossier"
if [ ! -e "$dossier/HTML" ]; then ln -s "$racine/HTML" "$dossier/HTML"; fi

# The demo settings, rewritten at every run (they are not your own tavrilog.cfg). The driver is
# named by its absolute path: a bare file name would be searched by the system loader.
reglages="$dossier/pcprobe-demo.cfg"
printf '%s\r\n' \
  "pilotep=$pilote" "numvoiep=1" "chfonctionp=xp" \
  "pilotea=$pilote" "numvoiea=2" "chfonctiona=xa" \
  "pilotes=$pilote" "numvoies=0" "chfonctions=1970+xs" \
  > "$reglages"

cd "$dossier"
exec "$programme" "$reglages" "$@"
