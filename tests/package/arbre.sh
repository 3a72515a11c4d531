#!/usr/bin/env bash
# Installs the build folder into a temporary DESTDIR and checks the installed tree:
#   arbre.sh BUILD PREFIX LIBDIR VERSION GUI
# Exit status: 0 passed, 1 failed, 77 skipped (desktop-file-validate or appstreamcli missing).
set -euo pipefail
construction="$1" prefixe="$2" libdir="$3" version="$4" gui="$5"

if [ "$gui" = 1 ]; then
  for outil in desktop-file-validate appstreamcli; do
    if ! command -v "$outil" >/dev/null; then
      echo "SKIPPED: $outil is missing (scripts/setup.sh installs it)"
      exit 77
    fi
  done
fi

destdir="$(mktemp -d)"
trap 'rm -rf "$destdir"' EXIT
DESTDIR="$destdir" cmake --install "$construction" >"$destdir.log" 2>&1 || {
  cat "$destdir.log"; rm -f "$destdir.log"; exit 1; }
rm -f "$destdir.log"
racine="$destdir$prefixe"
pilotes="$racine/$libdir/tavrilog/drivers"

echecs=0
echec() { echo "FAILED: $*"; echecs=$((echecs + 1)); }

attendus=(
  bin/tavrilog-cli
  "$libdir/tavrilog/drivers/pcprobe.so"
  share/tavrilog/tavrilog_en.lng
  share/tavrilog/HTML/tavrilog_general.html
  share/tavrilog/HTML/tavrilog_drivers_pas.html
  share/tavrilog/HTML/tavrilog_repere.html
  share/tavrilog/HTML/tavrilog_saf.html
  share/tavrilog/HTML/tavrilog_sav.html
  share/tavrilog/HTML/tavrilog_sbin.html
  share/tavrilog/HTML/en/tavrilog_general.html
  share/tavrilog/HTML/en/tavrilog_drivers_pas.html
  share/tavrilog/HTML/en/tavrilog_repere.html
  share/tavrilog/HTML/en/tavrilog_saf.html
  share/tavrilog/HTML/en/tavrilog_sav.html
  share/tavrilog/HTML/en/tavrilog_sbin.html
  include/tavrilog/pilote.h
  "$libdir/pkgconfig/tavrilog.pc"
  share/man/man1/tavrilog-cli.1.gz
  share/doc/tavrilog/copyright
)
if [ "$gui" = 1 ]; then
  attendus+=(
    bin/tavrilog
    bin/tavrilog-ouvre
    share/applications/org.tavrilog.Tavrilog.desktop
    share/metainfo/org.tavrilog.Tavrilog.metainfo.xml
    share/icons/hicolor/scalable/apps/tavrilog.svg
    share/mime/packages/tavrilog.xml
    share/man/man1/tavrilog.1.gz
    share/man/man1/tavrilog-ouvre.1.gz
  )
fi
for f in "${attendus[@]}"; do
  [ -f "$racine/$f" ] || echec "not installed: $prefixe/$f"
done
for f in bin/tavrilog bin/tavrilog-ouvre bin/tavrilog-cli; do
  if [ -e "$racine/$f" ] && [ ! -x "$racine/$f" ]; then echec "not executable: $f"; fi
done
# Nothing of the tests, the benchmarks or the fixtures, and nothing outside the prefix.
if find "$racine" -name 'test_*' -o -name 'fixture_*' -o -name 'bench_*' | grep -q .; then
  echec "test or benchmark files installed: $(find "$racine" -name 'test_*' -o -name 'fixture_*' -o -name 'bench_*')"
fi
ailleurs="$(cd "$destdir" && find . -type f | grep -v "^\.$prefixe/" || true)"
[ -z "$ailleurs" ] || echec "installed outside $prefixe: $ailleurs"
# Man pages compressed, and what only the Debian packages carry left out of a plain install.
if find "$racine/share/man" -name '*.1' | grep -q .; then
  echec "man pages not compressed: $(find "$racine/share/man" -name '*.1')"
