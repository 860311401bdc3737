#!/bin/sh
# The Vietnamese build through `ocr`: lookups without a list (refused) and over one written by `ocrlangdata
# wordlist`, a rendered letter read as one glyph, and a rendered line read back or refused.
#   viet_check.sh OCR OCRLANGDATA OCRRENDER WORKDIR
set -eu
ocr=$1 langdata=$2 render=$3 work=$4
rm -rf "$work"
mkdir -p "$work/none" "$work/data"
fail() { echo "FAIL: $*" >&2; exit 1; }

# Without its list the lookup fails, naming the file, and looks up no word.
if "$ocr" --data "$work/none" lookup --lang 30 a ab > "$work/none.txt" 2> "$work/none-err.txt"; then
    fail "lookups without a list exited 0"
fi
[ ! -s "$work/none.txt" ] || fail "lookups without a list printed $(cat "$work/none.txt")"
grep -qx "ocr: the word list $work/none/dict_vn.dat is missing" "$work/none-err.txt" ||
    fail "lookups without a list said $(cat "$work/none-err.txt")"

# Listed in small letters, looked up in capitals: the build folds its own capitals, the marked ones too.
printf 'vi\341\273\207t\nNam\nti\341\272\277ng\n' | "$langdata" wordlist dict_vn.dat --out "$work/data"
"$ocr" --data "$work/data" lookup --lang 30 "$(printf 'VI\341\273\206T')" "$(printf 'Vi\341\273\207t')" viet \
    NAM "$(printf 'TI\341\272\276NG')" abcdef > "$work/listed.txt"
cat > "$work/expected.txt" <<END
$(printf 'VI\341\273\206T') 0
$(printf 'Vi\341\273\207t') 0
viet -1
NAM 0
$(printf 'TI\341\272\276NG') 0
abcdef -2
END
diff "$work/expected.txt" "$work/listed.txt" || fail "lookups over a list"

# A word that cannot be written is reported and the rest still written.
if printf 'a\nok\n' | "$langdata" wordlist dict_vn.dat --out "$work/data" 2> "$work/rejected.txt"; then
    fail "a one-unit word accepted"
fi
grep -q 'line 1' "$work/rejected.txt" || fail "rejected line not named"
[ "$("$ocr" --data "$work/data" lookup --lang 30 OK)" = "OK 0" ] || fail "the rest of the list"

# One rendered letter through the single-glyph entry: the low byte of U+01B0.
printf '\306\260\n' > "$work/u.txt"
"$render" --text "$work/u.txt" --font "DejaVu Sans" --size 24 --dpi 96 --out "$work/u"
"$ocr" --data "$work/data" glyph "$work/u.png" --lang 30 --single > "$work/glyph.txt"
head -n 1 "$work/glyph.txt" | grep -q '^count [1-9]' || fail "count line: $(head -n 1 "$work/glyph.txt")"
[ "$(sed -n 2p "$work/glyph.txt")" = "0xB0" ] || fail "first candidate $(sed -n 2p "$work/glyph.txt")"
tail -n 1 "$work/glyph.txt" | grep -q '^confidence [0-9]' || fail "confidence line"

# A rendered line reads back; a missing image is an error.
printf 'Vi\341\273\207t Nam\n' > "$work/line.txt"
"$render" --text "$work/line.txt" --font "DejaVu Sans" --size 24 --dpi 96 --out "$work/line"
"$ocr" --data "$work/data" textline "$work/line.png" --lang 30 > "$work/read.txt" || fail "line refused"
head -n 1 "$work/read.txt" | grep -q "$(printf 'Vi\341\273\207t')" || fail "line read as $(head -n 1 "$work/read.txt")"
if "$ocr" textline "$work/missing.png" --lang 30 2> "$work/missing.txt"; then fail "missing image accepted"; fi
grep -q '^error: ' "$work/missing.txt" || fail "missing image message"
echo ok
