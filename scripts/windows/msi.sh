#!/usr/bin/env bash
# Builds the MSI of the Windows programs with msitools' wixl: the programs,
# their usage texts (what --help prints, as UTF-8 text files Notepad reads),
# the user guide (the Windows build's docs/guida/guida.html, with its Start
# menu entry) and the example settings. Prints the MSI's path.
# Usage: scripts/windows/msi.sh [WINDOWS_BUILD] [--version VERSION --output MSI]
#   WINDOWS_BUILD  default build-windows
#   --version      the product's version (default: the project's); the
#                  upgrade check builds an older one of the same files with it
#   --output       where the MSI goes (default:
#                  WINDOWS_BUILD/kormavale-utilities-VERSION.msi; a relative
#                  path from the repository's folder)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=$(cd "${1:-build-windows}" && pwd)
shift $(($# > 0 ? 1 : 0))
export WINEPREFIX=${WINEPREFIX:-$build/wine-prefix}
version=$(sed -n 's/^#define KV_VERSION_TEXT "\(.*\)"/\1/p' "$build/generated/app_version.h")
msi=""
while (($#)); do
  case $1 in
    --version) version=$2; shift 2 ;;
    --output) msi=$(realpath -m "$2"); shift 2 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done
msi=${msi:-$build/kormavale-utilities-$version.msi}
stage=$build/msi-stage
rm -rf "$stage"; mkdir -p "$stage/aiuto" "$stage/esempi"
cp packaging/sendflows.ini "$stage/esempi/"
guide=$build/docs/guida/guida.html
[ -f "$guide" ] || { echo "windows-msi: $guide is missing: build it first (scripts/build-windows.sh)" >&2; exit 1; }
cp "$guide" "$stage/guida.html"

program_files=""
help_files=""
for program in src/sendflows/sendflows src/miurexport/miurexport src/bankexport/bankexport src/tools/cdstool \
               src/tools/opitool src/sendflows/flowservice-stub; do
  exe=$build/$program.exe
  [ -f "$exe" ] || { echo "windows-msi: $exe is missing: build it first (scripts/build-windows.sh)" >&2; exit 1; }
  name=$(basename "$program")
  cp "$exe" "$stage/$name.exe"
  { printf '\xEF\xBB\xBF'; "$root/cmake/wine-emulator.sh" "$exe" --help | sed 's/\r*$/\r/'; } > "$stage/aiuto/$name.txt"
  program_files+="            <File Id=\"$name.exe\" Name=\"$name.exe\" Source=\"msi-stage/$name.exe\" KeyPath=\"$([ "$name" = sendflows ] && echo yes || echo no)\" />"$'\n'
  help_files+="              <File Id=\"$name.txt\" Name=\"$name.txt\" Source=\"msi-stage/aiuto/$name.txt\" />"$'\n'
done

wxs=$build/$(basename "$msi" .msi).wxs
python3 - "$root/packaging/windows/kormavale.wxs.in" "$wxs" "$version" msi-stage/esempi <<PY
import sys
template, out, version, examples = sys.argv[1:5]
text = open(template, encoding="utf-8").read()
text = text.replace("@KV_MSI_VERSION@", version).replace("@KV_MSI_EXAMPLES@", examples)
text = text.replace("@KV_MSI_PROGRAM_FILES@\n", """$program_files""").replace("@KV_MSI_HELP_FILES@\n", """$help_files""")
open(out, "w", encoding="utf-8").write(text)
PY
# wixl takes the files named in the script relative to where it runs.
(cd "$build" && wixl -a x64 -o "$msi" "$wxs")
echo "$msi"
