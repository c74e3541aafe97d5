#!/usr/bin/env bash
# Builds the Windows programs and their installer on this Debian machine:
# the libraries from Debian's sources (scripts/windows/deps.sh, cached), the
# programs with MinGW-w64 into build-windows/, then the MSI
# (build-windows/kormavale-utilities-<version>.msi). Installs what it needs
# with apt-get, as root or through sudo.
# Usage: scripts/build-windows.sh [--no-msi]
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(wine wine64 msitools wixl osslsigncode locales faketime unzip pandoc)
scripts/support/install-packages.sh "${packages[@]}"

# Wine takes the Windows regional settings from the locale it runs under: the
# runs and tests here use the Italian one, which must exist on the machine.
if ! locale -a 2>/dev/null | grep -qi '^it_IT\.utf-\?8$'; then
  if [ "$(id -u)" -eq 0 ]; then sudo_cmd=(); else sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" sed -i 's/^# *\(it_IT.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi

scripts/windows/configure.sh build-windows OFF
cmake --build build-windows
[ "${1:-}" = "--no-msi" ] || scripts/windows/msi.sh build-windows
