# Sourced by the scripts that run sendflows against the local stand-in of the
# flow service. Makes a temporary folder ($work) removed at exit, a fresh
# certificate in it, starts flowservice-stub from build folder $1 with script
# $2 (and further stub options), and sets $base to its service address and
# $work/sendflows.ini to settings that trust it.
start_flowservice_stub() {
  local bin=$1 script=$2
  shift 2
  stub_pid=""
  work=$(mktemp -d)
  trap 'if [ -n "$stub_pid" ]; then kill "$stub_pid" 2>/dev/null || true; wait "$stub_pid" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
  "$bin/src/sendflows/flowservice-stub" --make-cert "$work"
  "$bin/src/sendflows/flowservice-stub" --cert "$work/cert.pem" --key "$work/key.pem" --script "$script" \
    --port-file "$work/port" --record "$work/requests.jsonl" "$@" > "$work/stub.log" 2>&1 &
  stub_pid=$!
  for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
  [ -s "$work/port" ] || { echo "flowservice-stub did not start" >&2; cat "$work/stub.log" >&2; exit 2; }
  base="https://127.0.0.1:$(cat "$work/port")/FlussiFinanziariWS/rest/"
  printf '[Servizio]\nProduzione=%s\nCollaudo=%s\nCertificatiCA=%s\n' "$base" "$base" "$work/cert.pem" > "$work/sendflows.ini"
}
