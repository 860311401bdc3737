#!/bin/sh
# Checks of the ocr tool's page and phrase commands on rendered print, with the truth oracle standing in
# for character recognition.
#   page_commands_check.sh OCR OCRRENDER
set -eu
ocr=$1
render=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
printf 'in the house\na cat sat\non the mat\n' > text.txt
"$render" --text text.txt --font "Liberation Serif" --size 12 --out page
# The middle of a word: left + width / 2, top + height / 2 of its level-5 row.
word() { awk -F'\t' -v l="$1" -v w="$2" '$1 == 5 && $5 == l && $6 == w {print $7 + int($9 / 2), $8 + int($10 / 2)}' page.tsv; }
texts() { sed -n 's/^[0-9]* [0-9]* [0-9]* [0-9]* //p' "$1" | tr '\n' '|'; }

# Pointing at "the" and at the one-letter "a".
"$ocr" point page.png $(word 1 2) --mode 1005 --truth page.tsv > the.txt || fail "point: $(cat the.txt)"
[ "$(texts the.txt)" = "the|the house|" ] || fail "at \"the\": $(texts the.txt)"
"$ocr" point page.png $(word 2 1) --mode 1005 --truth page.tsv > a.txt || fail "point: $(cat a.txt)"
[ "$(texts a.txt)" = "a cat|a cat sat|" ] || fail "at \"a\": $(texts a.txt)"

# A drag over the three lines, in both directions.
from=$(word 1 2) to=$(word 3 2)
"$ocr" span page.png $from $to --mode 1005 --truth page.tsv > forward.txt || fail "span: $(cat forward.txt)"
"$ocr" span page.png $to $from --mode 1005 --truth page.tsv > backward.txt || fail "span: $(cat backward.txt)"
[ "$(texts forward.txt)" = "the house|a cat sat|on the|" ] || fail "span: $(texts forward.txt)"
cmp -s forward.txt backward.txt || fail "the two directions differ"
"$ocr" rect page.png 0 0 9999 9999 --mode 1005 --truth page.tsv > rect.txt || fail "rect: $(cat rect.txt)"
[ "$(texts rect.txt)" = "in the house|a cat sat|on the mat|" ] || fail "rect: $(texts rect.txt)"

# The JPEG entries on the page stored turned by 90 degrees give the upright page's boxes.
convert page.png -quality 95 upright.jpg
convert page.png -rotate 270 -quality 95 turned.jpg
"$ocr" point upright.jpg $(word 1 2) --jpeg --mode 1005 --truth page.tsv > upright.txt || fail "jpeg point"
"$ocr" point turned.jpg $(word 1 2) --jpeg --turn 90 --mode 1005 --truth page.tsv > turned.txt ||
    fail "turned jpeg point: $(cat turned.txt)"
cmp -s upright.txt turned.txt || fail "turned: $(cat turned.txt) upright: $(cat upright.txt)"
grep -q ' the$' turned.txt || fail "turned: $(cat turned.txt)"

# Page recognition: the text of every line, the stream's rows, capacities 19 and 20.
"$ocr" page page.png --mode 1005 --truth page.tsv > stream.txt || fail "page: $(cat stream.txt)"
grep -qx 'status 0' stream.txt || fail "page status: $(tail -1 stream.txt)"
for line in 'in the house' 'a cat sat' 'on the mat'; do
    grep -qx "$line" stream.txt || fail "page text lacks \"$line\""
done
[ "$(grep -c '^4	' stream.txt)" -eq 3 ] || fail "line rows: $(grep -c '^4	' stream.txt)"
if "$ocr" page page.png --mode 1005 --truth page.tsv --capacity 19 > small.txt; then fail "capacity 19 succeeded"; fi
grep -qx 'status -1' small.txt || fail "capacity 19: $(cat small.txt)"
"$ocr" page page.png --mode 1005 --truth page.tsv --capacity 20 > twenty.txt || fail "capacity 20"
[ "$(grep -c '^6	' twenty.txt)" -le 1 ] || fail "capacity 20 held more than one character"
"$ocr" page page.png --mode 1005 --truth page.tsv --client QUORVINE | grep -qx 'status 0' || fail "client"

# The reflow (mode bit 0x80000) joins a word broken by a hyphen without the hyphen and ends the
# paragraph with a line feed.
printf 'This is an exam-\nple of it.\n' > hyphen.txt
"$render" --text hyphen.txt --font "Liberation Serif" --size 12 --out hyphen
"$ocr" page hyphen.png --mode 81005 --truth hyphen.tsv > reflow.txt || fail "reflow page: $(cat reflow.txt)"
# (the text first: no banner of the analysis before it)
[ "$(sed -n '1,3p' reflow.txt | tr '\n' '|')" = "This is an exam|ple of it.||" ] || fail "reflow: $(sed -n '1,3p' reflow.txt)"
"$ocr" page hyphen.png --mode 1005 --truth hyphen.tsv | grep -qx 'This is an exam-' || fail "without reflow"

# Layout of a one-block page: one block row, no masks.
"$ocr" layout page.png --masks > layout.txt || fail "layout: $(cat layout.txt)"
[ "$(grep -c '^2	' layout.txt)" -eq 1 ] || fail "blocks: $(grep '^2	' layout.txt)"
if grep -q '^mask' layout.txt; then fail "masks on a one-block page"; fi

# An unreadable image.
echo "not an image" > bad.png
if "$ocr" page bad.png --mode 1005 2> err.txt; then fail "an unreadable image succeeded"; fi
grep -q '^error: ' err.txt || fail "no error line: $(cat err.txt)"
echo "page commands: ok"
