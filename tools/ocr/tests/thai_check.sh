#!/bin/sh
# The Thai build through `ocr`: lookups without a list (refused) and over one written by `ocrlangdata wordlist`, and
# lines read back or refused.
#   thai_check.sh OCR OCRLANGDATA WORKDIR TESTDIR
set -eu
ocr=$1 langdata=$2 work=$3 here=$4
rm -rf "$work"
mkdir -p "$work/none" "$work/data"
fail() { echo "FAIL: $*" >&2; exit 1; }

long21=abcdefghijklmnopqrstu
# Without its list the lookup fails, naming the file, and looks up no word.
if "$ocr" --data "$work/none" lookup --lang 32 a ab > "$work/none.txt" 2> "$work/none-err.txt"; then
    fail "lookups without a list exited 0"
fi
[ ! -s "$work/none.txt" ] || fail "lookups without a list printed $(cat "$work/none.txt")"
grep -qx "ocr: the word list $work/none/dict_th.dat is missing" "$work/none-err.txt" ||
    fail "lookups without a list said $(cat "$work/none-err.txt")"

# No word of five units is listed: that length's header words are equal.
printf 'abc\n\340\270\201\340\270\262\340\270\243\nxy\n' | "$langdata" wordlist dict_th.dat --out "$work/data"
"$ocr" --data "$work/data" lookup --lang 32 ABC abc Abd xy XY abcde a "$long21" \
    "$(printf '\340\270\201\340\270\262\340\270\243')" > "$work/listed.txt"
cat > "$work/expected.txt" <<END
ABC 0
abc 0
Abd -1
xy 0
XY 0
abcde -2
a -1
$long21 -1
$(printf '\340\270\201\340\270\262\340\270\243') 0
END
diff "$work/expected.txt" "$work/listed.txt" || fail "lookups over a list"

# A word that cannot be written is reported and the rest still written.
if printf 'a\nok\n' | "$langdata" wordlist dict_th.dat --out "$work/data" 2> "$work/rejected.txt"; then
    fail "a one-unit word accepted"
fi
grep -q 'line 1' "$work/rejected.txt" || fail "rejected line not named"
[ "$("$ocr" --data "$work/data" lookup --lang 32 OK)" = "OK 0" ] || fail "the rest of the list"

# A line without ink is refused; a missing image is an error.
if "$ocr" textline "$here/blank_line.png" --lang 32 > "$work/blank.txt"; then fail "blank line accepted"; fi
[ "$(cat "$work/blank.txt")" = "status 0" ] || fail "blank line output"
if "$ocr" textline "$work/missing.png" --lang 32 2> "$work/missing.txt"; then fail "missing image accepted"; fi
grep -q '^error: ' "$work/missing.txt" || fail "missing image message"
echo ok
