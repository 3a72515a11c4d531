#!/usr/bin/env bash
# The full check, longer than the test command: the formatting of the project's own C and C++
# files against .clang-format, the test command itself, then a Release build in build-check/ with
# the benchmarks too, but not the test suite (warnings as errors, installed to /usr, as the
# packages are; scripts/package.sh packs its own hardened build) with a check of its installed
# tree, its man pages and its MIME type, then the whole test suite built with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/, then every fuzz target for a bounded time
# (FUZZ_SECONDS each, 60 by default). Leaks fail every test, the end-to-end test of the real
# program on an X server included. Every stage runs; the script fails when any stage failed.
set -uo pipefail
cd "$(dirname "$0")/.."
. scripts/commun.sh

secondes="${FUZZ_SECONDS:-60}"
echecs=()
debut=$SECONDS

etape() {
  local nom="$1"
  shift
  local t0=$SECONDS
  echo "=== $nom"
  if "$@"; then
    echo "=== $nom: passed in $((SECONDS - t0)) s"
  else
    echo "=== $nom: FAILED after $((SECONDS - t0)) s"
    echecs+=("$nom")
  fi
}

# A Release build of what is installed (tavri_livrables) and of the benchmarks (tavri_benchmarks:
# they are off by default and would otherwise never be compiled here), for the installation tests,
# which are the only ones run from it: the test suite itself is built and run by the test command
# and the sanitizer build. GCC at -O3 warns where -O2 does not.
construitrelease() {
  cmake -S . -B build-check -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DTAVRI_WERROR=ON -DTAVRI_BENCH=ON "${lanceur[@]}" >/dev/null &&
    cmake --build build-check -j"$coeurs" --target tavri_livrables tavri_benchmarks &&
    (cd build-check && ctest --output-on-failure -R '^installation_')
}

construitsanitizers() {
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRI_SANITIZE=ON \
    -DTAVRI_WERROR=ON -DTAVRI_BENCH=OFF "${lanceur[@]}" >/dev/null &&
    cmake --build build-asan -j"$coeurs"
}

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Every C and C++ file of the repository (build folders are not in it), as .clang-format wants
# it; the files that differ are named with the first difference.
formatage() {
  git ls-files -z -- '*.c' '*.h' '*.cpp' | xargs -0 clang-format --dry-run --Werror
}

# Leaks are checked everywhere, the end-to-end test of the real program on an X server included.
# The suppressions name only allocations made on the D-Bus thread that Qt starts by itself on X
# and never joins before exit, which the program cannot reach to free. The end-to-end test
# unwinds every allocation's stack in full, so that these frames are seen (the fast unwinder
# stops short in the system libraries).
essaissanitizers() {
  cat >build-asan/lsan.supp <<'FIN'
# libdbus's read buffers of the connection that Qt's D-Bus thread keeps open until exit.
leak:libdbus-1.so
# The connection manager and its texts, created on Qt's D-Bus thread, not freed at exit.
leak:libQt6DBus.so
FIN
  (cd build-asan &&
    export LSAN_OPTIONS=suppressions="$PWD/lsan.supp" &&
    ASAN_OPTIONS=detect_leaks=1 QT_QPA_PLATFORM=offscreen \
      ctest --output-on-failure --timeout 600 -j"$coeurs" -E '^e2e_' &&
    ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0 ctest --output-on-failure -R '^e2e_')
}

etape "formatting" formatage
etape "test command" scripts/test.sh
etape "Release build" construitrelease
etape "sanitizer build" construitsanitizers
etape "sanitizer tests" essaissanitizers
etape "fuzzing, ${secondes} s per target" scripts/fuzz.sh --time "$secondes"

echo "Full check took $((SECONDS - debut)) s"
if [ ${#echecs[@]} -gt 0 ]; then
  echo "Failed: ${echecs[*]}"
  exit 1
fi
echo "Full check passed"
