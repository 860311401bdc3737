#!/usr/bin/env bash
# ocrtrain cjk --seed: the default seed given by hand writes the same file as no --seed, another seed another
# file, and a seed that is not a number is refused before anything is written.
set -euo pipefail
ocrtrain=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/default" "$dir/same" "$dir/other" "$dir/bad"
train() { "$ocrtrain" cjk --config reduced --files jis --threads 2 --out "$@" >/dev/null; }
train "$dir/default"
train "$dir/same" --seed 0x43a5eed0
train "$dir/other" --seed 7
cmp -s "$dir/default/jocr" "$dir/same/jocr" || { echo "the default seed given by hand wrote another file"; exit 1; }
if cmp -s "$dir/default/jocr" "$dir/other/jocr"; then
    echo "seed 7 wrote the default seed's file"
    exit 1
fi
if out=$("$ocrtrain" cjk --config reduced --files jis --seed seven --out "$dir/bad" 2>&1); then
    echo "a seed that is not a number passed: $out"
    exit 1
fi
echo "$out" | grep -q "seven" || { echo "the error does not name the seed: $out"; exit 1; }
[ -z "$(ls -A "$dir/bad")" ] || { echo "files were written: $(ls "$dir/bad")"; exit 1; }
echo "seeds ok"
