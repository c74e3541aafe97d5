#!/usr/bin/env bash
# Configures a Windows build folder against the libraries of
# scripts/windows/deps.sh (built or cached). When those libraries moved to a
# new prefix (a new source version or recipe), the folder's CMake cache is
# dropped first: it holds pkg-config's answers for the old prefix, which CMake
# would keep.
# Usage: scripts/windows/configure.sh BUILD_FOLDER ON|OFF   (the tests built or not)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$1 tests=$2
prefix=$(scripts/windows/deps.sh | tail -n 1)
cache=$build/CMakeCache.txt
if [ -f "$cache" ] && ! grep -qxF "KV_WINDOWS_DEPS:PATH=$prefix" "$cache"; then
  echo "windows-configure: the libraries are new ($prefix): configuring $build afresh" >&2
  rm -rf "$cache" "$build/CMakeFiles"
fi
case $tests in
  ON) preset=windows-tests ;;
  OFF) preset=windows ;;
  *) echo "windows-configure: the tests are ON or OFF, not $tests" >&2; exit 2 ;;
esac
cmake --preset "$preset" -B "$build" -DKV_WINDOWS_DEPS="$prefix" >/dev/null
