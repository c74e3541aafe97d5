#!/usr/bin/env bash
# Runs cdstool over a folder of client-dataset files written by others and
# says, for each file, whether it dumps and whether both round trips keep it:
#   binary file: binary -> binary gives the file's own bytes (when it holds a
#                change log, the copy holds the current view only and must
#                give its own bytes when rewritten),
#                binary -> XML -> binary the same bytes as binary -> binary,
#                and the dumps of the file and of both copies agree;
#   XML file:    XML -> binary -> XML gives the same text as XML -> XML,
#                and the dumps agree.
# Two differences are known and explained below (`expected`): they are told
# as ATTESO and do not fail the check; any other difference does.
# X.cds and X.xml side by side are also compared with each other (their
# dumps), for information: twins written at different times may differ.
#
#   scripts/datasets/check-real-packets.sh [FOLDER] [CDSTOOL]
#
# FOLDER defaults to ../shared/real-packets; CDSTOOL to build/src/tools/cdstool
# (or build-test's). Exit status 0 when every file passes, 1 otherwise.
set -u
here="$(cd "$(dirname "$0")/../.." && pwd)"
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

# Differences that follow from the forms themselves, per file: which checks
# may differ there, and why. The dumps named "diretta" must agree all the same.
#   bytes:  the byte comparisons (the dumps of every copy must agree);
#   binary: everything that passes through the binary form.
declare -A expected=(
    [dfm-hrdsys-payroll.cds]="bytes|i valori BCD occupano 18 byte nel record, con un riempimento che cambia da record a record (l'ultimo ha zeri); lo spazio non passa per l'XML: la copia lo riscrive in 12 byte e con lo stesso riempimento in ogni record, valori uguali"
    [drtre-TestTable.xml]="binary|nomi e testi giapponesi: la forma binaria li scrive nella code page 1252, con \"?\" per ciò che non vi sta, come il componente"
)

# True when the difference `kind` (bytes or dump-<copy>) is expected for `name`.
is_expected() {
    local rule="${expected[$1]:-}"
    [[ -n "$rule" ]] || return 1
    case "${rule%%|*}:$2" in
        bytes:bytes) return 0 ;;
        binary:*) [[ "$2" != dump-direct ]] ;;
        *) return 1 ;;
    esac
}

# The first byte at which two files differ (or where the shorter one ends).
first_byte() { cmp "$1" "$2" 2>&1 | sed -n 's/.*byte \([0-9]*\).*/\1/p;s/.*EOF on .* after byte \([0-9]*\).*/\1/p' | head -n 1; }

failed=0
checked=0
known=0
shopt -s nullglob
for file in "$folder"/*.cds "$folder"/*.xml; do
    name="$(basename "$file")"
    checked=$((checked + 1))
    problems=()
    allowed=()
    # Notes a difference of the kind given: expected for this file, or a problem.
    differs() {
        if is_expected "$name" "$1"; then allowed+=("$2"); else problems+=("$2"); fi
    }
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
    note=""
    if [[ ${#problems[@]} -eq 0 ]]; then
        if [[ $same == binary ]]; then
            if LC_ALL=C grep -qa CHANGE_LOG "$file"; then
                # The copy holds the current view only: it must come back as itself.
                note=", registro delle modifiche: la copia ne tiene la vista corrente"
                "$tool" convert "$work/direct" "$work/again" --to binary > "$work/log" 2>&1 || problems+=("copia -> binary: $(tail -n 1 "$work/log")")
                cmp -s "$work/direct" "$work/again" ||
                    differs bytes "la copia binaria riscritta non è uguale byte per byte a se stessa (primo byte diverso: $(first_byte "$work/direct" "$work/again"))"
            elif ! cmp -s "$file" "$work/direct"; then
                differs bytes "binary -> binary non è uguale byte per byte al file (primo byte diverso: $(first_byte "$file" "$work/direct"))"
            fi
        fi
        cmp -s "$work/direct" "$work/back" ||
            differs bytes "$same -> $other -> $same non è uguale byte per byte a $same -> $same (primo byte diverso: $(first_byte "$work/direct" "$work/back"))"
        for copy in direct step back; do
            dump "$work/$copy" > "$work/d1"
            diff -q "$work/d0" "$work/d1" > /dev/null ||
                differs "dump-$copy" "il dump della copia $copy differisce: $(diff "$work/d0" "$work/d1" | sed -n 2p | cut -c1-160)"
        done
    fi
    records="$(sed -n 's/^Record (\(.*\)):$/\1/p' "$work/d0") record"
    if [[ ${#problems[@]} -eq 0 && ${#allowed[@]} -eq 0 ]]; then
        echo "OK      $name ($records$note)"
    elif [[ ${#problems[@]} -eq 0 ]]; then
        known=$((known + 1))
        for p in "${allowed[@]}"; do echo "ATTESO  $name: $p"; done
        echo "        perché: ${expected[$name]#*|}"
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

echo "$checked file controllati, $failed con differenze o errori, $known con le sole differenze attese"
[[ $failed -eq 0 ]]
