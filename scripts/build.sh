#!/usr/bin/env bash
# Configures and builds Tavrilog into build/ (Release with debug information).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRI_WERROR=ON >/dev/null
cmake --build build
