#!/bin/sh
# The alphabetic line recognizer through `ocr`: lookups over a list written by `ocrlangdata wordlist`, the
# alphanumeric stem records, rendered lines read back with their glyph boxes, touching glyphs and pass groups.
#   alphaline_check.sh OCR OCRRENDER OCRLANGDATA WORKDIR TESTDIR
set -eu
ocr=$1 render=$2 langdata=$3 work=$4 here=$5
rm -rf "$work"
mkdir -p "$work/data"
fail() { echo "FAIL: $*" >&2; exit 1; }

printf 'cat\t1\nhappy\t2\nrun\t4\ndog\t1\nhouse\t1\nParis\t1\nzzz\t0\n' |
    "$langdata" wordlist dict_eng.dat --out "$work/data"
cp "$work/data/dict_eng.dat" "$work/data/dict_id.dat"
printf 'cat\t1\n' | "$langdata" wordlist dicteng.dat --out "$work/data"

"$ocr" --data "$work/data" lookup --lang 5 cats happiest running unhappy "dog's" House HOUSE a paris PARIS x \
    abcdefghijklmnopqrstuvwxy zzz > "$work/lookup.txt"
cat > "$work/expected.txt" <<'END'
cats -2 0 1
happiest -2 0 1
running -2 0 1
unhappy -2 0 1
dog's -1 0 1
House 0 -1 1
HOUSE 0 -1 1
a 0 -1 1
paris -1 -1 0
PARIS -1 -1 0
x -2 -1 0
abcdefghijklmnopqrstuvwxy -2 -1 0
zzz -1 -1 0
END
diff "$work/expected.txt" "$work/lookup.txt" || fail "English lookups"
[ "$("$ocr" --data "$work/data" lookup --lang 27 cats)" = "cats -2 0 0" ] || fail "Indonesian list strips no suffix"

# A word list that is missing, empty or cut short fails the lookup (exit 1), naming the file, and prints no
# word; a word the list does not hold keeps its -2 and exit 0 (above).
mkdir -p "$work/broken"
: > "$work/broken/dict_eng.dat"
head -c 50 "$work/data/dicteng.dat" > "$work/broken/dicteng.dat"
for c in "31 $work/data/dict_my.dat is missing" "5 $work/broken/dict_eng.dat is empty" \
    "26 $work/broken/dict_eng.dat is empty"; do
    lang=${c%% *} want=${c#* }
    dir=$(dirname "${want%% *}")
    if "$ocr" --data "$dir" lookup --lang "$lang" cats > "$work/out.txt" 2> "$work/err.txt"; then
        fail "lookup --lang $lang beside a bad list exited 0"
    fi
    [ ! -s "$work/out.txt" ] || fail "lookup --lang $lang printed $(cat "$work/out.txt")"
    grep -qx "ocr: the word list $want" "$work/err.txt" || fail "lookup --lang $lang said $(cat "$work/err.txt")"
done
cp "$work/data/dict_eng.dat" "$work/broken/dict_eng.dat"
if "$ocr" --data "$work/broken" lookup --lang 26 cats 2> "$work/err.txt"; then fail "a cut dicteng.dat taken"; fi
grep -q "^ocr: the word list $work/broken/dicteng.dat is damaged or cut short" "$work/err.txt" ||
    fail "a cut dicteng.dat: $(cat "$work/err.txt")"

# Every other build's lookup the same way: a list missing, empty or cut short is named with exit 1 and no
# word printed (German's root-word list too); with its list sound, a word the list cannot hold keeps the
# engine's -2 and exit 0.
mkdir -p "$work/none" "$work/lists" "$work/empty" "$work/cut"
list() { printf "$2" | "$langdata" wordlist "$1" --out "$work/lists"; }
list dict_fr.dat 'chat\n'
list dict_ger.dat 'kind\n'
list rootword_ger.dat 'haus\n'
list dict_fi.dat 'talo\n'
list rootword_fi.dat 'talo\n'
list dict_tky.dat 'kedi\n'
list dict_ru.dat '\320\272\320\276\321\202\n'
list dict_po.dat 'kot\n'
list dict_cr.dat 'mama\n'
list dict_gr.dat '\316\272\316\261\316\271\n'
list dict_ar.dat '\331\203\330\252\330\247\330\250\n'
list dict_vn.dat 'Nam\n'
list dict_th.dat 'abc\n'
for f in "$work/lists"/*.dat; do
    : > "$work/empty/${f##*/}"
    head -c 60 "$f" > "$work/cut/${f##*/}"
