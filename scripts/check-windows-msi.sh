#!/usr/bin/env bash
# Checks the MSI under Wine: its file table (msiinfo), an install for the
# machine, each installed program's --version, a second install over the
# first (the upgrade in place), and an uninstall that leaves no program behind.
# Usage: scripts/check-windows-msi.sh MSI [WINDOWS_BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
msi=$(realpath "$1")
build=$(cd "${2:-build-windows}" && pwd)
export WINEPREFIX=${WINEPREFIX:-$build/wine-prefix}
wine_run() { "$root/cmake/wine-emulator.sh" "$@"; }
version=$(sed -n 's/^#define KV_VERSION_TEXT "\(.*\)"/\1/p' "$build/generated/app_version.h")

files=$(msiinfo export "$msi" File)
for name in sendflows.exe miurexport.exe bankexport.exe cdstool.exe sendflows.txt miurexport.txt bankexport.txt \
            cdstool.txt sendflows.ini; do
  grep -q "^$name"$'\t' <<<"$files" || { echo "missing from the MSI: $name" >&2; exit 1; }
done
# Nothing of the host's: no registry value is written.
[ -z "$(msiinfo export "$msi" Registry 2>/dev/null | tail -n +4)" ] || { echo "the MSI writes the registry" >&2; exit 1; }

folder=$(winepath -u 'C:\Program Files\KormaVale')
for round in install upgrade; do
  wine_run msiexec /i "$(winepath -w "$msi")" /qn
  for program in sendflows miurexport bankexport cdstool; do
    shown=$(wine_run "$folder/$program.exe" --version | tr -d '\r')
    [ "$shown" = "$program $version" ] || { echo "$round: unexpected version: $shown" >&2; exit 1; }
  done
  echo "$round: the installed programs answer $version"
done
wine_run msiexec /x "$(winepath -w "$msi")" /qn
if [ -n "$(find "$folder" -type f 2>/dev/null)" ]; then echo "left after the uninstall: $(find "$folder" -type f)" >&2; exit 1; fi
echo "uninstall: nothing left in C:\\Program Files\\KormaVale"
