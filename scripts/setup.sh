#!/usr/bin/env bash
# Installs what building, testing and packing Tavrilog needs on Debian 12 (lintian and
# devscripts' hardening-check hold the packages to Debian's standards), and nothing when it is all
# there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev libqcustomplot-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  libmuparser-dev libfast-float-dev
  libgsl-dev # the fits of the analysis library (analyse/)
  qt6-svg-dev qt6-translations-l10n
  libsigrok-dev
  xvfb xauth xdotool python3
  python3-pandas # the peer of the import benchmark (bench_repere)
  python3-scipy # the peers of the fit benchmark (bench_analyse): scipy and numpy
  clang-format locales x11-utils
  desktop-file-utils appstream dpkg-dev file
  lintian devscripts libglib2.0-bin shared-mime-info
  libmosquitto-dev nlohmann-json3-dev mosquitto mosquitto-clients # the classroom over MQTT
  openssl # the mqtts:// tests make a self-signed certificate
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The tests that run under a French desktop's locale need it generated (once).
if ! locale -a 2>/dev/null | grep -qix 'fr_FR\.utf-\?8'; then
  echo "Generating the locale fr_FR.UTF-8"
  "${sudo_cmd[@]}" sed -i 's/^# *\(fr_FR\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -qx 'fr_FR.UTF-8 UTF-8' /etc/locale.gen ||
    echo 'fr_FR.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo_cmd[@]}" locale-gen
fi
