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
# Words of 2 to 40 letters of code page 1252 (the others cannot be looked up).
letters() { grep -E '^[[:alpha:]]{2,40}$' | iconv -f UTF-8 -t CP1252 2> /dev/null | iconv -f CP1252 -t UTF-8; }
tail -n +2 "$dic" | sed 's|/.*||; s|[[:space:]].*||' | iconv -f "$enc" -t UTF-8 -c | LC_ALL=C.UTF-8 letters |
    LC_ALL=C sort -u > "$work/stems"
unmunch "$dic" "$aff" 2> /dev/null | iconv -f "$enc" -t UTF-8 -c | LC_ALL=C.UTF-8 letters | LC_ALL=C sort -u |
    LC_ALL=C comm -23 - "$work/stems" > "$work/all_forms"
# Forms the list does not hold as written: the lookup column of `ocr lookup` is not 0.
lookup() { xargs -d '\n' -n 400 "$ocr" --data "$data" lookup --lang "$id" 2> /dev/null || true; }
# N lines drawn evenly at random: a first pass keeps about 2N of them, the second shuffles those.
sample() {
    total=$(wc -l < "$3")
    awk -v p="$(awk -v n="$1" -v t="$total" 'BEGIN { print t ? 2 * n / t : 0 }')" -v seed="$2" \
        'BEGIN { srand(seed) } rand() < p' "$3" |
    awk -v n="$1" -v seed="$2" 'BEGIN { srand(seed) } { line[NR] = $0 }
    END { for (i = NR; i > 1; i--) { j = int(rand() * i) + 1; t = line[i]; line[i] = line[j]; line[j] = t }
          for (i = 1; i <= n && i <= NR; i++) print line[i] }'
}
sample $((count * 4)) 1 "$work/all_forms" | lookup | awk '$2 != 0 { print $1 }' | head -n "$count" > "$work/forms"
# One letter of a listed stem of 4 or more letters replaced by another letter of the stems' alphabet.
LC_ALL=C.UTF-8 awk -v seed=2 -v n="$count" '
    { if (length($0) >= 4) stem[++m] = $0; for (i = 1; i <= length($0); i++) seen[tolower(substr($0, i, 1))] = 1 }
    END { srand(seed); for (c in seen) abc[++k] = c
          for (done = 0; done < n && m > 0;) {
              w = stem[int(rand() * m) + 1]; p = int(rand() * length(w)) + 1; c = abc[int(rand() * k) + 1]
              if (c == tolower(substr(w, p, 1))) continue
              print substr(w, 1, p - 1) c substr(w, p + 1); done++ } }' "$work/stems" > "$work/corrupt"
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
