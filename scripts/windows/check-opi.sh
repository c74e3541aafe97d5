#!/usr/bin/env bash
# Signs an OPI flow twice with the Windows opitool under Wine (two throwaway
# PKCS#12 files made with openssl, the passwords on standard input), then, when
# the build has the tests' user-store.exe, a third time with a certificate put
# into the Wine prefix's user store (--certificato-archivio, as a smart card's
# would be found), then checks each signature on Linux with Debian's xmlsec1,
# an independent verifier that trusts only the signer's certificate, and with
# the Linux opitool when built.
# Usage: scripts/windows/check-opi.sh [WINDOWS_BUILD] [LINUX_BUILD]
#   (defaults: build-windows, build; build-windows-tests holds opitool.exe too)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
windows=$(cd "${1:-$root/build-windows}" && pwd)
linux=${2:-$root/build}
exe=$windows/src/tools/opitool.exe
[ -f "$exe" ] || { echo "no $exe: build it first (scripts/build-windows.sh)" >&2; exit 2; }
command -v xmlsec1 >/dev/null || { echo "no xmlsec1: scripts/setup.sh installs it" >&2; exit 2; }
export WINEPREFIX=${WINEPREFIX:-$windows/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
wine_run() { "$root/cmake/wine-emulator.sh" "$@"; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kv-opi-check.XXXXXX")
trap 'rm -rf "$work"' EXIT
signers=(dsga dirigente)
for who in "${signers[@]}"; do
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/$who.key" -out "$work/$who.pem" -days 2 \
    -subj "/CN=Prova $who" 2>/dev/null
  openssl pkcs12 -export -inkey "$work/$who.key" -in "$work/$who.pem" -out "$work/$who.p12" -passout "pass:prova-$who"
done
cp "$root/tests/opi/fixtures/flusso-unsigned.xml" "$work/flusso.xml"

for who in "${signers[@]}"; do
  printf 'prova-%s\n' "$who" |
    wine_run "$exe" sign "$(winepath -w "$work/flusso.xml")" --pkcs12 "$(winepath -w "$work/$who.p12")"
done

store_tool=$windows/tests/opi/user-store.exe
if [ -f "$store_tool" ]; then
  who=archivio
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/$who.key" -out "$work/$who.pem" -days 2 \
    -subj "/CN=Prova $who $$" -addext "keyUsage=critical,nonRepudiation" 2>/dev/null
  openssl pkcs12 -export -inkey "$work/$who.key" -in "$work/$who.pem" -out "$work/$who.p12" -passout "pass:prova-$who"
  openssl x509 -in "$work/$who.pem" -outform DER -out "$work/$who.der"
  wine_run "$store_tool" add "$(winepath -w "$work/$who.p12")" "prova-$who"
  trap 'wine_run "$store_tool" remove "$(winepath -w "$work/archivio.der")" || true; rm -rf "$work"' EXIT
  wine_run "$exe" certificati
  wine_run "$exe" sign "$(winepath -w "$work/flusso.xml")" --certificato-archivio "Prova $who $$" --batch
  signers+=("$who")
else
  echo "skipped: the store round (no $store_tool: build the tests, scripts/test-windows.sh)"
fi

status=0
n=0
for who in "${signers[@]}"; do
  n=$((n + 1))
  if xmlsec1 --verify --enabled-reference-uris empty,same-doc \
       --id-attr:Id "http://uri.etsi.org/01903/v1.3.2#:SignedProperties" --trusted-pem "$work/$who.pem" \
       --node-xpath "(//*[local-name()='Signature' and namespace-uri()='http://www.w3.org/2000/09/xmldsig#'])[$n]" \
       "$work/flusso.xml" 2>"$work/xmlsec1.log"; then
    echo "ok: signature $n ($who), made by the Windows opitool, verified by xmlsec1 on Linux"
  else
    echo "signature $n ($who) refused by xmlsec1:" >&2
    cat "$work/xmlsec1.log" >&2
    status=1
  fi
done
if [ -x "$linux/src/tools/opitool" ]; then
  "$linux/src/tools/opitool" verify "$work/flusso.xml" || status=1
fi
exit "$status"
