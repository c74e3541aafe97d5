#!/usr/bin/env bash
# Runs `miurexport 1` in batch mode on a copy of the bundled sample working
# folder (samples/miurexport) and lists the archives it made.
# Usage: scripts/samples/miurexport.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
bin=${1:-$root/build}/src/miurexport/miurexport
work=$(mktemp -d)
dest=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r samples/miurexport/. "$work/"

echo "== miurexport 1: management data of January and the annual programme (sample school ZZIC81500X)"
status=0
(cd "$work" && LC_ALL=C "$bin" 1 --batch --dest "$dest" 2>&1 | grep -v -e '^STATUS: ' -e '^PROGRESS: ') || status=$?
echo "Exit status: $status"
echo "Archives in $dest:"
for archive in "$dest"/*.zip; do
  echo "  $(basename "$archive")"
  unzip -Z1 "$archive" | sed 's/^/    /'
done
exit "$status"