fi
if find "$racine" -name 'changelog.Debian.gz' -o -path '*/lintian/*' | grep -q .; then
  echec "Debian-only files in a plain install: $(find "$racine" -name 'changelog.Debian.gz' -o -path '*/lintian/*')"
fi

echo "Installed under $prefixe:"
(cd "$racine" && find . -type f -o -type l | sed 's|^\./|  |' | sort)

if [ "$gui" = 1 ]; then
  desktop-file-validate "$racine/share/applications/org.tavrilog.Tavrilog.desktop" ||
    echec "desktop-file-validate"
  appstreamcli validate --no-net "$racine/share/metainfo/org.tavrilog.Tavrilog.metainfo.xml" ||
    echec "appstreamcli validate"
  grep -q '^Exec=tavrilog-ouvre %F$' "$racine/share/applications/org.tavrilog.Tavrilog.desktop" ||
    echec "the desktop entry does not run tavrilog-ouvre %F"
  if command -v xmllint >/dev/null; then
    xmllint --noout "$racine/share/mime/packages/tavrilog.xml" || echec "MIME definition"
  fi
fi

# The installed tavrilog-cli: its version, and the installed sample driver.
sortie="$("$racine/bin/tavrilog-cli" --version)" || echec "tavrilog-cli --version"
[ "$sortie" = "tavrilog-cli $version" ] || echec "tavrilog-cli --version printed '$sortie'"
"$racine/bin/tavrilog-cli" driver "$pilotes/pcprobe.so" >"$destdir/driver.txt" ||
  echec "tavrilog-cli driver on the installed pcprobe.so: $(cat "$destdir/driver.txt")"
grep -q 'millisecondes' "$destdir/driver.txt" || echec "pcprobe.so: no channel named: $(cat "$destdir/driver.txt")"

# A driver writer's build: the header found through pkg-config, the library loadable. The .pc
# holds the absolute paths of the installed system; the sysroot puts the DESTDIR before them.
if command -v pkg-config >/dev/null && command -v cc >/dev/null; then
  export PKG_CONFIG_PATH="$racine/$libdir/pkgconfig" PKG_CONFIG_SYSROOT_DIR="$destdir"
  cflags="$(pkg-config --cflags tavrilog)" || echec "pkg-config --cflags tavrilog"
  [ "$(xargs <<<"$cflags")" = "-I$racine/include/tavrilog" ] || echec "pkg-config --cflags: $cflags"
  [ "$(pkg-config --modversion tavrilog)" = "$version" ] || echec "pkg-config --modversion"
  [ "$(pkg-config --variable=driverdir tavrilog)" -ef "$pilotes" ] ||
    echec "pkg-config driverdir: $(pkg-config --variable=driverdir tavrilog)"
  cat >"$destdir/essai.c" <<'C'
#include <pilote.h>
PILOTE_EXPORT const char* PILOTE_STD stdnead(int32_t voie) { return voie == 0 ? "essai" : ""; }
PILOTE_EXPORT double PILOTE_STD stdead(int32_t voie) { return 2.5 * voie; }
PILOTE_EXPORT const char* PILOTE_STD stdtitre(void) { return "essai"; }
PILOTE_EXPORT const char* PILOTE_STD stddetail(void) { return "built with pkg-config"; }
C
  # shellcheck disable=SC2086
  cc -shared -fPIC -Wall -Werror $cflags -o "$destdir/essai.so" "$destdir/essai.c" ||
    echec "a driver does not build with pkg-config --cflags tavrilog ($cflags)"
  "$racine/bin/tavrilog-cli" driver "$destdir/essai.so" >"$destdir/essai.txt" ||
    echec "the driver built from the installed header: $(cat "$destdir/essai.txt")"
  grep -q '^serves measuring device: yes' "$destdir/essai.txt" ||
    echec "the driver built from the installed header: $(cat "$destdir/essai.txt")"
fi

if [ "$echecs" -gt 0 ]; then
  echo "$echecs failed"
  exit 1
fi
echo "installed tree checked"
