#!/usr/bin/env bash
# Runs the suite's main jobs in batch mode on the bundled sample data
# (after scripts/setup.sh has built everything into build/).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)

echo "== cdstool: a sample client dataset"
"$build/src/tools/cdstool" dump samples/datasets/sample.xml
echo

for job in sendflows miurexport miurexport-consuntivo bankexport; do
  echo "=================================================================="
  "scripts/samples/$job.sh" "$build"
  echo
done
