#!/usr/bin/env bash
# Line finding on rendered pages, against the pages' truth and side by side with tesseract:
#   compare_lines.sh BIN_DIR
# Each page is rendered with ocrrender; `ocr lines` and tesseract run on the same PNG and both are compared
# with the truth at level 4 (IoU 0.6). Exits 77 (skipped) when tesseract is not installed.
set -uo pipefail
# One thread: tesseract's OpenMP workers spin for minutes on a machine that is busy with other builds.
export OMP_THREAD_LIMIT=1
bin=$1
command -v tesseract > /dev/null || { echo "tesseract is not installed: skipped"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
check() {  # check NAME EXIT-CODE DETAIL
    if [ "$2" -eq 0 ]; then echo "ok   $1 $3"; else echo "FAIL $1 $3"; failures=$((failures + 1)); fi
}
pairs() { "$bin/ocr" compare "$1" "$2" --level 4 --iou 0.6; }
# Whether the k-th box of CAND lies on the k-th truth line (IoU >= 0.6) for every k: reading order.
in_order() {
    awk -F'\t' 'FNR == 1 { file++ }
        $1 == 4 && NF == 12 && $7 ~ /^[0-9]+$/ { n[file]++; l[file, n[file]] = $7; t[file, n[file]] = $8;
                                                 w[file, n[file]] = $9; h[file, n[file]] = $10 }
        END {
            if (n[1] != n[2]) exit 1
            for (k = 1; k <= n[1]; k++) {
                x0 = l[1,k] > l[2,k] ? l[1,k] : l[2,k]; y0 = t[1,k] > t[2,k] ? t[1,k] : t[2,k]
                a = l[1,k] + w[1,k]; b = l[2,k] + w[2,k]; x1 = a < b ? a : b
                a = t[1,k] + h[1,k]; b = t[2,k] + h[2,k]; y1 = a < b ? a : b
                i = (x1 > x0 && y1 > y0) ? (x1 - x0) * (y1 - y0) : 0
                u = w[1,k] * h[1,k] + w[2,k] * h[2,k] - i
                if (u <= 0 || i / u < 0.6) exit 1
            }
        }' "$1" "$2"
}

printf '%s\n' "The quick brown fox jumps over the lazy dog near the river bank." \
    "Pack my box with five dozen liquor jugs and then some more." \
    "How vexingly quick daft zebras jump over the tall fences here." \
    "Sphinx of black quartz, judge my vow before the night falls." \
    "Waltz, bad nymph, for quick jigs vex the watching old crowd." \
    "Bright vixens jump; dozy fowl quack as the farmer walks by." \
    "Jackdaws love my big sphinx of quartz in the morning light." \
    "The five boxing wizards jump quickly across the wide arena." \
    "Crazy Fredrick bought many very exquisite opal jewels today." \
    "We promptly judged antique ivory buckles for the next prize." > "$dir/en.txt"

for angle in 0 2; do
    p="$dir/en$angle"
    "$bin/ocrrender" --text "$dir/en.txt" --font "Liberation Serif" --size 12 --angle $angle --out "$p" || exit 1
    "$bin/ocr" lines "$p.png" > "$p.ours.tsv"
    check "Liberation Serif ${angle} deg: ocr lines exits 0" $? ""
    tesseract "$p.png" "$p.tess" --dpi 300 --psm 3 -l eng tsv > /dev/null 2>&1
    read -r ours n m iou <<< "$(pairs "$p.tsv" "$p.ours.tsv")"
    read -r theirs _ tm tiou <<< "$(pairs "$p.tsv" "$p.tess.tsv")"
    [ "$ours" = 10 ] && [ "$n" = 10 ] && [ "$m" = 10 ]
    check "Liberation Serif ${angle} deg: 10 boxes on 10 truth lines" $? "(ours $ours of $n, $m boxes, mean IoU $iou)"
    in_order "$p.tsv" "$p.ours.tsv"
    check "Liberation Serif ${angle} deg: boxes in reading order" $? ""
    [ "$ours" -ge "$theirs" ]
    check "Liberation Serif ${angle} deg: at least as many as tesseract" $? "(ours $ours, tesseract $theirs of $tm, mean IoU $tiou)"
done

# Arabic: two phrases far apart on one row; the right one comes first.
python3 -c "print('مرحبا بكم' + '\u2003' * 12 + 'في هذا العالم الكبير')" > "$dir/ar.txt" 2> /dev/null ||
    printf 'مرحبا بكم            في هذا العالم الكبير\n' > "$dir/ar.txt"
"$bin/ocrrender" --text "$dir/ar.txt" --font Amiri --size 14 --layout rtl --out "$dir/ar" || exit 1
"$bin/ocr" lines "$dir/ar.png" --code 28 > "$dir/ar.ours.tsv"
awk -F'\t' '$1 == 4 { n++; l[n] = $7 } END { exit !(n == 2 && l[1] > l[2]) }' "$dir/ar.ours.tsv"
check "Amiri, code 28: two phrases on one row, the right one first" $? "($(cut -f7,9 "$dir/ar.ours.tsv" | tr '\t\n' '+ '))"

# Arabic paragraph: pieces of one row joined, dots and marks hung onto their own line.
printf '%s\n' "في يوم من الأيام ذهب الرجل إلى السوق" "وفي الطريق رأى صديقه القديم يجري" \
    "يجري وراء زورق في نهر جميل يسير" "ثني نبتت تين ثمين نقي شيق قش" "هذا هو السطر الأخير من الفقرة هنا" \
    > "$dir/arp.txt"
"$bin/ocrrender" --text "$dir/arp.txt" --font Amiri --size 16 --layout rtl --out "$dir/arp" || exit 1
"$bin/ocr" lines "$dir/arp.png" --code 28 > "$dir/arp.ours.tsv"
read -r ours n m iou <<< "$(pairs "$dir/arp.tsv" "$dir/arp.ours.tsv")"
[ "$ours" = 5 ] && [ "$n" = 5 ]
check "Amiri paragraph, code 28: every line found" $? "(ours $ours of $n, $m boxes, mean IoU $iou)"

# CJK: a vertical Japanese page (code 3, direction 32) and a horizontal Chinese page (code 2, direction 0).
printf '%s\n' "日本語の縦書きの文章です" "これは行を探すための試験" "今日は天気がとても良いです" \
    "春の桜はとても美しいと思う" > "$dir/jp.txt"
"$bin/ocrrender" --text "$dir/jp.txt" --font "Noto Sans CJK JP" --size 12 --layout vertical --out "$dir/jp" || exit 1
"$bin/ocr" lines "$dir/jp.png" --code 3 --dir 32 > "$dir/jp.ours.tsv"
check "Noto Sans CJK JP vertical: ocr lines exits 0" $? ""
tesseract "$dir/jp.png" "$dir/jp.tess" --dpi 300 --psm 5 -l jpn_vert tsv > /dev/null 2>&1
read -r ours n m iou <<< "$(pairs "$dir/jp.tsv" "$dir/jp.ours.tsv")"
read -r theirs _ tm tiou <<< "$(pairs "$dir/jp.tsv" "$dir/jp.tess.tsv")"
[ "$ours" = "$n" ] && [ "$m" = "$n" ]
check "Noto Sans CJK JP vertical: one box per column" $? "(ours $ours of $n, $m boxes, mean IoU $iou)"
awk -F'\t' '$1 == 4 && $10 >= 300 { n++; l[n] = $7 } END { for (k = 2; k <= n; k++) if (l[k] >= l[k-1]) exit 1 }' \
    "$dir/jp.ours.tsv"
check "Noto Sans CJK JP vertical: columns from right to left" $? ""
[ "$ours" -ge "$theirs" ]
check "Noto Sans CJK JP vertical: at least as many as tesseract" $? "(ours $ours, tesseract $theirs of $tm, mean IoU $tiou)"

printf '%s\n' "我们在这里学习中文字符的识别" "和页面分析方法以及文本行的查找" "今天天气很好我们去公园散步吧" \
    "这是一个简单的测试页面用于检查" "中文横排文字的行查找是否正确" > "$dir/sc.txt"
"$bin/ocrrender" --text "$dir/sc.txt" --font "Noto Sans CJK SC" --size 12 --out "$dir/sc" || exit 1
"$bin/ocr" lines "$dir/sc.png" --code 2 --dir 0 > "$dir/sc.ours.tsv"
check "Noto Sans CJK SC: ocr lines exits 0" $? ""
tesseract "$dir/sc.png" "$dir/sc.tess" --dpi 300 --psm 3 -l chi_sim tsv > /dev/null 2>&1
read -r ours n m iou <<< "$(pairs "$dir/sc.tsv" "$dir/sc.ours.tsv")"
read -r theirs _ tm tiou <<< "$(pairs "$dir/sc.tsv" "$dir/sc.tess.tsv")"
[ "$ours" -ge "$theirs" ]
check "Noto Sans CJK SC: at least as many as tesseract" $? "(ours $ours of $n, $m boxes, mean IoU $iou; tesseract $theirs of $tm, mean IoU $tiou)"

echo "$failures failed"
[ "$failures" -eq 0 ]
