#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang into build-fuzz/ and runs each one, one after the
# other, for a fixed number of executions or a fixed time:
#   scripts/fuzz.sh [--runs N | --time SECONDS] [target...]
# (default: --runs 1000000, every target). Targets are calcule, calculediff, substitue,
# chargeconfig, chargelangue, lisdonnees, fichiersdemarrage, lisjournal, lischarge, modele. Each
# starts from its seeds in fuzz/corpus/<target>/ and keeps what it learns in build-fuzz/corpus/<target>/. A crash, a leak,
# a sanitizer report or an input slower than 10 s is a finding: the input lands in
# build-fuzz/findings/<target>/ and the script fails. It prints one line per target: executions
# and findings.
set -euo pipefail
cd "$(dirname "$0")/.."
racine="$(pwd -P)"
. scripts/commun.sh

borne=(-runs=1000000)
cibles=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) borne=(-runs="$2"); shift 2 ;;
    --time) borne=(-max_total_time="$2"); shift 2 ;;
    -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
    *) cibles+=("$1"); shift ;;
  esac
done
if [ ${#cibles[@]} -eq 0 ]; then
  cibles=(calcule calculediff substitue chargeconfig chargelangue lisdonnees fichiersdemarrage
          lisjournal lischarge modele)
fi

construction="$racine/build-fuzz"
CC=clang CXX=clang++ cmake -S fuzz -B "$construction" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "${lanceur[@]}" >/dev/null
cmake --build "$construction" -j"$coeurs" >/dev/null

# A small quarantine keeps the memory of the file readers' targets small and their pace up.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=16}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# The targets write each input to a file: in memory when the machine has a tmpfs for it.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

echecs=0
for cible in "${cibles[@]}"; do
  programme="$construction/fuzz_$cible"
  if [ ! -x "$programme" ]; then
    echo "No fuzz target named $cible" >&2
    exit 2
  fi
  corpus="$construction/corpus/$cible"
  trouvailles="$construction/findings/$cible"
  journal="$construction/logs/$cible.log"
  mkdir -p "$corpus" "$trouvailles" "$(dirname "$journal")"
  avant="$(find "$trouvailles" -type f | wc -l)"
  statut=0
  "$programme" "${borne[@]}" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$trouvailles/" "$corpus" "fuzz/corpus/$cible" >"$journal" 2>&1 || statut=$?
  executions="$(sed -n 's/^stat::number_of_executed_units: *//p' "$journal" | tail -n 1)"
  nouvelles=$(($(find "$trouvailles" -type f | wc -l) - avant))
  if [ "$statut" -ne 0 ]; then
    echecs=$((echecs + 1))
    echo "fuzz_$cible: FAILED after ${executions:-?} executions (exit $statut); log: $journal"
    grep -m 5 'ERROR\|SUMMARY\|runtime error\|Test unit written' "$journal" || tail -n 20 "$journal"
  else
    echo "fuzz_$cible: ${executions:-?} executions, ${nouvelles} findings"
  fi
done
exit $((echecs > 0))
