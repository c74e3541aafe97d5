#!/usr/bin/env bash
# Runs `bankexport 2` (Intesa layout) in batch mode on a copy of the sample
# working folder and lists the archive it made. The registry stand-in and the
# installation folder (where Banca.ini goes) are temporary too, so nothing
# outside the temporary folder is touched but the program's own log folder.
#   BUILD_DIR  the build folder holding src/bankexport/bankexport (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${BUILD_DIR:-build}
[[ $build = /* ]] || build=$root/$build
program=$build/src/bankexport/bankexport
[ -x "$program" ] || { echo "bankexport not built: $program (run scripts/setup.sh)" >&2; exit 2; }

tmp=$(mktemp -d)
mkdir -p "$tmp/install" "$tmp/dest"
cp -r samples/bankexport "$tmp/work"
printf '[HKEY_LOCAL_MACHINE\\SOFTWARE\\KormaVale]\nMainDir=%s/install/\n' "$tmp" > "$tmp/registry.ini"

echo "== bankexport 2: every list of samples/bankexport, Intesa layout"
(cd "$tmp/work" && KORMAVALE_REGISTRY="$tmp/registry.ini" "$program" 2 --batch --lists all \
    --id 12345 --id2 7654321 --dest "$tmp/dest")
echo "== $tmp/dest/intesa.zip"
unzip -l "$tmp/dest/intesa.zip"
echo "== first record of $tmp/work/ReMa0007.txt"
head -n 1 "$tmp/work/ReMa0007.txt"
