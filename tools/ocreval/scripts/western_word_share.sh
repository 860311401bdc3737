#!/bin/sh
# The share of words the Western European word check accepts, beside hunspell: COUNT forms that unmunch
# makes of the language's dictionary and that its list does not hold (what the inflection rules and the
# compound splitter should recover), and COUNT listed stems with one letter changed (what they should not
# accept). Both samples are drawn with a fixed seed.
#   western_word_share.sh OCR DATA_DIR ID DICTIONARY [COUNT]
#   e.g. western_word_share.sh build/bin/ocr build/data 7 de_DE 1000
set -eu
ocr=$1 data=$2 id=$3 dict=$4 count=${5:-1000}
aff=/usr/share/hunspell/$dict.aff dic=/usr/share/hunspell/$dict.dic
command -v hunspell > /dev/null || { echo "hunspell is not installed" >&2; exit 2; }
[ -r "$aff" ] && [ -r "$dic" ] || { echo "no $dict dictionary in /usr/share/hunspell" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
enc=$(sed -n 's/^SET[[:space:]]*//p' "$aff" | head -n 1 | tr -d '\r[:space:]')
: "${enc:=ISO8859-1}"
# Words of 2 to 40 letters of Latin-1, the part of code page 1252 that `ocr lookup` converts.
letters() {
    python3 -c 'import sys
for w in sys.stdin.read().split():
    if 2 <= len(w) <= 40 and w.isalpha() and all(ord(c) < 0x100 for c in w):
        print(w)'
}
tail -n +2 "$dic" | sed 's|/.*||; s|[[:space:]].*||' | iconv -f "$enc" -t UTF-8 -c | letters |
    LC_ALL=C sort -u > "$work/stems"
unmunch "$dic" "$aff" 2> /dev/null | sed 's|/.*||; s|[[:space:]].*||' | iconv -f "$enc" -t UTF-8 -c |
    letters | LC_ALL=C sort -u |
    LC_ALL=C comm -23 - "$work/stems" > "$work/all_forms"
# Forms the list does not hold as written: the lookup column of `ocr lookup` is not 0.
lookup() { xargs -d '\n' -n 400 "$ocr" --data "$data" lookup --lang "$id" 2> /dev/null || true; }
# N lines of FILE drawn at random with SEED.
sample() {
    python3 -c 'import random, sys
lines = open(sys.argv[3], encoding="utf-8").read().split()
random.Random(int(sys.argv[2])).shuffle(lines)
print("\n".join(lines[: int(sys.argv[1])]))' "$1" "$2" "$3"
}
sample $((count * 4)) 1 "$work/all_forms" | lookup | awk '$2 != 0 { print $1 }' | head -n "$count" > "$work/forms"
# One letter of a listed stem of 4 or more letters replaced by another letter of the stems' alphabet.
python3 -c 'import random, sys
stems = [w for w in open(sys.argv[1], encoding="utf-8").read().split() if len(w) >= 4]
alphabet = sorted({c.lower() for w in stems for c in w})
rng = random.Random(2)
done = 0
while stems and done < int(sys.argv[2]):
    w = rng.choice(stems)
    p = rng.randrange(len(w))
    c = rng.choice(alphabet)
    if c == w[p].lower():
        continue
    print(w[:p] + c + w[p + 1 :])
    done += 1' "$work/stems" "$count" > "$work/corrupt"
share() {  # FILE: "ours hunspell" accepted shares
    total=$(wc -l < "$1")
    ours=$(lookup < "$1" | awk '{ s += $NF } END { print s + 0 }')
    rejected=$(hunspell -d "${aff%.aff}" -i UTF-8 -l < "$1" | wc -l)
    awk -v t="$total" -v o="$ours" -v r="$rejected" 'BEGIN { printf "%d words: ours %.3f hunspell %.3f\n", t, o / t, (t - r) / t }'
}
printf '%s (id %s), unmunch forms not listed: ' "$dict" "$id"
share "$work/forms"
printf '%s (id %s), listed stems with one letter changed: ' "$dict" "$id"
share "$work/corrupt"
