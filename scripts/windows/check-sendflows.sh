#!/usr/bin/env bash
# The Windows sendflows (batch mode, under Wine) against the Linux stand-in of
# the flow service (flowservice-stub: HTTPS on 127.0.0.1 with a certificate
# made for this run), reached as https://localhost. Each round sends flow 1
# ("Post", credentials from the host's file usr/zel/lf) and asks its outcome
# ("EsitoInvioDati", --user and the password on standard input) in a fresh
# copy of the sample working folder, then reads the rewritten
# usr/zel/inviaFlusso.cds with the Linux cdstool.
#   1. CertificatiCA naming the stand-in's certificate: the calls go through.
#   2. CertificatiCA naming another authority: the call is refused
#      (certificate not trusted) and nothing is recorded.
#   3. No CertificatiCA, the stand-in's certificate in the Wine prefix's
#      store of trusted roots (HKLM\Software\Microsoft\SystemCertificates\Root,
#      as Windows keeps it): the calls go through.
#   4. Round 1 with everything Windows': the stand-in built for Windows makes
#      its certificate and serves under Wine.
# With CertificatiCA, libcurl checks the chain itself (CertGetCertificateChain
# against that file alone), and Wine does that as Windows does: round 2 shows
# it. Without it, the check is Schannel's own; Wine's Schannel (8.0) makes
# none and takes a certificate of any authority, which the script shows (and
# says) before round 3: there round 3 shows the store is written as Windows
# reads it, not that Wine reads it.
# Usage: scripts/windows/check-sendflows.sh [LINUX_BUILD] [WINDOWS_BUILD]
#        (defaults: build-package, build-windows)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
linux=$(cd "${1:-build-package}" && pwd)
windows=$(cd "${2:-build-windows}" && pwd)
export WINEPREFIX=${WINEPREFIX:-$windows/wine-prefix}
export LANG=it_IT.UTF-8 LC_ALL=it_IT.UTF-8
export WINEDEBUG=${WINEDEBUG:--all}  # winepath too: without it Debian's wine prints a hint at each start
wine_run() { "$root/cmake/wine-emulator.sh" "$@"; }
sendflows=$windows/src/sendflows/sendflows.exe
cdstool=$linux/src/tools/cdstool
windows_stub=$windows/src/sendflows/flowservice-stub.exe
for program in "$sendflows" "$cdstool" "$linux/src/sendflows/flowservice-stub" "$windows_stub"; do
  [ -x "$program" ] || { echo "not built: $program" >&2; exit 2; }
done

# shellcheck source=../../src/sendflows/test_server/stub_session.sh
source "$root/src/sendflows/test_server/stub_session.sh"
start_flowservice_stub "$linux" "$root/samples/sendflows/flowservice-script.json"
port=$(cat "$work/port")
address="https://localhost:$port/FlussiFinanziariWS/rest/"
mkdir -p "$work/other"
"$linux/src/sendflows/flowservice-stub" --make-cert "$work/other"
mkdir -p "$work/flussi"
python3 - "$work/flussi" <<'PY'
import sys, zipfile
for name in ("viproann2024", "vidgest062024"):
    with zipfile.ZipFile(f"{sys.argv[1]}/{name}.zip", "w") as z:
        z.writestr("idtestata.txt", "ZZIC00000Z|2024|1|\r\n")
PY

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# settings NAME [CA_FILE]: the settings file $work/NAME.ini, Windows line ends.
settings() {
  printf '[Servizio]\r\nProduzione=%s\r\nCollaudo=%s\r\n' "$address" "$address" > "$work/$1.ini"
  [ -z "${2:-}" ] || printf 'CertificatiCA=%s\r\n' "$(winepath -w "$2")" >> "$work/$1.ini"
}

# fresh_base NAME: a copy of the sample working folder whose flows name the
# archives in Windows form.
fresh_base() {
  local base=$work/$1 flows
  rm -rf "$base"; cp -r "$root/samples/sendflows/base" "$base"
  flows=$(winepath -w "$work/flussi" | sed 's/\\/\\\\/g')
  sed -i "s|@WORKDIR@/flussi|$flows|g" "$base/usr/zel/inviaFlusso.cds"
  printf 'utente.prova\r\nPassword.Prova1\r\n' > "$base/usr/zel/lf"
}

# post NAME SETTINGS: sendflows FB 1 <base>\ Post; its exit status.
post() {
  wine_run "$sendflows" FB 1 "$(winepath -w "$work/$1")\\" Post --batch --settings "$(winepath -w "$work/$2.ini")" \
    >"$work/$1.out" 2>"$work/$1.err"
}

