#!/usr/bin/env bash
# A bank delivery killed (kill -9, as by a power cut) in the middle, for the
# zip mode "2" and the copy mode "6", on the large year of
# bankexport_modes_bench.sh (too slow for the tests):
#   1. a first run delivers into the destination (the earlier delivery);
#   2. a second run is killed once it has begun packing or copying;
#   3. the destination must hold the earlier delivery byte for byte, beside at
#      most our hidden temporary files (".<name>.kvtmp-<pid>-XXXXXX");
#   4. a third run completes, removes those leftovers and delivers whole.
#
#   bench/killed_delivery.sh [MODE...]        (default: 2 6)
#
# BANKEXPORT and WORK as for bankexport_modes_bench.sh (WORK keeps the data
# for another try). KILL_AFTER is the delay in seconds between the start of the
# delivery and the kill (default 0.5). Exit status 1 when a check fails.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
modes=("$@")
[[ ${#modes[@]} -gt 0 ]] || modes=(2 6)
delay="${KILL_AFTER:-0.5}"
owned_work=0
if [[ -z "${WORK:-}" ]]; then
    WORK="$(mktemp -d)"
    owned_work=1
fi
export WORK
cleanup() { if [[ $owned_work -eq 1 ]]; then rm -rf "$WORK"; fi; }
trap cleanup EXIT

# Step 1: the data, and a first delivery of each mode into $WORK/run-<mode>/dest.
"$here/bankexport_modes_bench.sh" "${modes[@]}" | grep -E "^==|exit status|order files" || true

snapshot() { (cd "$1" && find . -maxdepth 1 -type f ! -name '.*' -exec sha256sum {} + | sort -k2); }
ours() { find "$1" -maxdepth 1 -name '.*.kvtmp-*' -printf '%f\n'; }
failed=0
for mode in "${modes[@]}"; do
    run="$WORK/run-$mode"
    echo
    echo "== mode $mode"
    before="$(snapshot "$run/dest")"
    [[ -n "$before" ]] || { echo "  no earlier delivery"; failed=1; continue; }

    # Step 2: killed while it delivers.
    : > "$run/err-killed.txt"
    (cd "$run" && exec env KORMAVALE_REGISTRY="$WORK/registry.ini" "$WORK/bin/bankexport" "$mode" --batch \
        --dest "$run/dest" --lists all --id 123 --id2 45 > /dev/null 2> "$run/err-killed.txt") &
    pid=$!
    until grep -q "Creazione pacchetto" "$run/err-killed.txt" 2> /dev/null; do
        if ! kill -0 "$pid" 2> /dev/null; then break; fi
        sleep 0.05
    done
    sleep "$delay"
    if kill -9 "$pid" 2> /dev/null; then echo "  killed during the delivery"; else echo "  ended before the kill"; fi
    wait "$pid" 2> /dev/null || true

    # Step 3: the earlier delivery, untouched.
    if [[ "$(snapshot "$run/dest")" == "$before" ]]; then
        echo "  the earlier delivery is intact"
    else
        echo "  FAILED: the destination changed"; failed=1
    fi
    echo "  leftovers of ours: $(ours "$run/dest" | wc -l)"

    # Step 4: the next run removes them and delivers.
    if (cd "$run" && KORMAVALE_REGISTRY="$WORK/registry.ini" "$WORK/bin/bankexport" "$mode" --batch \
            --dest "$run/dest" --lists all --id 123 --id2 45 > /dev/null 2> "$run/err-next.txt"); then
        left="$(ours "$run/dest" | wc -l)"
        [[ $left -eq 0 ]] && echo "  the next run removed them" || { echo "  FAILED: $left left"; failed=1; }
        for archive in "$run/dest"/*.zip; do
            [[ -e "$archive" ]] || continue
            python3 -c 'import sys, zipfile; sys.exit(zipfile.ZipFile(sys.argv[1]).testzip() is not None)' "$archive" \
                && echo "  $(basename "$archive") is whole" || { echo "  FAILED: $archive is damaged"; failed=1; }
        done
    else
        echo "  FAILED: the next run ended with an error"; failed=1
    fi
done
exit $failed
