#!/bin/sh
# ocr fixture writes the four classifier files; ocr data shows their table offsets and refuses damaged copies.
set -u
ocr="$1"
dir="$2"
rm -rf "$dir" && mkdir -p "$dir" || exit 1
fail() { echo "FAIL: $*"; exit 1; }
"$ocr" fixture "$dir" >/dev/null || fail "fixture"
out=$("$ocr" data "$dir/cocr_trad" "$dir/cocr_sim" "$dir/jocr" "$dir/kocr") || fail "data on the fixture: $out"
echo "$out" | grep -q "codes 431244 vectors 552280 starts 4425432 " || fail "cocr_trad offsets: $out"
echo "$out" | grep -q "codes 339324 vectors 421722 starts 3058458 " || fail "cocr_sim offsets: $out"
[ "$(echo "$out" | grep -c '^ok$')" -eq 4 ] || fail "four files ok: $out"
size=$(wc -c < "$dir/cocr_trad")
head -c $((size - 1)) "$dir/cocr_trad" > "$dir/cocr_trad.short"
if out=$("$ocr" data "$dir/cocr_trad.short"); then fail "a short copy passed: $out"; fi
echo "$out" | grep -q "the layout needs $size" || fail "short copy's fault: $out"
if err=$("$ocr" data "$dir/unknown" 2>&1 >/dev/null); then fail "an unknown name passed"; fi
echo "$err" | grep -q "^error: " || fail "unknown name: $err"
rm -rf "$dir"
echo ok
