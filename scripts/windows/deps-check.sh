#!/usr/bin/env bash
# Checks the Windows libraries end to end: builds scripts/windows/smoke with the
# MinGW-w64 toolchain against scripts/windows/deps.sh's prefix, checks that the
# .exe files import Windows' own DLLs only, and runs the tests under Wine.
# Usage: scripts/windows/deps-check.sh   (exits non-zero on any failure)
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)

if [ "$(id -u)" -eq 0 ]; then sudo_cmd=(); else sudo_cmd=(sudo); fi
missing=()
for p in wine wine64; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

prefix=$("$repo/scripts/windows/deps.sh" | tail -n 1)
build=$(mktemp -d "${TMPDIR:-/tmp}/kv-windows-smoke.XXXXXX")
trap 'rm -rf "$build"' EXIT

cmake -S "$repo/scripts/windows/smoke" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
  -DKV_WINDOWS_DEPS="$prefix" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j 2

# Self-contained programs: a MinGW runtime, zlib or any other DLL not shipped
# with Windows would have to be installed beside the .exe.
system_dlls='^(kernel32|user32|advapi32|shell32|ole32|oleaut32|msvcrt|ws2_32|crypt32|bcrypt|secur32|iphlpapi|winmm|normaliz|wldap32|gdi32|comctl32|comdlg32|shlwapi|version|uxtheme|dwmapi|imm32|rpcrt4|userenv|dbghelp|api-ms-win-[a-z0-9-]+)\.dll$'
for exe in "$build"/*.exe; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ { print tolower($3) }' | sort -u)
  foreign=$(grep -Ev "$system_dlls" <<<"$dlls" || true)
  if [ -n "$foreign" ]; then
    echo "$(basename "$exe") needs DLLs that Windows lacks: $foreign" >&2
    exit 1
  fi
  echo "$(basename "$exe") imports: $(tr '\n' ' ' <<<"$dlls")"
done

# ctest runs the programs through cmake/wine-emulator.sh, which sets Wine up.
ctest --test-dir "$build" --output-on-failure -j 2
