#!/usr/bin/env bash
# Runs `bankexport 2` (Intesa layout, delivered as a zip archive),
# `bankexport 8` (ministry-standard layout of Popolare di Verona, delivered as
# copies) and `bankexport 15` (OPI flows, each validated as a draft against
# the bundled flow schema with the program's own `opitool validate --bozza`) in batch mode on a copy of the sample working folder and lists what
# they delivered. The registry stand-in and the
# installation folder (where Banca.ini goes) are temporary too, so nothing
# outside the temporary folder is touched but the program's own log folder.
# Usage: scripts/samples/bankexport.sh [BUILD_DIR]   (default: build, or $BUILD_DIR)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${1:-${BUILD_DIR:-build}}
[[ $build = /* ]] || build=$root/$build
program=$build/src/bankexport/bankexport
[ -x "$program" ] || { echo "bankexport not built: $program (run scripts/setup.sh)" >&2; exit 2; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/install" "$tmp/dest" "$tmp/dest-copies"
cp -r samples/bankexport "$tmp/work"
printf '[HKEY_LOCAL_MACHINE\\SOFTWARE\\KormaVale]\nMainDir=%s/install/\n' "$tmp" > "$tmp/registry.ini"

echo "== bankexport 2: every list of samples/bankexport, Intesa layout"
(cd "$tmp/work" && KORMAVALE_REGISTRY="$tmp/registry.ini" "$program" 2 --batch --lists all \
    --id 12345 --id2 7654321 --dest "$tmp/dest")
echo "== $tmp/dest/intesa.zip"
unzip -l "$tmp/dest/intesa.zip"
echo "== first record of $tmp/work/ReMa0007.txt"
head -n 1 "$tmp/work/ReMa0007.txt"

echo "== bankexport 8: every list of samples/bankexport, copied into the destination folder"
(cd "$tmp/work" && KORMAVALE_REGISTRY="$tmp/registry.ini" "$program" 8 --batch --lists all \
    --id 12345 --dest "$tmp/dest-copies")
ls -l "$tmp/dest-copies"

echo "== bankexport 15: every list of samples/bankexport as OPI flows, validated against the flow schema"
# The school's codes as its Banca.ini holds them.
mkdir -p "$tmp/install/usr/zel/xba" "$tmp/dest-opi"
printf '[Dati15]\r\nIdentificativo=1234567\r\nIdentificativoEnte=UFZZ01\r\nCodiceSIOPE=000712345\r\nTramiteEnte=A2A-12345678\r\nTramiteBanca=A2A-87654321\r\n' \
    >> "$tmp/install/usr/zel/xba/Banca.ini"
(cd "$tmp/work" && KORMAVALE_REGISTRY="$tmp/registry.ini" "$program" 15 --batch --lists all --dest "$tmp/dest-opi")
ls -l "$tmp/dest-opi"
opitool=$build/src/tools/opitool
for flow in "$tmp"/dest-opi/*.xml; do
  # Unsigned, a flow may lack only its signature; one the schema refuses stops the run.
  "$opitool" validate --bozza "$flow"
done
