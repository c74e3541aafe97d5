#!/usr/bin/env bash
# Renders the Windows windows and message boxes that the window tests reach,
# under Wine with Italian regional settings, as windows-*.png files for
# review. The tests save their own windows (tests/support/window_picture.h);
# Wine draws them in memory, so no display is needed.
# Usage: scripts/windows/screenshots.sh [OUT_DIR]
#   OUT_DIR: where the pictures go (default screenshots/)
#   KV_WINDOWS_TEST_DIR: the Windows test build (default build-windows-tests)
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${1:-screenshots}
build=${KV_WINDOWS_TEST_DIR:-build-windows-tests}
# Every window test of Windows: tests/<folder>/<name>_windows_test.cpp whose
# name speaks of windows (the target is <folder>_<name>_windows_test), and
# those of the platform, a folder deeper, tests/platform/<concern>/ (their
# targets keep the platform_ prefix).
targets=()
for source in tests/*/*window*_windows_test.cpp tests/*/win32_*_windows_test.cpp \
              tests/platform/*/*window*_windows_test.cpp tests/platform/*/win32_*_windows_test.cpp; do
  [ -f "$source" ] || continue
  case "$source" in
    tests/platform/*) folder=platform ;;
    *) folder=$(basename "$(dirname "$source")") ;;
  esac
  targets+=("${folder}_$(basename "$source" .cpp)")
done

scripts/support/install-packages.sh cmake ninja-build pkg-config locales wine wine64 pandoc \
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev \
  libz-mingw-w64-dev
if ! locale -a 2>/dev/null | grep -qix 'it_IT.utf8'; then
  if [ "$(id -u)" -eq 0 ]; then sudo_cmd=(); else sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" sed -i 's/^# *\(it_IT.UTF-8\)/\1/' /etc/locale.gen
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi

scripts/windows/configure.sh "$build" ON
cmake --build "$build" -j2 --target "${targets[@]}"

mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out"/windows-*.png
export WINEPREFIX=$PWD/$build/wineprefix-screenshots
scripts/windows/test-prefix.sh "$WINEPREFIX"
export LANG=it_IT.UTF-8 LC_ALL=it_IT.UTF-8 WINEDEBUG=-all WINEARCH=win64
export KV_SCREENSHOT_DIR="Z:${out//\//\\}"
unset DISPLAY
status=0
for target in "${targets[@]}"; do
  program=$(find "$build/tests" -type f -name "$target.exe" | head -n 1)
  # The pictures are the point here: a failing check is reported, the rest still drawn.
  wine "$program" --gtest_brief=1 >/dev/null 2>&1 || { echo "$target: some checks failed (see scripts/test-windows.sh)" >&2; status=1; }
done
wineserver -k 2>/dev/null || true
ls -1 "$out"/windows-*.png
exit $status
