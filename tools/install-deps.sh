#!/usr/bin/env bash
# Installs whatever the game and its tests need that this Debian 12 machine lacks.
# Safe to repeat: packages already present are left alone. Uses sudo when not root.
set -euo pipefail

packages=(
  g++ cmake ninja-build git pkg-config ca-certificates
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libpng-dev libjpeg-dev fonts-dejavu-core
  libcurl4-openssl-dev nlohmann-json3-dev libsqlite3-dev sqlite3
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libssl-dev
  xvfb xauth clang-format
  clang libfuzzer-14-dev  # the libFuzzer build of tests/fuzz
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo=sudo
fi
echo "installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
