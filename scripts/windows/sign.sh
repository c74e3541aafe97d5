#!/usr/bin/env bash
# Signs Windows programs and installers (Authenticode) with osslsigncode, in
# place. The certificate is the school supplier's and never lives in the
# repository: give its files on the command line.
# Usage: scripts/windows/sign.sh CERT.pem KEY.pem FILE...
#        (KEY_PASSWORD in the environment when the key is encrypted)
set -euo pipefail
[ $# -ge 3 ] || { echo "uso: $0 CERTIFICATO.pem CHIAVE.pem FILE..." >&2; exit 2; }
cert=$1 key=$2; shift 2
password=()
[ -n "${KEY_PASSWORD:-}" ] && password=(-pass "$KEY_PASSWORD")
for file in "$@"; do
  signed=$(dirname "$file")/.signing-$$-$(basename "$file")
  rm -f "$signed"
  # The signed copy takes the name only when complete.
  if osslsigncode sign -certs "$cert" -key "$key" "${password[@]}" -h sha256 -n "KormaVale" \
       -in "$file" -out "$signed" >/dev/null; then
    mv -f "$signed" "$file"
    echo "firmato: $file"
  else
    rm -f "$signed"; echo "firma non riuscita: $file" >&2; exit 1
  fi
done
