#!/usr/bin/env bash
# Runs the suite's main jobs in batch mode on the bundled sample data.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bin=$root/build
out=$(mktemp -d)
echo "== cdstool: the sample flow-parameters dataset"
"$bin/src/tools/cdstool" dump samples/datasets/sample.xml
echo "Output folder: $out"
