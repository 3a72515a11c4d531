#!/usr/bin/env bash
# Configures and builds Tavrilog into build/ (Release with debug information), through ccache when
# it is installed:
#   scripts/build.sh [target...]
# (default: everything, the test suite included).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/commun.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRI_WERROR=ON "${lanceur[@]}" >/dev/null
cibles=()
for cible in "$@"; do cibles+=(--target "$cible"); done
cmake --build build -j"$coeurs" "${cibles[@]}"
