#!/usr/bin/env bash
# Checks the MSI under Wine: its file table (msiinfo); an upgrade in place from
# an older version (the same files under a lower ProductVersion, built here
# with scripts/windows/msi.sh): install the older, then this one, and exactly
# one product entry remains, of this version, with this MSI's files in place
# (also those changed since the older install, standing for an older
# version's own); the older one then refused over it; each installed program's
# --version; the guide's Start menu entry; and an uninstall that leaves no
# program, no menu entry and no product entry behind.
# Usage: scripts/windows/check-msi.sh MSI [WINDOWS_BUILD]
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
msi=$(realpath "$1")
build=$(cd "${2:-build-windows}" && pwd)
export WINEPREFIX=${WINEPREFIX:-$build/wine-prefix}
export WINEDEBUG=${WINEDEBUG:--all}  # winepath too: without it Debian's wine prints a hint at each start
# The Start menu entry is a .lnk in the prefix; Wine's menu builder would also copy it into this
# machine's own desktop menus.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}
wine_run() { "$root/cmake/wine-emulator.sh" "$@"; }
# A step that fails without a word (Wine's tools say nothing when their
# server is going away) still names itself.
trap 'echo "check-msi: failed at line $LINENO: $BASH_COMMAND" >&2' ERR
# winepath, tried again when a Wine server ending just then leaves it without an answer.
unix_path() {
  local path attempt
  for attempt in 1 2 3; do
    path=$(winepath -u "$1" 2>/dev/null) && [ -n "$path" ] && { printf '%s\n' "$path"; return 0; }
    sleep 1
  done
  echo "check-msi: winepath gives no Unix path for $1" >&2
  return 1
}
version=$(sed -n 's/^#define KV_VERSION_TEXT "\(.*\)"/\1/p' "$build/generated/app_version.h")

files=$(msiinfo export "$msi" File)
for name in sendflows.exe miurexport.exe bankexport.exe cdstool.exe opitool.exe flowservice-stub.exe \
            sendflows.txt miurexport.txt bankexport.txt cdstool.txt opitool.txt flowservice-stub.txt sendflows.ini guida.html; do
  grep -q "^$name"$'\t' <<<"$files" || { echo "missing from the MSI: $name" >&2; exit 1; }
done
# The guide's Start menu entry opens the guide installed beside the programs.
shortcut=$(msiinfo export "$msi" Shortcut | tail -n +4)
grep -q $'^[^\t]*\tMenuFolder\tGuida ai programmi KormaVale\t[^\t]*\t\\[INSTALLFOLDER\\]guida.html\t' <<<"$shortcut" ||
  { echo "the MSI has no Start menu entry of the guide: $shortcut" >&2; exit 1; }
# The OPI entry starts bankexport's mode 15 in the working folder it remembers.
grep -q $'^[^\t]*\tMenuFolder\tOrdinativi OPI\t[^\t]*\t\\[INSTALLFOLDER\\]bankexport.exe\t15 --cartella-lavoro\t' <<<"$shortcut" ||
  { echo "the MSI has no Start menu entry of the OPI flows: $shortcut" >&2; exit 1; }
# Nothing of the host's: no registry value is written.
[ -z "$(msiinfo export "$msi" Registry 2>/dev/null | tail -n +4)" ] || { echo "the MSI writes the registry" >&2; exit 1; }

# Windows Installer compares the first three fields of a version only: the
# older one is lower there (1.0.0.x gives 0.255.65535).
older=$(python3 - "$version" <<'PY'
import sys
major, minor, build = (int(f) for f in (sys.argv[1].split(".") + ["0", "0"])[:3])
n = (major << 24 | minor << 16 | build) - 1
if n < 0:
    sys.exit("no version is older than " + sys.argv[1])
print(f"{n >> 24}.{n >> 16 & 255}.{n & 65535}")
PY
)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
scripts/windows/msi.sh "$build" --version "$older" --output "$tmp/older.msi" >/dev/null
# The staged files are this MSI's: windows/msi.sh stages the same ones for both.
stage=$build/msi-stage

