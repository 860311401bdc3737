#!/bin/sh
# Arabic lines through `ocr textline --lang 28`: the entries come left to right as the build writes them,
# the text in reading order (right to left) as the line driver puts it; a line without ink is refused.
#   arabic_textline_check.sh OCR OCRRENDER WORKDIR TESTDIR
set -eu
ocr=$1 render=$2 work=$3 here=$4
rm -rf "$work"
mkdir -p "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

printf 'كتب الطالب رسالة\n' > "$work/line.txt"
"$render" --text "$work/line.txt" --font "Noto Sans Arabic" --size 36 --dpi 96 --layout rtl --out "$work/line"
"$ocr" textline "$work/line.png" --lang 28 > "$work/read.txt" || fail "the line was refused"
# Entry rows: code, confidence and a box whose left edges rise.
tail -n +2 "$work/read.txt" > "$work/entries.txt"
[ "$(wc -l < "$work/entries.txt")" -ge 12 ] || fail "too few entries"
grep -qv '^U+[0-9A-F]\{4\} [0-9]* [0-9]* [0-9]* [0-9]* [0-9]*$' "$work/entries.txt" && fail "entry format"
sort -n -k3 -s "$work/entries.txt" | cmp -s - "$work/entries.txt" || fail "entries not left to right"
# A line of Arabic words alone reads as its entries taken from the right (compared as UTF-16 units), a paired
# mark among them turned to face the other way as the line driver turns it on a reversed line.
expected=$(awk 'BEGIN { split("00ab 00bb 0028 0029 003c 003e 005b 005d 007b 007d", m, " ")
                        for (i = 1; i <= 10; i += 2) { turn[m[i]] = m[i + 1]; turn[m[i + 1]] = m[i] } }
                { c = tolower(substr($1, 3)); print (c in turn) ? turn[c] : c }' "$work/entries.txt" |
           tac | tr -d '\n')
reading=$(head -n 1 "$work/read.txt" | tr -d '\n' | iconv -f UTF-8 -t UTF-16BE | od -An -tx1 -v | tr -d ' \n')
[ -n "$reading" ] || fail "empty reading"
[ "$reading" = "$expected" ] || fail "reading order: $reading, entries from the right: $expected"

if "$ocr" textline "$here/blank_line.png" --lang 28 > "$work/blank.txt"; then fail "blank line accepted"; fi
[ "$(cat "$work/blank.txt")" = "status 0" ] || fail "blank line output"
echo "arabic textline: ok"
