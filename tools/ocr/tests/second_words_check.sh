#!/bin/sh
# Lookups and suggestions of the second-generation builds through `ocr lookup` and `ocr suggest`, over lists
# written by `ocrlangdata wordlist`.
#   second_words_check.sh OCR OCRLANGDATA WORKDIR
set -eu
ocr=$1 langdata=$2 work=$3
rm -rf "$work"
mkdir -p "$work/data"
fail() { echo "FAIL: $*" >&2; exit 1; }
run() { "$ocr" --data "$work/data" "$@"; }

printf 'man\nmary\n' | "$langdata" wordlist dict_po.dat --out "$work/data"
[ "$(run suggest --lang 18 rnan)" = "$(printf 'rnan 1\nman 0 0:12')" ] || fail "rnan: $(run suggest --lang 18 rnan)"
run suggest --lang 18 Marv | head -2 | grep -qx "Mary 3 3:11" || fail "Marv: $(run suggest --lang 18 Marv)"
[ "$(run suggest --lang 18 man)" = "$(printf 'man 0\nman 0')" ] || fail "a listed word"
if run suggest --lang 16 kedi 2> /dev/null; then fail "Turkish has no suggestions"; fi

printf 'και\n' | "$langdata" wordlist dict_gr.dat --out "$work/data"
[ "$(run lookup --lang 25 ΚΑΙ και ΚΑΘ)" = "$(printf 'ΚΑΙ 1\nκαι 1\nΚΑΘ -1')" ] || fail "Greek lookups"
printf 'кот\n' | "$langdata" wordlist dict_ru.dat --out "$work/data"
[ "$(run lookup --lang 17 КОТ кот)" = "$(printf 'КОТ 1 1\nкот 1 1')" ] || fail "Russian lookups"
[ "$(run suggest --lang 17 ог)" = "$(printf 'ог 1\nor 0 1:11')" ] || fail "ог: $(run suggest --lang 17 ог)"
printf 'Ğab\n' | "$langdata" wordlist dict_tky.dat --out "$work/data"
[ "$(run lookup --lang 16 Ğab ğab)" = "$(printf 'Ğab 1\nğab -1')" ] || fail "Turkish Ğ"
if run lookup --lang 17 ΚΑΙ 2> "$work/error.txt"; then fail "a Greek word accepted in code page 1251"; fi
grep -q "not writable in code page 1251" "$work/error.txt" || fail "no message for a Greek word"
echo "second-generation words: ok"
