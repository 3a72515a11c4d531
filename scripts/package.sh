#!/usr/bin/env bash
# Builds the Debian packages: a Release build in build-release/ (installed to /usr, warnings as
# errors), then `cpack -G DEB` there. The packages land in build-release/:
#   tavrilog_<version>-1_<arch>.deb              the program, tavrilog-ouvre, tavrilog-cli, pcprobe.so
#   tavrilog-instruments_<version>-1_<arch>.deb  the instrument drivers, when they are built
# Install with `apt install ./build-release/tavrilog_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DTAVRI_WERROR=ON -DTAVRI_BENCH=OFF >/dev/null
cmake --build build-release -j2
rm -f build-release/*.deb
(cd build-release && cpack -G DEB >cpack.log 2>&1) || {
  cat build-release/cpack.log
  exit 1
}
for deb in build-release/*.deb; do
  echo "$deb"
  dpkg-deb -f "$deb" Package Version Depends Recommends | sed 's/^/  /'
done