folder=$(unix_path 'C:\Program Files\KormaVale')
# The Start menu entries (the guide's, the OPI flows'): Windows puts a per-machine product's in the
# common Start menu; Wine's msi (8.0) puts them in the user's, whatever ALLUSERS says. Either counts
# here; the Shortcut table above says which folder the MSI names.
menu_folders=("$(unix_path 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\KormaVale')"
              "$(unix_path "$(wine_run cmd /c echo %APPDATA% | tr -d '\r')\Microsoft\Windows\Start Menu\Programs\KormaVale")")
menu_names=("Guida ai programmi KormaVale" "Ordinativi OPI")
# The entries found of `menu_names` (every one, with no argument, or the one named).
menu_entry() {
  local dir name
  for dir in "${menu_folders[@]}"; do
    for name in "${@:-${menu_names[@]}}"; do [ -f "$dir/$name.lnk" ] && echo "$dir/$name.lnk"; done
  done
  true
}
# The product entries of the suite: "version" lines, one an installed product.
entries() {
  { wine_run reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s /reg:64 || true; } | tr -d '\r' |
    awk '/^HKEY/ { name = ""; shown = "" }
         /DisplayName/ && /KormaVale/ { name = 1 }
         /DisplayVersion/ { shown = $NF }
         name && shown { print shown; name = ""; shown = "" }'
}
expect_entries() {
  local got
  got=$(entries | xargs)
  [ "$got" = "$1" ] || { echo "$2: product entries: expected \"$1\", found \"$got\"" >&2; exit 1; }
}
expect_versions() {
  local program shown
  for program in sendflows miurexport bankexport cdstool opitool flowservice-stub; do
    shown=$(wine_run "$folder/$program.exe" --version | tr -d '\r')
    [ "$shown" = "$program $version" ] || { echo "$1: unexpected version: $shown" >&2; exit 1; }
  done
}

wine_run msiexec /i "$(winepath -w "$tmp/older.msi")" /qn
expect_entries "$older" "older install"
expect_versions "older install"
echo "older install: one product entry, $older"
# Files an older version would have had otherwise.
echo "; versione precedente" >> "$folder/esempi/sendflows.ini"
echo "versione precedente" >> "$folder/aiuto/cdstool.txt"

wine_run msiexec /i "$(winepath -w "$msi")" /qn
expect_entries "$version" "upgrade"
(cd "$stage" && find . -type f) | while read -r name; do
  cmp -s "$stage/$name" "$folder/$name" || { echo "upgrade: ${name#./} is not this MSI's" >&2; exit 1; }
done
expect_versions "upgrade"
for name in "${menu_names[@]}"; do
  [ -n "$(menu_entry "$name")" ] || { echo "upgrade: no Start menu entry \"$name\" (${menu_folders[*]})" >&2; exit 1; }
done
echo "upgrade: one product entry, $version; every file this MSI's; the programs answer $version; the guide and the OPI flows in the Start menu"

if wine_run msiexec /i "$(winepath -w "$tmp/older.msi")" /qn; then
  echo "the older MSI installed over this one" >&2; exit 1
fi
expect_entries "$version" "older over newer"
echo "older over newer: refused, $version stays"

wine_run msiexec /x "$(winepath -w "$msi")" /qn
if [ -n "$(find "$folder" -type f 2>/dev/null)" ]; then echo "left after the uninstall: $(find "$folder" -type f)" >&2; exit 1; fi
[ -z "$(menu_entry)" ] || { echo "left after the uninstall: $(menu_entry)" >&2; exit 1; }
expect_entries "" "uninstall"
echo "uninstall: nothing left in C:\\Program Files\\KormaVale nor in the Start menu, no product entry"
