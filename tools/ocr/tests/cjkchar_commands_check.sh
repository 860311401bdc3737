#!/bin/sh
# ocr char on the fixture files: drawn glyphs read back as themselves, a missing, empty or damaged file
# answers status -2 and fails with its name, shape hints pick fixed sets, the Japanese pair prefill and
# rules, the Korean bracket of a tall cell.
set -u
ocr="$1"
dir="$2"
rm -rf "$dir" && mkdir -p "$dir/data" "$dir/trad" || exit 1
fail() { echo "FAIL: $*"; exit 1; }
"$ocr" fixture "$dir/data" >/dev/null || fail "fixture"
for g in 口:40:40 二:40:40 ハ:40:40 八:40:40 '<':12:48 '(':30:40; do
    name=${g%%:*}; rest=${g#*:}; w=${rest%%:*}; h=${rest#*:}
    "$ocr" glyph "$name" "$w" "$h" "$dir/$w-$h-$(printf %s "$name" | od -An -tx1 | tr -d ' \n').bmp" >/dev/null ||
        fail "glyph $name"
done
img() { echo "$dir/$2-$3-$(printf %s "$1" | od -An -tx1 | tr -d ' \n').bmp"; }
char() { "$ocr" --data "$1" char "$2" --lang "$3" ${4:+$4}; }
first() { echo "$1" | head -1 | cut -d' ' -f1; }
dist() { echo "$1" | sed -n "${2}p" | cut -d' ' -f2; }

# A glyph that made a template comes first, in each build.
for lang in 1 2 3; do
    out=$(char "$dir/data" "$(img 二 40 40)" $lang) || fail "char 二 --lang $lang: $out"
    case $lang in 3) want=ニ ;; *) want=二 ;; esac
    [ "$(first "$out")" = "$want" ] || fail "二 in language $lang: $out"
    echo "$out" | tail -1 | grep -q '^rejected [01]$' || fail "reject line: $out"
done
out=$(char "$dir/data" "$(img 口 40 40)" 1)
[ "$(first "$out")" = 口 ] || fail "口 traditional: $out"

# With cocr_sim missing a simplified request answers status -2 and fails (exit 1), naming the file; a
# traditional one succeeds.
cp "$dir/data/cocr_trad" "$dir/trad/"
out=$(char "$dir/trad" "$(img 口 40 40)" 2 2>&1)
rc=$?
[ $rc -eq 1 ] && echo "$out" | grep -qx "status -2" || fail "simplified without cocr_sim ($rc): $out"
echo "$out" | grep -qx "error: the data file .*/trad/cocr_sim is missing" || fail "the missing file's name: $out"
out=$(char "$dir/trad" "$(img 口 40 40)" 1)
[ "$(first "$out")" = 口 ] || fail "traditional beside a missing cocr_sim: $out"
# An empty copy, one a byte short and one with a class start past T are not mappable: each is named.
: > "$dir/trad/cocr_trad"
out=$(char "$dir/trad" "$(img 口 40 40)" 1 2>&1)
rc=$?
[ $rc -eq 1 ] && echo "$out" | grep -qx "error: the data file .*/trad/cocr_trad is empty" ||
    fail "an empty cocr_trad ($rc): $out"
size=$(wc -c < "$dir/data/cocr_trad")
head -c $((size - 1)) "$dir/data/cocr_trad" > "$dir/trad/cocr_trad"
out=$(char "$dir/trad" "$(img 口 40 40)" 1 2>&1)
rc=$?
[ $rc -eq 1 ] && echo "$out" | grep -qx "status -2" &&
    echo "$out" | grep -q "^error: the data file .*/trad/cocr_trad is damaged or cut short (" ||
    fail "a short cocr_trad ($rc): $out"
# Class start 17000 of cocr_trad sits at 4425432 + 34000; 0xFFFF is past T.
cp "$dir/data/cocr_trad" "$dir/trad/cocr_trad"
printf '\377\377' | dd of="$dir/trad/cocr_trad" bs=1 seek=$((4425432 + 34000)) conv=notrunc 2>/dev/null
out=$(char "$dir/trad" "$(img 口 40 40)" 1 2>&1)
rc=$?
[ $rc -eq 1 ] && echo "$out" | grep -q "^error: the data file .*/trad/cocr_trad is damaged or cut short (" ||
    fail "a class start past T ($rc): $out"

# The 0x800 hint alone with CJK classes only: no Chinese candidate, "?" at 3000 in Japanese and Korean.
out=$(char "$dir/data" "$(img 口 40 40)" 1 "--mode 0x10 --hints 0x800")
[ "$out" = "rejected 0" ] || fail "0x800 in Chinese: $out"
for lang in 3 4; do
    out=$(char "$dir/data" "$(img 口 40 40)" $lang "--mode 0x10 --hints 800")
    [ "$(echo "$out" | head -1)" = "? 3000" ] || fail "0x800 in language $lang: $out"
done

# Japanese: a first template ハ at d gives ハ at d - 4 and 八 at d; 八 at d gives ハ at d - 8, 八 at d - 4.
out=$(char "$dir/data" "$(img ハ 40 40)" 3)
[ "$(echo "$out" | sed -n 1p | cut -d' ' -f1)" = ハ ] && [ "$(echo "$out" | sed -n 2p | cut -d' ' -f1)" = 八 ] ||
    fail "ハ: $out"
[ $(($(dist "$out" 1) + 4)) -eq "$(dist "$out" 2)" ] || fail "ハ distances: $out"
echo "ハ: $(echo "$out" | head -2 | tr '\n' ' ')"
out=$(char "$dir/data" "$(img 八 40 40)" 3)
[ "$(echo "$out" | sed -n 1p | cut -d' ' -f1)" = ハ ] && [ "$(echo "$out" | sed -n 2p | cut -d' ' -f1)" = 八 ] ||
    fail "八: $out"
[ $(($(dist "$out" 1) + 4)) -eq "$(dist "$out" 2)" ] || fail "八 distances: $out"
echo "八: $(echo "$out" | head -2 | tr '\n' ' ')"

# Korean: a first template "<" in a cell four times as high as wide gives "(" then "<".
out=$(char "$dir/data" "$(img '<' 12 48)" 4)
[ "$(echo "$out" | sed -n 1p | cut -d' ' -f1)" = "(" ] && [ "$(echo "$out" | sed -n 2p | cut -d' ' -f1)" = "<" ] ||
    fail "tall <: $out"
echo "tall <: $(echo "$out" | head -2 | tr '\n' ' ')"

# An unreadable image is an error.
if err=$("$ocr" --data "$dir/data" char "$dir/none.png" --lang 1 2>&1 >/dev/null); then fail "a missing image passed"; fi
echo "$err" | grep -q '^error: ' || fail "missing image: $err"
rm -rf "$dir"
echo ok
