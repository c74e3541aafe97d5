#!/usr/bin/env bash
# Runs the sample jobs (miurexport 1, 2 then 4 on what 2 made, bankexport 2, 8
# and 15) with the Linux programs and with the Windows programs
# (under Wine) on the same inputs, and checks that they deliver the same files,
# byte for byte (archives compared member by member: their own time stamps
# are the files' times on disk). Both runs see the same frozen clock
# (libfaketime), since the flow files record when they were made. The Windows runs work in folders whose names hold
# "à", "€" and a Greek letter, and find the installation folder in the
# registry's 32-bit view, where the host writes it.
# Usage: scripts/windows/compare-samples.sh [LINUX_BUILD] [WINDOWS_BUILD]
#        (defaults: build, build-windows)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
linux=$(cd "${1:-build}" && pwd)
windows=$(cd "${2:-build-windows}" && pwd)
wine_run() { "$root/cmake/wine-emulator.sh" "$@"; }
export WINEPREFIX=${WINEPREFIX:-$windows/wine-prefix}
export LANG=it_IT.UTF-8 LC_ALL=it_IT.UTF-8
clock=(faketime -f "2026-12-15 10:00:00")
# A sanitizer build of the Linux programs accepts the clock's library before its runtime.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

# The Windows runs see the frozen clock, and so would a Wine server one of
# them started: its timers never expire, it never ends, and faketime waits on
# it for ever. So one server, started here on the real clock and kept until
# the end, serves every run.
export KV_WINESERVER_PERSIST=0
wine_run wineboot >/dev/null 2>&1 || true  # the prefix, when new
wineserver -k 2>/dev/null || true
wineserver -p

tmp=$(mktemp -d)
trap 'wineserver -k 2>/dev/null || true; [ -n "${KV_KEEP:-}" ] || rm -rf "$tmp"' EXIT
failures=0

# compare LABEL LINUX_FOLDER WINDOWS_FOLDER: every file of the two, zip archives by their members.
compare() {
  local label=$1 left=$2 right=$3 name
  (cd "$left" && find . -type f ! -name '*.log' | sort) > "$tmp/left.list"
  (cd "$right" && find . -type f ! -name '*.log' | sort) > "$tmp/right.list"
  if ! diff -u "$tmp/left.list" "$tmp/right.list"; then
    echo "DIFFERENT: $label: not the same files"; failures=$((failures + 1)); return
  fi
  while read -r name; do
    if [[ $name == *.zip ]]; then
      rm -rf "$tmp/zl" "$tmp/zr"; mkdir "$tmp/zl" "$tmp/zr"
      unzip -q "$left/$name" -d "$tmp/zl"; unzip -q "$right/$name" -d "$tmp/zr"
      diff -r "$tmp/zl" "$tmp/zr" >/dev/null && [ "$(unzip -Z1 "$left/$name")" = "$(unzip -Z1 "$right/$name")" ] ||
        { echo "DIFFERENT: $label: $name"; failures=$((failures + 1)); continue; }
    elif ! cmp -s "$left/$name" "$right/$name"; then
      echo "DIFFERENT: $label: $name"; failures=$((failures + 1)); continue
    fi
    echo "same: $label: $name"
  done < "$tmp/left.list"
}

# job NAME SAMPLE PROGRAM ARGS...: runs PROGRAM ARGS in a copy of samples/SAMPLE on
# both systems; "@DEST@" in ARGS stands for the job's destination folder.
job() {
  local name=$1 sample=$2; shift 2
  local l=$tmp/linux/$name w="$tmp/windows/$name Società €λ"
  mkdir -p "$l/dest" "$w/Destinazione àλ€"
  cp -r "samples/$sample" "$l/work"; cp -r "samples/$sample" "$w/work"
  again "$name" "$@"
}

# again NAME PROGRAM ARGS...: runs PROGRAM ARGS in the folders of job NAME, as
# they are after what ran there before, and compares them.
again() {
  local name=$1 program=$2; shift 2
  local l=$tmp/linux/$name w="$tmp/windows/$name Società €λ"
  local largs=() wargs=() a
  local wdest la wa
  wdest=$(winepath -w "$w/Destinazione àλ€")
  for a in "$@"; do
    la=${a//@DEST@/$l/dest} wa=${a//@DEST@/$wdest}
    largs+=("${la//@SEP@//}"); wargs+=("${wa//@SEP@/\\}")
  done
  echo "== $name: $program ${largs[*]}"
  # Both runs start from the same installation folder: what the Linux run
  # saves there (Banca.ini, mode 15's flow counter) is put back as it was
  # before the Windows run, and both folders are compared after.
  rm -rf "$tmp/install.before"; cp -a "$tmp/install" "$tmp/install.before"
  (cd "$l/work" && KORMAVALE_REGISTRY="$tmp/registry.ini" "${clock[@]}" "$linux/$program" "${largs[@]}" --batch 2>"$l/stderr") ||
    { echo "FAILED on Linux:"; cat "$l/stderr"; failures=$((failures + 1)); return; }
  rm -rf "$tmp/install.linux"; mv "$tmp/install" "$tmp/install.linux"; cp -a "$tmp/install.before" "$tmp/install"
  (cd "$w/work" && "${clock[@]}" "$root/cmake/wine-emulator.sh" "$windows/$program.exe" "${wargs[@]}" --batch 2>"$w/stderr") ||
    { echo "FAILED on Windows:"; cat "$w/stderr"; failures=$((failures + 1)); return; }
  compare "$name (destination)" "$l/dest" "$w/Destinazione àλ€"
  compare "$name (working folder)" "$l/work" "$w/work"
  compare "$name (installation folder)" "$tmp/install.linux" "$tmp/install"
}

mkdir -p "$tmp/install" "$tmp/linux" "$tmp/windows"
printf '[HKEY_LOCAL_MACHINE\\SOFTWARE\\KormaVale]\nMainDir=%s/install/\n' "$tmp" > "$tmp/registry.ini"
wine_run reg add 'HKLM\SOFTWARE\KormaVale' /v MainDir /t REG_SZ /d "$(winepath -w "$tmp/install")\\" /f /reg:32 >/dev/null

job miurexport-1 miurexport src/miurexport/miurexport 1 --dest @DEST@
job miurexport-2 miurexport-consuntivo src/miurexport/miurexport 2 --dest @DEST@ \
    --approval 28/04/2012 --auditors 15/04/2012 --outcome yes
again miurexport-2 src/miurexport/miurexport 4 --archive @DEST@@SEP@vidcons2011.zip
job bankexport-2 bankexport src/bankexport/bankexport 2 --lists all --id 12345 --id2 7654321 --dest @DEST@
job bankexport-8 bankexport src/bankexport/bankexport 8 --lists all --id 12345 --dest @DEST@
job bankexport-15 bankexport src/bankexport/bankexport 15 --lists all --id 1234567 --id2 UFZZ01 \
    --codice-siope 000712345 --tramite-ente A2A-12345678 --tramite-banca A2A-87654321 --dest @DEST@

echo
if [ "$failures" -ne 0 ]; then echo "$failures difference(s) between the Linux and the Windows programs"; exit 1; fi
echo "The Windows programs deliver the same files as the Linux programs."
