#!/usr/bin/env bash
# The full check, longer than the test command: the formatting of the project's own C and C++
# files against .clang-format, the test command itself, then a Release build as packagers make it
# (warnings as errors, installed to /usr; scripts/package.sh packs this build) with a check of its
# installed tree, then the whole test suite built with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/, then every fuzz target for a bounded time
# (FUZZ_SECONDS each, 60 by default). Leaks fail every test, the end-to-end test of the real
# program on an X server included. Every stage runs; the script fails when any stage failed.
set -uo pipefail
cd "$(dirname "$0")/.."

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

# The build that the Debian packages are made from. GCC at -O3 warns where -O2 does not.
construitrelease() {
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DTAVRI_WERROR=ON -DTAVRI_BENCH=OFF >/dev/null && cmake --build build-release -j2 &&
    (cd build-release && ctest --output-on-failure -R '^installation_')
}

construitsanitizers() {
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRI_SANITIZE=ON \
    -DTAVRI_WERROR=ON -DTAVRI_BENCH=OFF >/dev/null && cmake --build build-asan -j2
}

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Every C and C++ file of the repository (build folders are not in it), as .clang-format wants
# it; the files that differ are named with the first difference.
formatage() {
  git ls-files -z -- '*.c' '*.h' '*.cpp' | xargs -0 clang-format --dry-run --Werror
}

# Leaks are checked everywhere, the end-to-end test of the real program on an X server included.
# The suppressions name only allocations made by threads Qt starts on its own and never joins
# before exit, which the program cannot reach to free.
essaissanitizers() {
  cat >build-asan/lsan.supp <<'FIN'
# Qt's D-Bus thread (accessibility bridge, portal and theme queries on X) keeps libdbus's
# connection and message buffers until the process ends; Qt does not close it at exit.
leak:libdbus-1.so
FIN
  (cd build-asan &&
    export ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$PWD/lsan.supp" &&
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 -E '^e2e_' &&
    ctest --output-on-failure -R '^e2e_')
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
