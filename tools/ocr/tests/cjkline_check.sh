#!/bin/sh
# `ocr line` on Chinese lines: the segment limit, passes switched off by name, and rendered lines read end to
# end whatever classifier files the data directory holds (none, or the fixture's).
# Usage: cjkline_check.sh OCR OCRRENDER LANGUAGE_FIXTURE_DIR DATA_DIR WORK_DIR
set -eu
ocr=$1
render=$2
languages=$3
data=$4
work=$5
rm -rf "$work"
mkdir -p "$work/empty" "$work/both"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# The classifier fixture beside the language fixture's code tables and phrase files.
"$ocr" fixture "$work/fixture" >/dev/null
cp "$languages"/* "$work/fixture"/* "$work/both/"

# N separate marks as a 24-bit BMP.
marks() {  # marks N FILE
    python3 "$(dirname "$0")/separate_marks.py" "$1" "$2"
}
marks 299 "$work/m299.bmp"
marks 300 "$work/m300.bmp"
"$ocr" --data "$work/empty/" line "$work/m299.bmp" --mode 0x1001 >"$work/out" || fail "299 marks were not read"
[ "$(grep -c '"box"' "$work/out")" -gt 0 ] || fail "299 marks gave no characters"
if "$ocr" --data "$work/empty/" line "$work/m300.bmp" --mode 0x1001 >"$work/out"; then fail "300 marks were read"; fi
grep -qx 'status -4' "$work/out" || fail "300 marks: expected status -4, got $(cat "$work/out")"

# Passes switched off by name; an unknown name is an error.
if "$ocr" --data "$work/empty/" line "$work/m299.bmp" --mode 0x1001 --without PhraseMatchPass,NoSuchPass \
    >"$work/out" 2>"$work/err"; then fail "an unknown pass was accepted"; fi
[ ! -s "$work/out" ] || fail "output for an unknown pass"
grep -q '^error: .*NoSuchPass' "$work/err" || fail "no error for an unknown pass"

# Rendered lines, traditional and simplified, on no classifier files and on the fixture's.
printf '中文一二口八\n' >"$work/line.txt"
"$render" --text "$work/line.txt" --font "Noto Sans CJK TC" --size 12 --out "$work/line" ||
    fail "could not render the line"
for dir in "$work/empty/" "$work/fixture/" "$work/both/" "$data/"; do
    for mode in 0x1001 0x1002; do
        "$ocr" --data "$dir" line "$work/line.png" --mode $mode >"$work/out" 2>"$work/err" ||
            fail "mode $mode on $dir: $(cat "$work/out" "$work/err")"
    done
done
# With the fixture's templates and code tables both scripts read the characters that made templates.
for mode in 0x1001 0x1002; do
    "$ocr" --data "$work/both/" line "$work/line.png" --mode $mode >"$work/out"
    head -n 1 "$work/out" | grep -q '一二口八$' || fail "mode $mode read $(head -n 1 "$work/out")"
    "$ocr" --data "$work/both/" line "$work/line.png" --mode $mode --without PhraseMatchPass,Ph30Apply >"$work/out" ||
        fail "mode $mode without the phrase passes"
    head -n 1 "$work/out" | grep -q '一二口八$' || fail "mode $mode without the phrase passes read $(head -n 1 "$work/out")"
done
echo "cjkline checks passed"
