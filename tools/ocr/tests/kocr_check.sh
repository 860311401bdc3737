#!/bin/sh
# `ocr line --mode 0x1004` on Korean lines (the segment limit, pass names), `ocr kotables`, and `ocr verify`
# on a 그 rendered in NanumGothic at 48 px, read over 고 with the trained kocr's structure table (skipped
# pieces say so when the data directory has no kocr).
# Usage: kocr_check.sh OCR OCRRENDER DATA_DIR WORK_DIR
set -eu
ocr=$1
render=$2
data=$3
work=$4
rm -rf "$work"
mkdir -p "$work/empty"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# Lines of 299 and 300 separate marks.
for n in 299 300; do
    python3 "$(dirname "$0")/separate_marks.py" "$n" "$work/m$n.bmp"
done
"$ocr" --data "$work/empty/" line "$work/m299.bmp" --mode 0x1004 >"$work/out" || fail "299 marks were not read"
[ "$(grep -c '"box"' "$work/out")" -gt 0 ] || fail "299 marks gave no characters"
if "$ocr" --data "$work/empty/" line "$work/m300.bmp" --mode 0x1004 >"$work/out"; then fail "300 marks were read"; fi
grep -qx 'status -4' "$work/out" || fail "300 marks: expected status -4, got $(cat "$work/out")"
"$ocr" --data "$work/empty/" line "$work/m299.bmp" --mode 0x1004 --without KocrVerifyHangul,RuleParenPairs,Ph30Apply \
    >/dev/null || fail "the Korean pass names were refused"
if "$ocr" --data "$work/empty/" line "$work/m299.bmp" --mode 0x1004 --without NoSuchPass >/dev/null 2>"$work/err"; then
    fail "an unknown pass was accepted"
fi
grep -q '^error: .*NoSuchPass' "$work/err" || fail "no error for an unknown pass"

# The four tables, with the entries the rules rely on.
"$ocr" kotables >"$work/tables"
for line in 'lookalike 삘 빨' 'lookalike 삥 빵' 'barA 추 취' 'barB 八 시' 'open 가'; do
    grep -qx "$line" "$work/tables" || fail "kotables lacks \"$line\""
done
for t in 'open 19' 'lookalike 215' 'barA 74' 'barB 89'; do
    set -- $t
    [ "$(grep -c "^$1 " "$work/tables")" -eq "$2" ] || fail "kotables: $1 has not $2 lines"
done

# The verifier on one glyph: bad candidates and a missing kocr are reported.
printf '그\n' >"$work/geu.txt"
"$render" --text "$work/geu.txt" --font "NanumGothic" --size 11.52 --out "$work/geu" || fail "could not render 그"
if "$ocr" --data "$work/empty/" verify "$work/geu.png" --cands 고,A >"$work/out" 2>"$work/err"; then
    fail "a Latin candidate was taken"
fi
grep -q '^error: .*no Hangul syllable' "$work/err" || fail "no error for a Latin candidate"
if "$ocr" --data "$work/empty/" verify "$work/geu.png" --cands 고,그 >"$work/out"; then fail "verified without kocr"; fi
grep -qx 'status -2' "$work/out" || fail "without kocr: $(cat "$work/out")"
if [ ! -f "$data/kocr" ]; then
    echo "kocr checks passed (no trained kocr: verify on it skipped)"
    exit 0
fi
"$ocr" --data "$data/" verify "$work/geu.png" --cands 고,그 >"$work/out" || fail "verify: $(cat "$work/out")"
tail -n 1 "$work/out" | grep -qx 'final 그 950 고 1000' || fail "verify ended $(tail -n 1 "$work/out")"
echo "kocr checks passed"
