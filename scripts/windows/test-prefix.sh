#!/usr/bin/env bash
# Makes a new Wine prefix for the Windows tests at PREFIX (removing one left
# there), set up as the tests' runner sets up any (cmake/wine-emulator.sh:
# Italian regional settings as Windows has them), with Wine's null graphics
# driver: windows, focus, keys and painting work in memory, so window tests
# need no display and never show on one.
# Usage: scripts/windows/test-prefix.sh PREFIX
set -euo pipefail
cd "$(dirname "$0")/../.."
prefix=$1
# Made under the Italian locale the tests run with: Wine writes the regional
# settings anew, dropping the user's own, whenever the locale changes.
export WINEPREFIX=$prefix LANG=it_IT.UTF-8 LC_ALL=it_IT.UTF-8
if [ -d "$prefix" ]; then
  wineserver -k 2>/dev/null || true
  rm -rf "$prefix"
fi
KV_WINESERVER_PERSIST=0 env -u DISPLAY cmake/wine-emulator.sh reg add 'HKCU\Software\Wine\Drivers' \
  /v Graphics /d null /f </dev/null >/dev/null 2>&1
wineserver -w
