#!/usr/bin/env bash
# Refreshes the pictures of the user guide, docs/guida/immagini/<system>/NAME.png, from the windows the
# window tests draw (scripts/screenshots.sh: NAME.png on Linux, windows-NAME.png under Wine): every
# picture the guide shows, as each system draws it. The pictures are committed (small PNGs), so that a
# build from a clean checkout makes the guide without drawing anything; run this after a window changes.
# Usage: scripts/docs/guide-pictures.sh [BUILD_DIR [SHOTS_DIR]]
#   BUILD_DIR: the Linux test build scripts/screenshots.sh uses (default build-test)
#   SHOTS_DIR: a folder of pictures scripts/screenshots.sh already drew (then nothing is drawn)
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ -n "${2:-}" ]; then
  shots=$(cd "$2" && pwd)
else
  shots=$(mktemp -d)
  trap 'rm -rf "$shots"' EXIT
  # A failing window check is reported; the pictures drawn still serve.
  scripts/screenshots.sh "${1:-build-test}" "$shots" >/dev/null || echo "guide-pictures: some window checks failed" >&2
fi
rm -f docs/guida/immagini/linux/*.png docs/guida/immagini/windows/*.png
status=0
for name in $(grep -oh 'immagini/[A-Za-z0-9_.-]*\.png' docs/guida/*.md | sed 's|^immagini/||' | sort -u); do
  found=0
  for system in linux windows; do
    drawn=$shots/$name
    [ "$system" = linux ] || drawn=$shots/$system-$name
    if [ -f "$drawn" ]; then cp "$drawn" "docs/guida/immagini/$system/$name"; found=1; fi
  done
  [ "$found" = 1 ] || { echo "guide-pictures: no window test draws $name" >&2; status=1; }
done
ls -1 docs/guida/immagini/*/*.png
exit $status
