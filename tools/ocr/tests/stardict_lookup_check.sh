#!/bin/sh
# `ocr stardict lookup` over a set whose index claims texts past the end of its 13-byte data file: each such
# entry prints as the empty text and is named on stderr, while the honest entry and an empty one read
# without a word.
#   stardict_lookup_check.sh OCR WORKDIR
set -eu
ocr=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

printf 'a small fruit' > "$work/set.dict"
# Word, 0 byte, big-endian offset and size: apple claims 4 GiB, huge starts and ends 2 GiB in, empty is
# honestly empty.
printf 'apple\000\000\000\000\000\377\377\377\360' > "$work/set.idx"
printf 'fits\000\000\000\000\000\000\000\000\015' >> "$work/set.idx"
printf 'huge\000\177\377\377\360\177\377\377\360' >> "$work/set.idx"
printf 'empty\000\000\000\000\015\000\000\000\000' >> "$work/set.idx"
"$ocr" stardict sort "$work/set.idx" "$work/set.sorted" || fail "sort"
"$ocr" stardict lookup --index "$work/set.sorted" --dict "$work/set.dict" apple fits huge empty \
    > "$work/out.txt" 2> "$work/err.txt" || fail "lookup: $(cat "$work/err.txt")"
[ "$(cat "$work/out.txt")" = '{"entries":[""],"word":"apple"}
{"entries":["a small fruit"],"word":"fits"}
{"entries":[""],"word":"huge"}
{"entries":[""],"word":"empty"}' ] || fail "stdout: $(cat "$work/out.txt")"
[ "$(cat "$work/err.txt")" = 'ocr: the entry of apple lies outside the dictionary data
ocr: the entry of huge lies outside the dictionary data' ] || fail "stderr: $(cat "$work/err.txt")"
echo "stardict lookup: the entries outside the data named, the others read"
