#!/usr/bin/env bash
# The type of Tavrilog's tables, by content: with the given MIME definition in a private shared
# MIME database (or the system's, when no definition is given: the installed package's), `gio
# info` calls a table that Tavrilog wrote text/x-tavrilog-tab, and any other ".tab" file (another
# program's table, a Tavrilog table saved without titles, a title line without the tab) something
# else. Its table comes from `tavrilog-cli import --tab`, as "Sauver (.TAB)" writes it.
#   mime.sh TAVRILOG_CLI [tavrilog.xml]
# Exit status: 0 passed, 1 failed, 77 skipped (gio or update-mime-database missing).
set -uo pipefail
cli="$1" definition="${2:-}"

for outil in gio update-mime-database; do
  if ! command -v "$outil" >/dev/null; then
    echo "SKIPPED: $outil is missing (scripts/setup.sh installs libglib2.0-bin and shared-mime-info)"
    exit 77
  fi
done

dossier="$(mktemp -d)"
trap 'rm -rf "$dossier"' EXIT
mkdir -p "$dossier/vide"
export XDG_DATA_HOME="$dossier/vide"
if [ -n "$definition" ]; then
  mkdir -p "$dossier/share/mime/packages"
  cp "$definition" "$dossier/share/mime/packages/"
  update-mime-database "$dossier/share/mime" >/dev/null 2>&1 || {
    echo "FAILED: update-mime-database rejects $definition"
    exit 1
  }
  export XDG_DATA_DIRS="$dossier/share:/usr/share"
  base="$dossier/share/mime"
else
  export XDG_DATA_DIRS=/usr/share
  base=/usr/share/mime
fi

echecs=0
echec() { echo "FAILED: $*"; echecs=$((echecs + 1)); }

# The definition is known by content only: no glob claims ".tab".
grep -q 'x-tavrilog-tab' "$base/magic" || echec "the database has no magic for text/x-tavrilog-tab"
grep -q 'x-tavrilog-tab' "$base/globs2" && echec "the database still knows text/x-tavrilog-tab by name"

printf 'temps;tension\r\n0;1,5\r\n0,5;2,25\r\n' >"$dossier/mesures.csv"
"$cli" import "$dossier/mesures.csv" --tab "$dossier/tavrilog.tab" >/dev/null ||
  echec "tavrilog-cli import --tab"
titre="$(printf 'pilote %0200d' 0)"
printf '%s||t(s) \tP\tA\tFenetre\r\n0\t1\t2\r\n' "$titre" >"$dossier/titrelong.tab"
printf 'ID\tName\tCount\n1\tapple\t3\n' >"$dossier/autre.tab"
printf '0\t1,5\r\n0,5\t2,25\r\n\r\n' >"$dossier/sanstitres.tab"
printf 'pilote||t(s) ,P,A\r\n0,1,2\r\n' >"$dossier/virgules.tab"
printf '%0300d||t(s) \tP\r\n' 0 >"$dossier/troploin.tab"

cas=(
  "tavrilog.tab text/x-tavrilog-tab"
  "titrelong.tab text/x-tavrilog-tab"
  "autre.tab other"
  "sanstitres.tab other"
  "virgules.tab other"
  "troploin.tab other"
)
for c in "${cas[@]}"; do
  read -r fichier attendu <<<"$c"
  type="$(gio info -a standard::content-type "$dossier/$fichier" |
    sed -n 's/^ *standard::content-type: *//p')"
  if [ "$attendu" = other ]; then
    [ -n "$type" ] && [ "$type" != text/x-tavrilog-tab ] || echec "$fichier: '$type'"
  else
    [ "$type" = "$attendu" ] || echec "$fichier: '$type', expected $attendu"
  fi
  echo "$fichier: $type"
done

if [ "$echecs" -gt 0 ]; then
  echo "$echecs failed"
  exit 1
fi
echo "Tavrilog tables are known by their title line"
