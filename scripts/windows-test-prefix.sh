#!/usr/bin/env bash
# Makes a new Wine prefix for the Windows tests at PREFIX (removing one left
# there), with Wine's null graphics driver: windows, focus, keys and painting
# work in memory, so window tests need no display and never show on one.
# Wine 8 gives Italian users the short date "d/M/yyyy"; Windows writes
# "dd/MM/yyyy" (28/04/2012), which the prefix takes as the user's own setting.
# Usage: scripts/windows-test-prefix.sh PREFIX
set -euo pipefail
prefix=$1
# Made under the Italian locale the tests run with: Wine writes the regional
# settings anew, dropping the user's own, whenever the locale changes.
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
export LANG=it_IT.UTF-8 LC_ALL=it_IT.UTF-8
if [ -d "$prefix" ]; then
  wineserver -k 2>/dev/null || true
  rm -rf "$prefix"
fi
mkdir -p "$prefix"
env -u DISPLAY wineboot -i </dev/null >/dev/null 2>&1 || true
env -u DISPLAY wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >/dev/null 2>&1
env -u DISPLAY wine reg add 'HKCU\Control Panel\International' /v sShortDate /d dd/MM/yyyy /f </dev/null >/dev/null 2>&1
wineserver -w
