#!/usr/bin/env bash
# Runs miurexport in mode "2" (final accounts) in batch mode on a copy of the
# sample working folder samples/miurexport-consuntivo, then mode "4" on the
# archive it built (the staff-cost model regenerated from the same folder).
# Usage: scripts/run-miurexport-consuntivo-sample.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bin=${1:-$root/build}/src/miurexport/miurexport
work=$(mktemp -d)
cp samples/miurexport-consuntivo/*.xml "$work"
mkdir "$work/out"

echo "== miurexport 2: the final-accounts package of the sample school"
(cd "$work" && "$bin" 2 --batch --dest out --approval 28/04/2012 --auditors 15/04/2012 --outcome yes)
echo "Flow files in $work:"
ls "$work"/c_*.txt
echo "Archive: $work/out/vidcons2011.zip"

echo "== miurexport 4: the staff-cost model regenerated inside that archive"
(cd "$work" && "$bin" 4 --batch --archive out/vidcons2011.zip)
ls "$work/out"
