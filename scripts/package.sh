#!/usr/bin/env bash
# Builds the Debian packages from a fresh Release tree in build-release/, with Debian's hardening
# flags, and nothing but what they hold: no test, fixture, fuzz or benchmark target, so neither
# GoogleTest, QtTest nor libbenchmark is needed. It installs nothing: the build dependencies come
# from scripts/setup.sh, and the tests from the README's test command (scripts/test.sh), which
# a packager runs first. The packages land in build-release/:
#   tavrilog_<version>-1_<arch>.deb              the program, tavrilog-ouvre, tavrilog-cli, pcprobe.so
#   tavrilog-instruments_<version>-1_<arch>.deb  the instrument drivers, when they are built
# Install with `apt install ./build-release/tavrilog_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."

manque=()
for outil in cmake ninja cpack dpkg-buildflags dpkg-shlibdeps gzip strip; do
  command -v "$outil" >/dev/null || manque+=("$outil")
done
if [ ${#manque[@]} -gt 0 ]; then
  echo "Missing: ${manque[*]}. Run scripts/setup.sh first (it installs the build dependencies)." >&2
  exit 2
fi
echo "Packing without running the tests: run scripts/test.sh (the README's test command) first."

# Debian's flags with every hardening feature: stack protector, _FORTIFY_SOURCE, read-only
# relocations, immediate binding, PIE. CMake never reads CPPFLAGS, which carries
# -D_FORTIFY_SOURCE=2: it is added to the C and C++ flags. -g is left out, since the packed files
# are stripped and their debug symbols not kept. The optimisation level is dpkg-buildflags' -O2:
# the Release flags keep only -DNDEBUG.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
sansg() { sed -e 's/\(^\| \)-g\( \|$\)/ /g' <<<"$1"; }
cppflags="$(dpkg-buildflags --get CPPFLAGS)"
cflags="$(sansg "$(dpkg-buildflags --get CFLAGS)") $cppflags"
cxxflags="$(sansg "$(dpkg-buildflags --get CXXFLAGS)") $cppflags"
ldflags="$(dpkg-buildflags --get LDFLAGS)"

. scripts/commun.sh

rm -rf build-release
journal="$(mktemp)"
cmake -S . -B build-release -G Ninja --no-warn-unused-cli \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DTAVRI_WERROR=ON \
  -DBUILD_TESTING=OFF -DTAVRI_BENCH=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
  -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cxxflags" \
  -DCMAKE_C_FLAGS_RELEASE=-DNDEBUG -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" \
  -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" -DCMAKE_STRIP="$PWD/packaging/strip.sh" "${lanceur[@]}" >"$journal" 2>&1 || {
  cat "$journal"
  rm -f "$journal"
  exit 1
}
mv "$journal" build-release/configure.log
cmake --build build-release -j"$coeurs"
(cd build-release && cpack -G DEB >cpack.log 2>&1) || {
  cat build-release/cpack.log
  exit 1
}
for deb in build-release/*.deb; do
  echo "$deb"
  dpkg-deb -f "$deb" Package Version Depends Recommends | sed 's/^/  /'
done
