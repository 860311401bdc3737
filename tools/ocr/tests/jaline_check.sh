#!/bin/sh
# `ocr line` on Japanese lines: the segment limit in the Japanese modes, the Japanese passes switched off by
# name, and a rendered kana line read end to end on no classifier files and on the data directory's.
# Usage: jaline_check.sh OCR OCRRENDER DATA_DIR WORK_DIR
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
# N separate marks as a 24-bit BMP.
marks() {  # marks N FILE
    python3 "$(dirname "$0")/separate_marks.py" "$1" "$2"
}
marks 299 "$work/m299.bmp"
marks 300 "$work/m300.bmp"
for mode in 0x11003 0x1003; do
    "$ocr" --data "$work/empty/" line "$work/m299.bmp" --mode $mode >"$work/out" || fail "$mode: 299 marks were not read"
    [ "$(grep -c '"box"' "$work/out")" -gt 0 ] || fail "$mode: 299 marks gave no characters"
    if "$ocr" --data "$work/empty/" line "$work/m300.bmp" --mode $mode >"$work/out"; then fail "$mode: 300 marks were read"; fi
    grep -qx 'status -4' "$work/out" || fail "$mode: 300 marks: expected status -4, got $(cat "$work/out")"
done

# The Japanese pass names are taken, the Chinese ones still are; an unknown name is an error.
"$ocr" --data "$work/empty/" line "$work/m299.bmp" --mode 0x11003 \
    --without JaLookalikePass,JaVoicedMarkPass,JaKanaScriptPass,Ph30Apply,PhraseMatchPass >"$work/out" ||
    fail "the Japanese pass names were refused"
if "$ocr" --data "$work/empty/" line "$work/m299.bmp" --mode 0x11003 --without JaLookalikePass,NoSuchPass \
    >"$work/out" 2>"$work/err"; then fail "an unknown pass was accepted"; fi
[ ! -s "$work/out" ] || fail "output for an unknown pass"
grep -q '^error: .*NoSuchPass' "$work/err" || fail "no error for an unknown pass"

# A rendered kana and kanji line on no classifier files (cells unread) and on the data directory's files.
printf 'ばぱがか日本語\n' >"$work/line.txt"
"$render" --text "$work/line.txt" --font "Noto Sans CJK JP" --size 12 --out "$work/line" ||
    fail "could not render the line"
for dir in "$work/empty/" "$data/"; do
    for mode in 0x11003 0x1003; do
        "$ocr" --data "$dir" line "$work/line.png" --mode $mode >"$work/out" 2>"$work/err" ||
            fail "mode $mode on $dir: $(cat "$work/out" "$work/err")"
    done
done
# Renders TEXT in Noto Sans CJK JP and requires both Japanese modes to read it back exactly: read_back NAME TEXT.
read_back() {
    printf '%s\n' "$2" >"$work/$1.txt"
    "$render" --text "$work/$1.txt" --font "Noto Sans CJK JP" --size 12 --out "$work/$1" ||
        fail "could not render the $1 line"
    for mode in 0x11003 0x1003; do
        "$ocr" --data "$data/" line "$work/$1.png" --mode $mode >"$work/out" 2>"$work/err" ||
            fail "mode $mode on the $1 line: $(cat "$work/out" "$work/err")"
        [ "$(head -n 1 "$work/out")" = "$2" ] || fail "mode $mode read \"$(head -n 1 "$work/out")\""
    done
}
# On the data directory's trained file both Japanese modes read kana and the first kanji (classes that even
# the reduced file trains).
read_back trained "あい亜愛かきくけこ"
# The phrase pass weighs a phrase's closer reading against the distances of its characters: on distances of
# the trained files' scale, ま stays ま in できません, where a list word (よせ) would otherwise turn it into よ.
read_back phrase "できませんでした"
echo "jaline checks passed"
