#!/usr/bin/env bash
# Makes a new Wine prefix for the Windows tests at PREFIX (removing one left
# there), with Wine's null graphics driver: windows, focus, keys and painting
# work in memory, so window tests need no display and never show on one.
# Usage: scripts/windows-test-prefix.sh PREFIX
set -euo pipefail
prefix=$1
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
if [ -d "$prefix" ]; then
  wineserver -k 2>/dev/null || true
  rm -rf "$prefix"
fi
mkdir -p "$prefix"
env -u DISPLAY wineboot -i </dev/null >/dev/null 2>&1 || true
env -u DISPLAY wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >/dev/null 2>&1
wineserver -w
