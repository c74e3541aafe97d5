#!/usr/bin/env bash
# Configures a Windows build folder against the libraries of
# scripts/windows-deps.sh (built or cached). When those libraries moved to a
# new prefix (a new source version or recipe), the folder's CMake cache is
# dropped first: it holds pkg-config's answers for the old prefix, which CMake
# would keep.
# Usage: scripts/windows-configure.sh BUILD_FOLDER ON|OFF   (the tests built or not)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1 tests=$2
prefix=$(scripts/windows-deps.sh | tail -n 1)
cache=$build/CMakeCache.txt
if [ -f "$cache" ] && ! grep -qxF "KV_WINDOWS_DEPS:PATH=$prefix" "$cache"; then
  echo "windows-configure: the libraries are new ($prefix): configuring $build afresh" >&2
  rm -rf "$cache" "$build/CMakeFiles"
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DKV_WINDOWS_DEPS="$prefix" -DCMAKE_BUILD_TYPE=Release -DKV_TESTS="$tests" >/dev/null
