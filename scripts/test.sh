#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
. scripts/commun.sh
cd build
# A test without a time limit of its own fails after 10 minutes rather than CTest's 25.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 -j"$coeurs"
