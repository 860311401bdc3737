#!/bin/sh
# Checks of the ocr tool's line-image kernel commands against rendered print, ImageMagick and zint.
#   kernel_commands_check.sh OCR OCRRENDER single|components|barcode|linerects|reads
set -eu
ocr=$1
render=$2
check=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'Pack my box with\nfive dozen liquor jugs\nand quickly fix it\n' > text.txt
"$render" --text text.txt --font "DejaVu Sans" --size 12 --out page
# The three line boxes: left top width height.
set -- $(awk -F'\t' '$1 == 4 {print $7, $8, $9, $10}' page.tsv | tr '\n' ' ')
l1=$1 t1=$2 h1=$4 l2=$5 t2=$6 w2=$7 h2=$8 t3=${10} h3=${12}
fail() { echo "FAIL: $*" >&2; exit 1; }
case $check in
single)
    # A crop from the middle of the first line to the middle of the third: the second line whole, halves of
    # the others.
    y0=$((t1 + h1 / 2)); y1=$((t3 + h3 / 2)); x0=$((l2 - 10))
    convert page.png -crop $((w2 + 20))x$((y1 - y0))+$x0+$y0 +repage crop.png
    left=10; top=$((t2 - y0)); right=$((10 + w2 - 1)); bottom=$((top + h2 - 1))
    "$ocr" single crop.png --mode 0x1005 > out.txt || fail "ocr single: $(cat out.txt)"
    tail -1 out.txt | grep -qx 'status 0' || fail "status: $(tail -1 out.txt)"
    n=$(grep -c '^U+' out.txt) || true
    [ "$n" -ge 10 ] || fail "only $n records"
    awk -v l=$left -v t=$top -v r=$right -v b=$bottom '/^U\+/ {
        if ($2 < l - 2 || $3 < t - 2 || $4 > r + 2 || $5 > b + 2) { print "outside: " $0; bad = 1 } }
        END { exit bad }' out.txt || fail "a record outside the target line"
    convert crop.png -compress none BMP3:crop.bmp
    "$ocr" single crop.bmp --mode 0x1005 --bmp > bmp.txt || fail "ocr single --bmp"
    cmp -s out.txt bmp.txt || fail "the BMP entry differs"
    ;;
components)
    convert page.png -threshold 50% bilevel.png
    convert bilevel.png -define connected-components:verbose=true -connected-components 8 null: |
        awk 'NR > 1 && $5 ~ /\(0\)|\(0,0,0\)/ { split($2, a, /[x+]/); print a[3], a[4], a[1], a[2], $4 }' |
        sort > magick.txt
    "$ocr" components bilevel.png | awk -F'\t' 'NR > 1 { print $7, $8, $9, $10, $12 }' | sort > ours.txt
    [ -s magick.txt ] || fail "ImageMagick found no components"
    diff magick.txt ours.txt || fail "components differ from ImageMagick"
    ;;
barcode)
    zint --quietzones -b 20 -d "Kernel-128" -o code128.png
    [ "$("$ocr" barcode code128.png)" = "Kernel-128" ] || fail "Code 128 not read"
    [ "$("$ocr" barcode code128.png --bpp 24)" = "Kernel-128" ] || fail "Code 128 not read at 24 bits"
    if "$ocr" barcode page.png > none.txt; then fail "text read as a barcode"; fi
    grep -qx 'status 0' none.txt || fail "no status line"
    if "$ocr" barcode missing.png 2> error.txt; then fail "a missing image succeeded"; fi
    grep -q '^error: ' error.txt || fail "no error line"
    ;;
linerects)
    "$ocr" linerects page.png --records page.tsv --mode 0x1005 > out.txt || fail "ocr linerects"
    tail -1 out.txt | grep -qx 'status 0' || fail "status"
    # The middle line is kept: every record lies in its rows.
    awk -v t=$t2 -v b=$((t2 + h2 - 1)) '/^U\+/ { if ($3 < t || $5 > b) bad = 1; n++ } END { exit bad || n < 10 }' \
        out.txt || fail "records outside the middle line"
    ;;
reads)
    # The kernel's line entry is character recognition's: a Japanese line in a face no trainer draws comes
    # back as its characters, not U+FFFD.
    printf 'これはペンですかそうです\n' > japanese.txt
    "$render" --text japanese.txt --font "Noto Serif CJK JP" --size 16 --out japanese
    "$ocr" single japanese.png --mode 0x11003 > out.txt || fail "ocr single: $(cat out.txt)"
    tail -1 out.txt | grep -qx 'status 0' || fail "status: $(tail -1 out.txt)"
    if grep -q '^U+FFFD' out.txt; then fail "U+FFFD read: $(cat out.txt)"; fi
    read=$(awk '/^U\+/ { printf "%s ", substr($1, 3) }' out.txt)
    found=0
    # Kana (every table trains them, the reduced ones too): こ れ は ペ ン で す か そ う.
    for code in 3053 308C 306F 30DA 30F3 3067 3059 304B 305D 3046; do
        case " $read" in *" $code "*) found=$((found + 1)) ;; esac
    done
    [ "$found" -ge 8 ] || fail "only $found of the line's 10 kana read: $read"
    ;;
*)
    fail "unknown check $check"
    ;;
esac
