#!/bin/sh
# `ocr point` on lines drawn in faces the trainers never draw: pointing at a character of a traditional,
# simplified, Japanese, Korean and Thai line gives the line's height (a status of 0 or more) and the phrase
# that holds the character, read with no truth file (both mode numbers of the Chinese lines); a point off the
# line reads nothing.
# Usage: point_check.sh OCR OCRRENDER DATA_DIR WORK_DIR
set -eu
ocr=$1
render=$2
data=$3
work=$4
rm -rf "$work"
mkdir -p "$work"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# point MODE FONT TEXT INDEX PHRASE: draws TEXT, points at the middle of its INDEX-th character (from 1) and
# expects a record whose text is PHRASE.
point() {
    printf '%s\n' "$3" >"$work/line.txt"
    "$render" --text "$work/line.txt" --font "$2" --size 12 --out "$work/line" >/dev/null 2>&1 ||
        fail "could not draw $3 in $2"
    at=$(awk -F '\t' -v i="$4" '$1 == 6 && ++n == i { print int($7 + $9 / 2), int($8 + $10 / 2) }' "$work/line.tsv")
    [ -n "$at" ] || fail "$3 has no character $4"
    # shellcheck disable=SC2086
    "$ocr" --data "$data" point "$work/line.png" $at --mode "$1" >"$work/out" 2>"$work/err" ||
        fail "mode $1, $3 at character $4: $(cat "$work/out" "$work/err")"
    grep -Eq '^status [0-9]+$' "$work/out" || fail "mode $1, $3: $(cat "$work/out")"
    grep -q "^[0-9]* [0-9]* [0-9]* [0-9]* $5\$" "$work/out" ||
        fail "mode $1, $3 at character $4: no record $5 in $(tr '\n' '|' <"$work/out")"
}

# Words of each script's first classes, which even the reduced classifier files train.
point 1 "Noto Serif CJK TC" "日本文化中心" 3 "文化"
point 2 "Noto Serif CJK SC" "保安部长不必" 3 "部长"
point 1001 "Noto Serif CJK TC" "中文人口" 1 "中文"
point 1002 "Noto Serif CJK SC" "不必保安" 3 "保安"
point 3 "Noto Serif CJK JP" "一家の安易な運河" 4 "安易"
point 4 "Noto Serif CJK KR" "고기 가게 국가 기관" 7 "기관"
point 20 "Norasi" "ประเทศไทยมีช้าง" 7 "ไทย"
# A point on the blank margin, away from the line, reads nothing: a negative status and no record.
if "$ocr" --data "$data" point "$work/line.png" 5 5 --mode 20 >"$work/out" 2>"$work/err"; then
    fail "the margin read: $(cat "$work/out")"
fi
grep -Eq '^status -[0-9]+$' "$work/out" || fail "the margin: $(cat "$work/out" "$work/err")"
[ "$(wc -l <"$work/out")" -eq 1 ] || fail "the margin gave records: $(cat "$work/out")"
echo "ocr point read a phrase of each script"
