#!/usr/bin/env bash
# Runs cdstool over a folder of client-dataset files written by others and
# says, for each file, whether it dumps and whether both round trips keep it:
#   binary file: binary -> XML -> binary gives the same bytes as binary -> binary,
#                and the dumps of the file and of both copies agree;
#   XML file:    XML -> binary -> XML gives the same text as XML -> XML,
#                and the dumps agree.
# X.cds and X.xml side by side are also compared with each other (their
# dumps), for information: twins written at different times may differ.
#
#   scripts/check-real-packets.sh [FOLDER] [CDSTOOL]
#
# FOLDER defaults to ../shared/real-packets; CDSTOOL to build/src/tools/cdstool
# (or build-test's). Exit status 0 when every file passes, 1 otherwise.
set -u
here="$(cd "$(dirname "$0")/.." && pwd)"
folder="${1:-$here/../shared/real-packets}"
tool="${2:-}"
if [[ -z "$tool" ]]; then
    for candidate in "$here/build/src/tools/cdstool" "$here/build-test/src/tools/cdstool"; do
        if [[ -x "$candidate" ]]; then tool="$candidate"; break; fi
    done
fi
if [[ -z "$tool" || ! -x "$tool" ]]; then
    echo "cdstool non trovato: compilare prima (scripts/setup.sh) o indicarlo come secondo argomento" >&2
    exit 2
fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The dump without its first line (the file's name).
dump() { "$tool" dump "$1" 2>&1 | tail -n +2; }

failed=0
checked=0
shopt -s nullglob
for file in "$folder"/*.cds "$folder"/*.xml; do
    name="$(basename "$file")"
    checked=$((checked + 1))
    problems=()
    if ! dump "$file" > "$work/d0"; then
        echo "ERRORE  $name: $(tail -n 1 "$work/d0")"
        failed=$((failed + 1))
        continue
    fi
    case "$name" in
        *.xml) same=xml; other=binary ;;
        *) same=binary; other=xml ;;
    esac
    "$tool" convert "$file" "$work/direct" --to "$same" > "$work/log" 2>&1 || problems+=("$same -> $same: $(tail -n 1 "$work/log")")
    "$tool" convert "$file" "$work/step" --to "$other" > "$work/log" 2>&1 || problems+=("$same -> $other: $(tail -n 1 "$work/log")")
    "$tool" convert "$work/step" "$work/back" --to "$same" > "$work/log" 2>&1 || problems+=("$other -> $same: $(tail -n 1 "$work/log")")
    if [[ ${#problems[@]} -eq 0 ]]; then
        cmp -s "$work/direct" "$work/back" ||
            problems+=("$same -> $other -> $same non è uguale byte per byte a $same -> $same (primo byte diverso: $(cmp "$work/direct" "$work/back" 2>&1 | sed -n 's/.*byte \([0-9]*\).*/\1/p'))")
        for copy in direct step back; do
            dump "$work/$copy" > "$work/d1"
            diff -q "$work/d0" "$work/d1" > /dev/null || problems+=("il dump della copia $copy differisce: $(diff "$work/d0" "$work/d1" | sed -n 2p | cut -c1-160)")
        done
    fi
    if [[ ${#problems[@]} -eq 0 ]]; then
        echo "OK      $name ($(sed -n 's/^Record (\(.*\)):$/\1/p' "$work/d0") record)"
    else
        failed=$((failed + 1))
        for p in "${problems[@]}"; do echo "DIVERSO $name: $p"; done
    fi
done

for xml in "$folder"/*.xml; do
    cds="${xml%.xml}.cds"
    [[ -f "$cds" ]] || continue
    if diff -q <(dump "$cds") <(dump "$xml") > /dev/null; then
        echo "GEMELLI $(basename "${xml%.xml}"): .cds e .xml uguali"
    else
        echo "GEMELLI $(basename "${xml%.xml}"): .cds e .xml diversi in $(diff <(dump "$cds") <(dump "$xml") | grep -c '^<') righe"
    fi
done

echo "$checked file controllati, $failed con differenze o errori"
[[ $failed -eq 0 ]]
