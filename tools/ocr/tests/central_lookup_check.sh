#!/bin/sh
# The Central European word check through `ocr lookup`: the Hungarian endings over lists written by
# `ocrlangdata wordlist`, a capital that the fold leaves alone, and damaged lists, refused.
#   central_lookup_check.sh OCR OCRLANGDATA WORKDIR
set -eu
ocr=$1 langdata=$2 work=$3
rm -rf "$work"
mkdir -p "$work/data"
fail() { echo "FAIL: $*" >&2; exit 1; }
lookup() { "$ocr" --data "$work/data" lookup --lang 19 "$@"; }

printf 'kér\n' | "$langdata" wordlist dict_hu.dat --out "$work/data"
# The list has no words of six letters: the lookup of kértek itself says so (-2).
[ "$(lookup kértek KÉR)" = "$(printf 'kértek -2 0 1\nKÉR 0 -1 1')" ] || fail "kértek with kér listed"
printf 'kért\n' | "$langdata" wordlist dict_hu.dat --out "$work/data"
[ "$(lookup kértek)" = "kértek -2 0 1" ] || fail "kértek with kért listed"
printf 'ťa\n' | "$langdata" wordlist dict_hu.dat --out "$work/data"
[ "$(lookup ťa Ťa)" = "$(printf 'ťa 0 -1 1\nŤa -1 -1 0')" ] || fail "Ť is not folded"
if lookup 日本 2> "$work/error.txt"; then fail "a word outside code page 1250 accepted"; fi
grep -q "not writable in code page 1250" "$work/error.txt" || fail "no message for 日本"

# Damaged lists (cut short, a length's words past the end, more than 32,768 words of one length) are named
# and no word is looked up.
damaged() {
    if lookup "$1" > "$work/out.txt" 2> "$work/error.txt"; then fail "$2: exit 0"; fi
    [ ! -s "$work/out.txt" ] || fail "$2: $(cat "$work/out.txt")"
    grep -qx "ocr: the word list $work/data/dict_hu.dat is damaged or cut short: .*" "$work/error.txt" ||
        fail "$2: $(cat "$work/error.txt")"
}
printf 'kér\nkért\nház\n' | "$langdata" wordlist dict_hu.dat --out "$work/data"
cp "$work/data/dict_hu.dat" "$work/good.dat"
head -c "$(($(wc -c < "$work/good.dat") - 1))" "$work/good.dat" > "$work/data/dict_hu.dat"
damaged kér "truncated list"
cp "$work/good.dat" "$work/data/dict_hu.dat"
printf '\377\377\377\177' | dd of="$work/data/dict_hu.dat" bs=1 seek=16 conv=notrunc 2> /dev/null
damaged kér "out-of-range list"
{
    printf '\000\000\000\000\200\000\000\000'
    printf '\000\000\000\000\000\000\000\000\000\000\000\000'
    i=0
    while [ $i -lt 27 ]; do printf '\004\000\002\000'; i=$((i + 1)); done
    awk 'BEGIN { for (i = 0; i < 32769; i++) printf "%c%c%c%c", 97 + int(i / 17576) % 26,
                 97 + int(i / 676) % 26, 97 + int(i / 26) % 26, 97 + i % 26 }'
} > "$work/data/dict_hu.dat"
damaged kert "over-full list"
echo "central lookups: ok"
