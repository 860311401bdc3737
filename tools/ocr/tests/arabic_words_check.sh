#!/bin/sh
# The Arabic word list through `ocr lookup --lang 28` and `ocr baseform --lang 28`, over a list written by
# `ocrlangdata wordlist`: the article stripped by rule 1, the listed word as its own base, no list (refused, naming it), and a
# language other than 28 refused.
#   arabic_words_check.sh OCR OCRLANGDATA WORKDIR
set -eu
ocr=$1 langdata=$2 work=$3
rm -rf "$work"
mkdir -p "$work/data" "$work/empty"
fail() { echo "FAIL: $*" >&2; exit 1; }

# Words of six and seven letters too: a length without words counts as no list (-2), and no rule runs.
printf 'كتاب\nهدي\nدعا\nمكتبات\nالمكتبة\n' | "$langdata" wordlist dict_ar.dat --out "$work/data"
[ "$("$ocr" --data "$work/data" lookup --lang 28 كتاب الكتاب ك)" = "$(printf 'كتاب 0\nالكتاب -1\nك -1')" ] ||
    fail "lookup"
expected=$(printf '%s\n' 'الكتاب -1 1 كتاب' 'والكتاب -1 1 كتاب' 'والهدى -1 1 هدي' 'يدعو -1 10 دعا' \
    'كتاب 0 0 كتاب' 'المدرسة -1 0 -' 'والمدرسة -2 0 -')
[ "$("$ocr" --data "$work/data" baseform --lang 28 الكتاب والكتاب والهدى يدعو كتاب المدرسة \
    والمدرسة)" = "$expected" ] ||
    fail "base forms"
if "$ocr" --data "$work/empty" baseform --lang 28 الكتاب > "$work/out.txt" 2> "$work/err.txt"; then fail "no list taken"; fi
[ ! -s "$work/out.txt" ] || fail "no list: $(cat "$work/out.txt")"
grep -qx "ocr: the word list $work/empty/dict_ar.dat is missing" "$work/err.txt" || fail "no list: $(cat "$work/err.txt")"
if "$ocr" --data "$work/data" baseform --lang 27 الكتاب 2> /dev/null; then fail "language 27 accepted"; fi
echo "arabic words: ok"
