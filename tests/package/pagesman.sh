#!/usr/bin/env bash
# Holds the man page of tavrilog-cli to what the program's --help says:
#   pagesman.sh TAVRILOG_CLI MAN_PAGE
# Every command that `tavrilog-cli --help` lists has an entry (.TP) in the page's DESCRIPTION or
# COMMANDS section and every such entry is a command of --help; every option that `tavrilog-cli COMMAND --help` shows
# is in the page, and every option of the page's OPTIONS section is in some --help.
set -uo pipefail
cli="$1" page="$2"

echecs=0
echec() { echo "FAILED: $*"; echecs=$((echecs + 1)); }

aide="$("$cli" --help)" || { echo "FAILED: $cli --help"; exit 1; }
# The commands: the indented words under "Commands:", up to the next empty line.
commandes="$(sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p' <<<"$aide" | sort -u)"
[ -n "$commandes" ] || { echo "FAILED: no command found in --help:"; echo "$aide"; exit 1; }

# The page as plain text for options ("\-" is a minus sign in roff), and the words that head the
# entries (.TP then .B word) of the sections named.
texte="$(sed 's/\\-/-/g' "$page")"
entrees() {
  awk -v sections=" $* " '
    /^\.SH / { dans = index(sections, " " $2 " ") > 0 }
    dans && prec == ".TP" { print $2 }
    { prec = $0 }' <<<"$texte" | sed 's/^"//; s/"$//; s/,$//'
}
commandesman="$(entrees DESCRIPTION COMMANDS | sort -u)"
optionsman="$(entrees OPTIONS | grep '^-' | sort -u)"

while read -r c; do
  grep -qx -- "$c" <<<"$commandesman" || echec "command '$c' of --help has no entry in the page"
done <<<"$commandes"
while read -r c; do
  [ -z "$c" ] || grep -qx -- "$c" <<<"$commandes" ||
    echec "the page documents a command '$c' that --help does not list"
done <<<"$commandesman"

# The options of every command's --help (and of the general one).
optionsaide="$(
  {
    echo "$aide"
    for c in $commandes; do
      "$cli" "$c" --help || echo "FAILED: $cli $c --help" >&2
    done
  } | grep -o -- '--[a-z][a-z-]*' | sort -u
)"
[ -n "$optionsaide" ] || echec "no option found in the commands' --help"
while read -r o; do
  [ -z "$o" ] || grep -q -- "$o\\b" <<<"$texte" || echec "option $o of --help is not in the page"
done <<<"$optionsaide"
while read -r o; do
  case "$o" in --help | -h | --version | --) continue ;; esac
  [ -z "$o" ] || grep -qx -- "$o" <<<"$optionsaide" ||
    echec "the page documents an option $o that no --help shows"
done <<<"$optionsman"
# "--" ends the options in every command; the page says so.
grep -qx -- '--' <<<"$optionsman" || echec "the page does not document '--'"

if [ "$echecs" -gt 0 ]; then
  echo "$echecs failed"
  exit 1
fi
echo "tavrilog-cli.1 documents the $(wc -w <<<"$commandes") commands and $(wc -l <<<"$optionsaide") options of --help"
