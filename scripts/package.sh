#!/usr/bin/env bash
# Builds the Debian package of the suite with CPack from a release build in
# build-package/ and prints the path of the .deb. Needs the packages of
# scripts/setup.sh (dpkg-dev computes the dependencies from the binaries).
# Usage: scripts/package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}
cmake --preset package -B "$build" >/dev/null
cmake --build "$build"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$PWD/$build"/*.deb
