#!/usr/bin/env bash
# Runs `miurexport 2` (final accounts) in batch mode on a copy of the sample
# working folder samples/miurexport-consuntivo, then `miurexport 4` on the
# archive it made (the staff-cost model regenerated from the same folder), and
# lists the archive.
# Usage: scripts/samples/miurexport-consuntivo.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=$(cd "${1:-$root/build}" && pwd)  # absolute: the program runs inside the working folder
bin=$build/src/miurexport/miurexport
work=$(mktemp -d)
dest=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r samples/miurexport-consuntivo/. "$work/"
quiet() { grep -v -e '^STATUS: ' -e '^PROGRESS: ' || true; }

echo "== miurexport 2: final accounts of 2011 (sample school ZZIC00100A)"
status=0
(cd "$work" && LC_ALL=C "$bin" 2 --batch --dest "$dest" --approval 28/04/2012 --auditors 15/04/2012 \
    --outcome yes 2>&1 | quiet) || status=$?
echo "Exit status: $status"
[ "$status" -eq 0 ] || exit "$status"

echo "== miurexport 4: the staff-cost model regenerated inside $dest/vidcons2011.zip"
(cd "$work" && LC_ALL=C "$bin" 4 --batch --archive "$dest/vidcons2011.zip" 2>&1 | quiet) || status=$?
echo "Exit status: $status"
echo "Archive in $dest:"
unzip -Z1 "$dest/vidcons2011.zip" | sed 's/^/    /'
exit "$status"
