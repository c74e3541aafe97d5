#!/usr/bin/env bash
# Cross-builds the tests for Windows (MinGW-w64) and runs them under Wine with
# Italian regional settings, as CI does on a fresh Debian 12 machine. Works as
# root and through sudo. Fails when a test fails.
#
#   KV_WINDOWS_TEST_DIR     build folder (default build-windows-tests; CI uses
#                           build-windows, whose libraries and programs are built)
#   KV_WINDOWS_TEST_FOLDERS the test folders (default: all of them)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${KV_WINDOWS_TEST_DIR:-build-windows-tests}
if [ "$(id -u)" -eq 0 ]; then sudo_cmd=(); else sudo_cmd=(sudo); fi

scripts/support/install-packages.sh cmake ninja-build pkg-config locales pandoc \
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
  mingw-w64-x86-64-dev libz-mingw-w64-dev wine wine64

# Wine takes the regional settings of the Windows programs from the process's
# locale: without it_IT.UTF-8 generated, Wine falls back to English and the
# tests of dates, numbers and decimal separators would check the wrong ones.
if ! locale -a 2>/dev/null | grep -qix 'it_IT.utf8'; then
  "${sudo_cmd[@]}" sed -i 's/^# *\(it_IT.UTF-8\)/\1/' /etc/locale.gen
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi

# The test folders built and run here (KV_WINDOWS_TEST_FOLDERS picks some):
# all of them. What cannot run on Windows says so by its file name
# (*_posix_test.cpp, *_qt_test.cpp) or skips with its reason.
# KV_WINDOWS_TEST_REGEX runs only the tests whose names match, e.g. the
# window tests: KV_WINDOWS_TEST_FOLDERS="bankexport miurexport sendflows" KV_WINDOWS_TEST_REGEX=Win32
folders=(${KV_WINDOWS_TEST_FOLDERS:-platform shared opi tools forms bankexport miurexport campaign sendflows docs})
scripts/windows/configure.sh "$build" ON
# Only what the folders run need (Ninja's per-folder "all" targets); the
# machine is shared with other builds.
targets=()
for folder in "${folders[@]}"; do targets+=("tests/$folder/all"); done
cmake --build "$build" -j2 --target "${targets[@]}"

# A Wine prefix of the build's own, made anew: one left by another run could
# carry other regional settings or a wineserver of another Wine. Windows are
# drawn without a display (the window tests' pictures come from memory).
export WINEPREFIX=$PWD/$build/wineprefix
scripts/windows/test-prefix.sh "$WINEPREFIX"
export LANG=it_IT.UTF-8 LC_ALL=it_IT.UTF-8
unset DISPLAY

status=0
for folder in "${folders[@]}"; do
  echo "== tests/$folder"
  ctest --test-dir "$build/tests/$folder" -j2 --output-on-failure ${KV_WINDOWS_TEST_REGEX:+-R "$KV_WINDOWS_TEST_REGEX"} || status=1
done
wineserver -k 2>/dev/null || true
exit "$status"
