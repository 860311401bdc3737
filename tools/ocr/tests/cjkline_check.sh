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
# On the data directory's trained files each script reads a line of its own characters (of the first
# classes of each file's first block, which even the reduced files train).
read_line() {  # read_line MODE FONT TEXT
    printf '%s\n' "$3" >"$work/trained.txt"
    "$render" --text "$work/trained.txt" --font "$2" --size 12 --out "$work/trained" ||
        fail "could not render $3"
    "$ocr" --data "$data/" line "$work/trained.png" --mode "$1" >"$work/out" 2>"$work/err" ||
        fail "mode $1 on the trained data: $(cat "$work/out" "$work/err")"
    [ "$(head -n 1 "$work/out")" = "$3" ] || fail "mode $1 read \"$(head -n 1 "$work/out")\" for \"$3\""
}
read_line 0x1001 "Noto Sans CJK TC" "中文一二口八"
read_line 0x1002 "Noto Sans CJK SC" "安保办案不必"
echo "cjkline checks passed"
