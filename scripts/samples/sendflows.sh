#!/usr/bin/env bash
# Runs sendflows in batch mode against the local stand-in of the flow service
# (flowservice-stub, with a certificate made for this run) on a copy of the
# sample working folder: a send ("Post") of flow 1, then its outcome
# ("EsitoInvioDati"), and shows the rewritten flow-parameters file.
# Usage: scripts/samples/sendflows.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
bin=$(cd "${1:-build}" && pwd)
# shellcheck source=../../src/sendflows/test_server/stub_session.sh
source "$root/src/sendflows/test_server/stub_session.sh"
start_flowservice_stub "$bin" "$root/samples/sendflows/flowservice-script.json"

cp -r "$root/samples/sendflows/base" "$work/base"
mkdir -p "$work/flussi"
python3 - "$work/flussi" <<'PY'
import sys, zipfile
for name in ("viproann2024", "vidgest062024"):
    with zipfile.ZipFile(f"{sys.argv[1]}/{name}.zip", "w") as z:
        z.writestr("idtestata.txt", "ZZIC00000Z|2024|1|\r\n")
PY
sed -i "s|@WORKDIR@|$work|g" "$work/base/usr/zel/inviaFlusso.cds"
export XDG_CONFIG_HOME="$work/config"
sendflows=("$bin/src/sendflows/sendflows")

echo "== sendflows FB 1 <base>/ Post   (credentials from the host's file usr/zel/lf)"
printf 'utente.prova\r\nPassword.Prova1\r\n' > "$work/base/usr/zel/lf"
"${sendflows[@]}" FB 1 "$work/base/" Post --batch --settings "$work/sendflows.ini"
echo "exit status 0; credentials file left: $([ -e "$work/base/usr/zel/lf" ] && echo yes || echo no)"

echo "== sendflows FB 1 <base>/ EsitoInvioDati   (--user, password on standard input)"
printf 'Password.Prova1\n' | "${sendflows[@]}" FB 1 "$work/base/" EsitoInvioDati --batch \
  --settings "$work/sendflows.ini" --user utente.prova
echo "exit status 0"

echo "== requests received by the stand-in"
cat "$work/requests.jsonl"
echo "== cdstool dump usr/zel/inviaFlusso.cds (now in the binary form)"
"$bin/src/tools/cdstool" dump "$work/base/usr/zel/inviaFlusso.cds"
