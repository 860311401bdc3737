#!/usr/bin/env bash
# A training family that fontconfig does not match stops ocrtrain cjk before anything is written, and the
# error names the family.
set -euo pipefail
ocrtrain=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
if out=$("$ocrtrain" cjk --config reduced --files jis --fonts "No Such Family" --out "$dir" 2>&1); then
    echo "a missing family passed: $out"
    exit 1
fi
echo "$out" | grep -q "No Such Family" || { echo "the error does not name the family: $out"; exit 1; }
[ -z "$(ls -A "$dir")" ] || { echo "files were written: $(ls "$dir")"; exit 1; }
echo "missing family refused: $out"
