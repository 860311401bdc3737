#!/usr/bin/env bash
# Page layout on rendered two-column pages with a heading, against the pages' truth blocks and side by
# side with tesseract:
#   compare_layout.sh BIN_DIR
# `ocr layout` must give three blocks in reading order (heading, left column, right column), each box
# within 3 pixels of its truth block, and match at least as many truth blocks at IoU 0.8 as tesseract's
# level-2 blocks do. Exits 77 (skipped) when tesseract is not installed.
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
pairs() { "$bin/ocr" compare "$1" "$2" --level 2 --iou 0.8; }
# The k-th level-2 box of CAND within 3 pixels, edge by edge, of the k-th truth block, for every k.
within3() {
    awk -F'\t' 'FNR == 1 { file++ }
        $1 == 2 && NF == 12 && $7 ~ /^[0-9]+$/ { n[file]++; k = n[file]
                                                 l[file, k] = $7; t[file, k] = $8; r[file, k] = $7 + $9; b[file, k] = $8 + $10 }
        function far(a, c) { return a - c > 3 || c - a > 3 }
        END {
            if (n[1] != 3 || n[2] != 3) exit 1
            for (k = 1; k <= 3; k++)
                if (far(l[1,k], l[2,k]) || far(t[1,k], t[2,k]) || far(r[1,k], r[2,k]) || far(b[1,k], b[2,k])) exit 1
        }' "$1" "$2"
}

printf '%s\n' "Two Columns Under One Wide Heading" "" \
    "The quick brown fox jumps over the lazy dog." "Pack my box with five dozen liquor jugs now." \
    "How vexingly quick daft zebras jump today." "Sphinx of black quartz, judge my vow again." \
    "Waltz, bad nymph, for quick jigs vex them." "" \
    "Bright vixens jump; dozy fowl quack as well." "Jackdaws love my big sphinx of quartz here." \
    "The five boxing wizards jump quickly there." "Crazy Fredrick bought many exquisite opals." \
    "We promptly judged antique ivory buckles." > "$dir/en.txt"
printf '%s\n' "双栏页面上方横跨两栏的宽标题" "" \
    "天地玄黄宇宙洪荒日月盈昃辰宿列张" "寒来暑往秋收冬藏闰余成岁律吕调阳" \
    "云腾致雨露结为霜金生丽水玉出昆冈" "剑号巨阙珠称夜光果珍李柰菜重芥姜" "" \
    "海咸河淡鳞潜羽翔龙师火帝鸟官人皇" "始制文字乃服衣裳推位让国有虞陶唐" \
    "吊民伐罪周发殷汤坐朝问道垂拱平章" "爱育黎首臣伏戎羌遐迩一体率宾归王" > "$dir/zh.txt"

# The gutter is five em: the layout joins two paragraphs standing closer than four character sizes.
while IFS='|' read -r name font code lang; do
    p="$dir/$name"
    "$bin/ocrrender" --text "$dir/$name.txt" --font "$font" --size 12 --layout columns --gutter 5 --out "$p" || exit 1
    "$bin/ocr" layout "$p.png" --code "$code" > "$p.ours.tsv"
    check "$font: ocr layout exits 0" $? ""
    tesseract "$p.png" "$p.tess" --dpi 300 --psm 3 -l "$lang" tsv > /dev/null 2>&1
    read -r ours n m iou <<< "$(pairs "$p.tsv" "$p.ours.tsv")"
    read -r theirs _ tm tiou <<< "$(pairs "$p.tsv" "$p.tess.tsv")"
    within3 "$p.tsv" "$p.ours.tsv"
    check "$font: heading, left and right column within 3 pixels" $? "(ours $ours of $n at IoU 0.8, $m blocks, mean IoU $iou)"
    [ "${ours:-0}" -ge "${theirs:-0}" ]
    check "$font: at least as many blocks as tesseract" $? "(ours $ours, tesseract $theirs of $tm, mean IoU $tiou)"
done << 'PAGES'
en|Liberation Serif|5|eng
zh|Noto Sans CJK SC|2|chi_sim
PAGES

[ "$failures" -eq 0 ] || exit 1
echo "layout beside tesseract: ok"