# round NAME SETTINGS: a send and its outcome, both recorded.
round() {
  local name=$1 ini=$2 dump
  fresh_base "$name"
  post "$name" "$ini" || { fail "$name: Post:"; cat "$work/$name.err"; return; }
  [ ! -e "$work/$name/usr/zel/lf" ] || fail "$name: the host's credentials file was left"
  printf 'Password.Prova1\n' | wine_run "$sendflows" FB 1 "$(winepath -w "$work/$name")\\" EsitoInvioDati --batch \
      --settings "$(winepath -w "$work/$ini.ini")" --user utente.prova >"$work/$name.out" 2>"$work/$name.err" ||
    { fail "$name: EsitoInvioDati:"; cat "$work/$name.err"; return; }
  dump=$("$cdstool" dump "$work/$name/usr/zel/inviaFlusso.cds")
  for expected in "iEfbId=1 |" "IdentificativoFlusso=4711 |" "ResponseCode=200 |" \
                  "EsitoRisposta=ELABORATO CON SEGNALAZIONI |" "Segnalazione di prova: importo nullo al rigo 3"; do
    grep -qF -- "$expected" <<<"$dump" || { fail "$name: inviaFlusso.cds without \"$expected\""; echo "$dump"; return; }
  done
  echo "ok: $name: sent as flow 4711, outcome recorded in inviaFlusso.cds (read with the Linux cdstool)"
}

echo "== 1. CertificatiCA: the stand-in's certificate"
settings with-ca "$work/cert.pem"
round with-ca with-ca

echo "== 2. CertificatiCA: another authority"
settings other-ca "$work/other/cert.pem"
fresh_base other-ca
before=$(cat "$work/other-ca/usr/zel/inviaFlusso.cds")
requests=$(wc -l < "$work/requests.jsonl")
if post other-ca other-ca; then
  fail "other-ca: a certificate of another authority was accepted"
elif ! grep -q "certificato del server non attendibile" "$work/other-ca.err"; then
  fail "other-ca: refused, but not for the certificate:"; cat "$work/other-ca.err"
elif [ "$(cat "$work/other-ca/usr/zel/inviaFlusso.cds")" != "$before" ] ||
     [ "$(wc -l < "$work/requests.jsonl")" != "$requests" ]; then
  fail "other-ca: refused, but something was sent or recorded"
else
  echo "ok: other-ca: refused: $(grep -m1 "certificato" "$work/other-ca.err")"
fi

echo "== 3. the Windows store of trusted roots"
settings store
fresh_base unchecked
if post unchecked store; then
  echo "note: with no CertificatiCA and the certificate in no store, Wine's Schannel took it: it checks no server certificate"
else
  echo "note: with no CertificatiCA and the certificate in no store, the call was refused: $(grep -m1 . "$work/unchecked.err")"
fi
# A certificate in a system store is a key named by its SHA-1 thumbprint
# holding "Blob": its properties serialized, here the one that matters, the
# certificate itself (property 32, CERT_CERT_PROP_ID: id, 1, length, DER bytes).
openssl x509 -in "$work/cert.pem" -outform DER -out "$work/cert.der"
thumbprint=$(openssl x509 -in "$work/cert.pem" -noout -fingerprint -sha1 | sed 's/.*=//; s/://g')
blob=$(python3 - "$work/cert.der" <<'PY'
import struct, sys
der = open(sys.argv[1], "rb").read()
print((struct.pack("<III", 32, 1, len(der)) + der).hex())
PY
)
wine_run reg add "HKLM\\Software\\Microsoft\\SystemCertificates\\Root\\Certificates\\$thumbprint" \
  /v Blob /t REG_BINARY /d "$blob" /f >/dev/null
round store store
wine_run reg delete "HKLM\\Software\\Microsoft\\SystemCertificates\\Root\\Certificates\\$thumbprint" /f >/dev/null

echo "== 4. the stand-in built for Windows"
mkdir -p "$work/win-stub"
wine_run "$windows_stub" --make-cert "$(winepath -w "$work/win-stub")"
# Started through exec, so that $! is the stub's own process, which ends on SIGTERM.
(exec "$root/cmake/wine-emulator.sh" "$windows_stub" --cert "$(winepath -w "$work/win-stub/cert.pem")" \
  --key "$(winepath -w "$work/win-stub/key.pem")" \
  --script "$(winepath -w "$root/samples/sendflows/flowservice-script.json")" \
  --port-file "$(winepath -w "$work/win-stub/port")" >"$work/win-stub/log" 2>&1) &
windows_stub_pid=$!
for _ in $(seq 300); do [ -s "$work/win-stub/port" ] && break; sleep 0.1; done
if [ -s "$work/win-stub/port" ]; then
  address="https://localhost:$(tr -d '\r\n' < "$work/win-stub/port")/FlussiFinanziariWS/rest/"
  settings windows-stub "$work/win-stub/cert.pem"
  round windows-stub windows-stub
else
  fail "windows-stub: flowservice-stub.exe did not start:"; cat "$work/win-stub/log"
fi
kill "$windows_stub_pid" 2>/dev/null || true
wait "$windows_stub_pid" 2>/dev/null || true

echo
if [ "$failures" -ne 0 ]; then echo "$failures check(s) of the Windows sendflows failed"; exit 1; fi
echo "The Windows sendflows sends, records and refuses an untrusted service as it should."
