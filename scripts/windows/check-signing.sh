#!/usr/bin/env bash
# Signs copies of a Windows program and of the MSI with a throwaway
# certificate made here, and verifies the signatures against it.
# Usage: scripts/windows/check-signing.sh EXE MSI
set -euo pipefail
cd "$(dirname "$0")/../.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Prova firma KormaVale" \
  -addext "extendedKeyUsage=codeSigning" -keyout "$tmp/key.pem" -out "$tmp/cert.pem" 2>/dev/null
cp "$1" "$tmp/program.exe"; cp "$2" "$tmp/installer.msi"
scripts/windows/sign.sh "$tmp/cert.pem" "$tmp/key.pem" "$tmp/program.exe" "$tmp/installer.msi"
for file in program.exe installer.msi; do
  osslsigncode verify -CAfile "$tmp/cert.pem" -in "$tmp/$file" >"$tmp/verify.log" 2>&1 ||
    { cat "$tmp/verify.log"; echo "signature not verified: $file" >&2; exit 1; }
  echo "verified: $file"
done
