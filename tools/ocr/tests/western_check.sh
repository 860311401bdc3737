#!/bin/sh
# The Western European build through `ocr`: a rendered "ö" read as one glyph, usage errors of `glyph
# --single`, and a rendered German line through `textline --lang 7`.
#   western_check.sh OCR OCRRENDER WORKDIR
set -eu
ocr=$1 render=$2 work=$3
rm -rf "$work"
mkdir -p "$work/data"
fail() { echo "FAIL: $*" >&2; exit 1; }

printf '\303\266\n' > "$work/o.txt"
"$render" --text "$work/o.txt" --font "DejaVu Sans" --size 24 --dpi 96 --out "$work/o"
"$ocr" --data "$work/data" glyph "$work/o.png" --lang 7 --single > "$work/glyph.txt"
head -n 1 "$work/glyph.txt" | grep -q '^count [1-9]' || fail "count line: $(head -n 1 "$work/glyph.txt")"
[ "$(sed -n 2p "$work/glyph.txt")" = "U+00F6" ] || fail "first candidate $(sed -n 2p "$work/glyph.txt")"
tail -n 1 "$work/glyph.txt" | grep -q '^confidence [0-9]' || fail "confidence line"
if "$ocr" glyph "$work/o.png" --lang 16 --single 2> /dev/null; then fail "Turkish id accepted"; fi
if "$ocr" glyph "$work/missing.png" --lang 7 --single 2> "$work/missing.txt"; then fail "missing image"; fi
grep -q '^error: ' "$work/missing.txt" || fail "missing image message"

printf 'Gr\303\274\303\237e aus K\303\266ln\n' > "$work/line.txt"
"$render" --text "$work/line.txt" --font "DejaVu Sans" --size 24 --dpi 96 --out "$work/line"
"$ocr" --data "$work/data" textline "$work/line.png" --lang 7 > "$work/read.txt" || fail "German line refused"
echo "read: $(head -n 1 "$work/read.txt")"
