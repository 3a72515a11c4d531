#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tavrilog with the sample driver bound.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
if [ ! -x build/bin/tavrilog ]; then
  echo "The program is not built yet: only the core libraries and pcprobe.so exist so far."
  exit 0
fi
exec build/bin/tavrilog "$@"
