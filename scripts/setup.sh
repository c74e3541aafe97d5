#!/usr/bin/env bash
# Installs every Debian package the suite needs and builds it (release build in build/).
# Works as root and through sudo. Usage: scripts/setup.sh [--no-build]
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  qt6-base-dev qt6-translations-l10n fonts-wine libgl-dev libcurl4-openssl-dev libssl-dev openssl libpugixml-dev libzip-dev rapidjson-dev
  libxml2-dev libxmlsec1-dev libxmlsec1-openssl xmlsec1
  libgtest-dev libgmock-dev libbenchmark-dev
  zip unzip xdg-utils time python3
  dpkg-dev file pandoc desktop-file-utils
)

scripts/support/install-packages.sh "${packages[@]}"

if [ "${1:-}" != "--no-build" ]; then
  cmake --preset release >/dev/null
  cmake --build build
fi
