#!/usr/bin/env bash
# Checks under Wine where the Windows bankexport finds its installation folder
# (MainDir under HKLM\SOFTWARE\KormaVale), by where it saves Banca.ini
# (MainDir\usr\zel\xba\Banca.ini) after a batch export of the samples:
#   - the 64-bit view alone: its folder, a backslash added after it;
#   - both views: the 32-bit one, where the host (a 32-bit program) writes;
#   - no value in either view: a single backslash, the root of the working
#     folder's drive.
# The values are written with Wine's own `reg add ... /reg:32` and `/reg:64`,
# as an installer or an administrator would, and removed at the end.
# Usage: scripts/windows/check-registry.sh [WINDOWS_BUILD]   (default: build-windows)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
windows=$(cd "${1:-build-windows}" && pwd)
export WINEPREFIX=${WINEPREFIX:-$windows/wine-prefix}
export LANG=it_IT.UTF-8 LC_ALL=it_IT.UTF-8
export WINEDEBUG=${WINEDEBUG:--all}  # winepath too: without it Debian's wine prints a hint at each start
wine_run() { "$root/cmake/wine-emulator.sh" "$@"; }
key='HKLM\SOFTWARE\KormaVale'
remove_values() {
  for view in 32 64; do wine_run reg delete "$key" /v MainDir /f "/reg:$view" >/dev/null 2>&1 || true; done
}
wine_run wineboot >/dev/null 2>&1 || true  # the prefix, before its drive C: is used
# Everything on drive C: of the prefix, so that the single backslash of a
# missing value names a folder of the prefix's own, not the root of this machine.
drive_c=$(realpath "$(winepath -u 'C:\')")
tmp=$(mktemp -d "$drive_c/kv-registry.XXXXXX")
trap 'remove_values; rm -rf "$tmp"' EXIT
mkdir -p "$tmp/32" "$tmp/64" "$tmp/dest"
cp -r samples/bankexport "$tmp/work"

# check LABEL EXPECTED_FOLDER (Linux path where Banca.ini must appear)
failures=0
check() {
  local label=$1 expected=$2
  rm -f "$tmp/32/usr/zel/xba/Banca.ini" "$tmp/64/usr/zel/xba/Banca.ini" "$drive_c/usr/zel/xba/Banca.ini"
  if ! (cd "$tmp/work" && wine_run "$windows/src/bankexport/bankexport.exe" 2 --batch --lists all \
          --id 12345 --id2 7654321 --dest "$(winepath -w "$tmp/dest")" 2>"$tmp/stderr" >/dev/null); then
    echo "FAILED: $label: bankexport ended with an error:"; cat "$tmp/stderr"; failures=$((failures + 1)); return
  fi
  local found
  found=$( { find "$tmp/32" "$tmp/64" "$drive_c/usr/zel" -name Banca.ini 2>/dev/null || true; } | tr '\n' ' ')
  if [ "$found" = "$expected/usr/zel/xba/Banca.ini " ]; then
    echo "ok: $label: Banca.ini in $(winepath -w "$expected")"
  else
    echo "FAILED: $label: Banca.ini expected in $expected, found: ${found:-none}"; failures=$((failures + 1))
  fi
}

remove_values
wine_run reg add "$key" /v MainDir /t REG_SZ /d "$(winepath -w "$tmp/64")" /f /reg:64 >/dev/null
check "64-bit view only" "$tmp/64"
wine_run reg add "$key" /v MainDir /t REG_SZ /d "$(winepath -w "$tmp/32")\\" /f /reg:32 >/dev/null
check "both views" "$tmp/32"
remove_values
check "no value" "$drive_c"
rm -rf "$drive_c/usr/zel"
rmdir "$drive_c/usr" 2>/dev/null || true

if [ "$failures" -ne 0 ]; then echo "$failures registry check(s) failed"; exit 1; fi
echo "bankexport reads MainDir from the 32-bit view first, then the 64-bit one; without it, \\."
