#!/usr/bin/env bash
# Upload of a large flow archive: sendflows (the console's "Invio PA", the
# file streamed as one multipart part) against `curl --data-binary` of the
# same file to the same local stand-in of the flow service, in the same run.
# Reports the peak memory of sendflows and the two times; fails when the
# peak memory reaches 50 MB or sendflows takes more than 1.5 times curl.
# Usage: bench/sendflows_upload.sh [BUILD_DIR] [SIZE_MB]   (defaults: build, 200)
# Use a release build: the sanitized test build measures the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(cd "${1:-build}" && pwd)
size_mb=${2:-200}
script=$(mktemp)
printf '[{"path": "", "bodyJson": {"esito": "ACQUISITO", "erroriBloccanti": [], "identificativo": 1}}]' > "$script"
# The stand-in counts the bodies without keeping them.
# shellcheck source=../src/sendflows/test_server/stub_session.sh
source src/sendflows/test_server/stub_session.sh
start_flowservice_stub "$bin" "$script" --record-limit 0
rm -f "$script"
head -c $((size_mb * 1024 * 1024)) /dev/urandom > "$work/flusso.zip"  # generated, never committed

seconds() { awk '/Elapsed \(wall clock\)/ { n = split($NF, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' "$1"; }

/usr/bin/time -v curl -sS -o /dev/null --cacert "$work/cert.pem" -u utente:segreta \
  -H "Content-Type: application/x-zip-compressed" --data-binary "@$work/flusso.zip" "${base}programma-annuale/x" \
  2> "$work/curl.time"
printf 'segreta\n' | /usr/bin/time -v "$bin/src/sendflows/sendflows" TEST --batch --settings "$work/sendflows.ini" \
  --user utente --set "edFile=$work/flusso.zip" --set edScuola=ZZIC00000Z --button buPA > /dev/null 2> "$work/sendflows.time"

curl_s=$(seconds "$work/curl.time")
sendflows_s=$(seconds "$work/sendflows.time")
peak_kb=$(awk '/Maximum resident set size/ { print $NF }' "$work/sendflows.time")
received=$(grep -o '"bodySize":[0-9]*' "$work/requests.jsonl" | cut -d: -f2 | tr '\n' ' ')
echo "file: ${size_mb} MiB; bodies received by the stand-in (curl, sendflows): $received"
echo "curl --data-binary: ${curl_s} s"
echo "sendflows upload:   ${sendflows_s} s, peak resident memory $((peak_kb / 1024)) MiB"
ratio=$(awk -v a="$sendflows_s" -v b="$curl_s" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
echo "time ratio sendflows/curl: $ratio (limit 1.5); memory limit 50 MiB"
awk -v r="$ratio" -v m="$peak_kb" 'BEGIN { exit !(r <= 1.5 && m < 50 * 1024) }' || { echo "FAILED" >&2; exit 1; }
echo "OK"
