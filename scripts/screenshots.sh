#!/usr/bin/env bash
# Renders every window in the modes and states the window tests reach (start,
# each page, each message box) into PNG files, for review: the Linux ones, then
# the Windows ones (windows-*.png, scripts/windows/screenshots.sh).
# Usage: scripts/screenshots.sh [BUILD_DIR] [OUT_DIR]
#   BUILD_DIR: a build with the tests (default build-test, configured and built here when missing)
#   OUT_DIR:   where the pictures go (default screenshots/)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-test}
out=${2:-screenshots}
# The Qt window tests: every window, the order-check report, the progress window.
targets=(platform_desktop_language_qt_test platform_qt_ui_qt_test sendflows_window_qt_test
         miurexport_main_window_qt_test bankexport_window_qt_test bankexport_order_check_dialog_qt_test)

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset test -B "$build" >/dev/null
fi
cmake --build "$build" --target "${targets[@]}"

mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out"/*.png
export QT_QPA_PLATFORM=offscreen KV_SCREENSHOT_DIR="$out"
export ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1
status=0
for target in "${targets[@]}"; do
  program=$(find "$build/tests" -type f -name "$target" -perm -u+x | head -n 1)
  # The pictures are the point here: a failing check is reported, the rest still drawn.
  "$program" --gtest_brief=1 2>/dev/null || { echo "$target: some checks failed (see ctest)" >&2; status=1; }
done
# The same windows as Windows draws them (KV_WINDOWS_SCREENSHOTS=0 leaves them out).
if [ "${KV_WINDOWS_SCREENSHOTS:-1}" != 0 ]; then
  scripts/windows/screenshots.sh "$out" >/dev/null || status=1
fi
ls -1 "$out"/*.png
exit $status