done
cp "$work/lists/dict_ger.dat" "$work/cut/dict_ger.dat"  # only the root-word list is cut
for c in "6 dict_fr.dat" "7 dict_ger.dat" "15 dict_fi.dat" "16 dict_tky.dat" "17 dict_ru.dat" "18 dict_po.dat" \
    "24 dict_cr.dat" "25 dict_gr.dat" "28 dict_ar.dat" "30 dict_vn.dat" "32 dict_th.dat"; do
    lang=${c%% *} file=${c#* }
    cut=$file
    [ "$lang" = 7 ] && cut=rootword_ger.dat
    for d in "none $file is missing" "empty $file is empty" "cut $cut is damaged or cut short"; do
        dir=$work/${d%% *} said="the word list $dir/${d#* }"
        if "$ocr" --data "$dir" lookup --lang "$lang" kot > "$work/out.txt" 2> "$work/err.txt"; then
            fail "lookup --lang $lang beside ${d#* } exited 0"
        fi
        [ ! -s "$work/out.txt" ] || fail "lookup --lang $lang beside ${d#* } printed $(cat "$work/out.txt")"
        grep -q "^ocr: $said" "$work/err.txt" || fail "lookup --lang $lang beside ${d#* } said $(cat "$work/err.txt")"
    done
    "$ocr" --data "$work/lists" lookup --lang "$lang" kot > "$work/out.txt" 2> "$work/err.txt" ||
        fail "lookup --lang $lang over a sound list: $(cat "$work/err.txt")"
    grep -q '^kot -\{0,1\}[0-9]' "$work/out.txt" || fail "lookup --lang $lang: $(cat "$work/out.txt")"
done
for c in "suggest --lang 18" "suggest --lang 25" "baseform --lang 28"; do
    if "$ocr" --data "$work/none" $c kot > "$work/out.txt" 2> "$work/err.txt"; then fail "$c without a list exited 0"; fi
    grep -q "^ocr: the word list $work/none/dict_.* is missing" "$work/err.txt" || fail "$c said $(cat "$work/err.txt")"
done
# No word of five letters is listed: -2, and the lookup succeeds.
[ "$("$ocr" --data "$work/lists" lookup --lang 32 abcde)" = "abcde -2" ] || fail "Thai word of an empty length"
[ "$("$ocr" --data "$work/lists" lookup --lang 25 abcde)" = "abcde -2" ] || fail "Greek word of an empty length"

"$ocr" --data "$work/data" lookup --lang 26 tried > "$work/stems.txt"
printf 'tried -1 -2 0\nstem trie 0x40004\nstem tri 0x40005\nstem try 0x40006\n' | diff - "$work/stems.txt" ||
    fail "alphanumeric stem records"

# A line without ink is refused.
if "$ocr" textline "$here/blank_line.png" --lang 5 > "$work/blank.txt"; then fail "blank line accepted"; fi
[ "$(cat "$work/blank.txt")" = "status 0" ] || fail "blank line output"
if "$ocr" textline "$work/missing.png" --lang 5 2> "$work/missing.txt"; then fail "missing image accepted"; fi
grep -q '^error: ' "$work/missing.txt" || fail "missing image message"

# A rendered line reads back exactly, each entry's box the glyph's box of the renderer's table.
printf 'hand the bread\n' > "$work/line.txt"
"$render" --text "$work/line.txt" --font "DejaVu Sans" --size 24 --dpi 96 --out "$work/line"
"$ocr" textline "$work/line.png" --lang 5 > "$work/read.txt"
[ "$(head -n 1 "$work/read.txt")" = "hand the bread" ] || fail "read $(head -n 1 "$work/read.txt")"
tail -n +2 "$work/read.txt" | awk '$1 != "U+0020" { print $3, $5, $4, $6 }' > "$work/boxes.txt"
awk -F '\t' '$1 == 6 { print $7, $8, $7 + $9 - 1, $8 + $10 - 1 }' "$work/line.tsv" > "$work/glyphs.txt"
diff "$work/glyphs.txt" "$work/boxes.txt" || fail "glyph boxes"

# Touching glyphs (drawn one pixel closer) still read back; each pass group can be switched off, and a
# name outside the four groups is refused.
printf 'The 2 quick 1 brown\n' > "$work/touching.txt"
"$render" --text "$work/touching.txt" --font "DejaVu Sans" --size 24 --dpi 96 --spacing -1 --out "$work/touching"
[ "$("$ocr" textline "$work/touching.png" --lang 5 | head -n 1)" = "The 2 quick 1 brown" ] || fail "touching line"
"$ocr" textline "$work/touching.png" --lang 5 --skip merge,split,group,words > /dev/null || fail "--skip all"
# A pangram in a serif face at 24 px, its letters drawn one pixel closer so that they touch, reads back whole:
# the splits cut "Th", "wn" and "zy" apart (without them it reads "™e qiick brow fox jumps over the lag dog").
printf 'The quick brown fox jumps over the lazy dog\n' > "$work/pangram.txt"
"$render" --text "$work/pangram.txt" --font "DejaVu Serif" --size 18 --dpi 96 --spacing -1 --out "$work/pangram"
pangram=$("$ocr" textline "$work/pangram.png" --lang 5 | head -n 1)
[ "$pangram" = "The quick brown fox jumps over the lazy dog" ] || fail "touching pangram read $pangram"
if "$ocr" textline "$work/touching.png" --lang 5 --skip merge,colour 2> "$work/skip.txt"; then
    fail "unknown pass group accepted"
fi
grep -q 'skip' "$work/skip.txt" || fail "unknown pass group message"
if "$render" --text "$work/touching.txt" --font "DejaVu Sans" --size 24 --spacing x --out "$work/bad" 2> /dev/null; then
    fail "spacing x accepted"
fi
# The second-generation builds: a Polish line read by the Central European build (id 18), each entry's box
# the renderer's glyph box; a Greek, a Russian and a Turkish word through their builds. The trained tables
# of a reduced build may misread one mark (ź as ż), so a read passes with every character in place and at
# most one of them another letter.
nearly() {
    printf '%s' "$1" | iconv -f UTF-8 -t UTF-32LE | od -An -v -tx4 -w4 > "$work/read32.txt"
    printf '%s' "$2" | iconv -f UTF-8 -t UTF-32LE | od -An -v -tx4 -w4 > "$work/truth32.txt"
    [ "$(wc -l < "$work/read32.txt")" -eq "$(wc -l < "$work/truth32.txt")" ] &&
        [ "$(paste "$work/read32.txt" "$work/truth32.txt" | awk '$1 != $2' | wc -l)" -le 1 ]
}
printf 'Zażółć gęślą jaźń\n' > "$work/polish.txt"
"$render" --text "$work/polish.txt" --font "DejaVu Sans" --size 24 --dpi 96 --out "$work/polish"
"$ocr" textline "$work/polish.png" --lang 18 > "$work/polish_read.txt"
nearly "$(head -n 1 "$work/polish_read.txt")" "Zażółć gęślą jaźń" || fail "polish read $(head -n 1 "$work/polish_read.txt")"
tail -n +2 "$work/polish_read.txt" | awk '$1 != "U+0020" { print $3, $5, $4, $6 }' > "$work/polish_boxes.txt"
awk -F '\t' '$1 == 6 { print $7, $8, $7 + $9 - 1, $8 + $10 - 1 }' "$work/polish.tsv" > "$work/polish_glyphs.txt"
diff "$work/polish_glyphs.txt" "$work/polish_boxes.txt" || fail "polish glyph boxes"
for case in "25 λέξη" "17 бы" "16 güçlü"; do
    id=${case%% *}
    word=${case#* }
    printf '%s\n' "$word" > "$work/word$id.txt"
    "$render" --text "$work/word$id.txt" --font "DejaVu Sans" --size 24 --dpi 96 --out "$work/word$id"
    nearly "$("$ocr" textline "$work/word$id.png" --lang "$id" | head -n 1)" "$word" || fail "id $id word"
done
echo ok
