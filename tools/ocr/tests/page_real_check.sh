#!/bin/sh
# Pages read by the real engine, as `ocr page` and `ocr page --front` read them: a 30-line English page and
# a 20-line Chinese page give every line back in order with no character of another line, a Korean page
# ending its sentences with "." reads the full stops, and neither command prints layout analysis' banner.
#   page_real_check.sh OCR OCRRENDER CHECKER
set -eu
ocr=$1
render=$2
checker=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

# Both roads on one page: the checker's arguments after the page's name.
both() {
    name=$1 mode=$2
    shift 2
    for road in "" --front; do
        "$ocr" page "$name.png" --mode "$mode" $road > "$name$road.out" || fail "ocr page $road: $(tail -1 "$name$road.out")"
        python3 "$checker" "$name$road.out" "$name.truth" "$@" || fail "$name ${road:-engine}"
    done
}

# Thirty lines of a licence text (FreeSerif: no trainer draws it).
awk 'length($0) >= 30 && length($0) <= 60 && $0 !~ /[^ -~]/' /usr/share/common-licenses/GPL-3 |
    sed 's/^ *//; s/ *$//' | head -30 > english.truth
[ "$(wc -l < english.truth)" -eq 30 ] || fail "no 30 lines of licence text"
"$render" --text english.truth --font FreeSerif --size 12 --out english
both english 1005 --ceiling 0.25

# Twenty lines of the Thousand Character Classic in simplified characters (Noto Serif CJK SC).
printf '%s\n' 天地玄黄宇宙洪荒日月盈 昃辰宿列张寒来暑往秋收 冬藏闰余成岁律吕调阳云 腾致雨露结为霜金生丽水 \
    玉出昆冈剑号巨阙珠称夜 光果珍李柰菜重芥姜海咸 河淡鳞潜羽翔龙师火帝鸟 官人皇始制文字乃服衣裳 \
    推位让国有虞陶唐吊民伐 罪周发殷汤坐朝问道垂拱 平章爱育黎首臣伏戎羌遐 迩一体率宾归王鸣凤在竹 \
    白驹食场化被草木赖及万 方盖此身发四大五常恭惟 鞠养岂敢毁伤女慕贞洁男 效才良知过必改得能莫忘 \
    罔谈彼短靡恃己长信使可 覆器欲难量墨悲丝染诗赞 羔羊景行维贤克念作圣德 建名立形端表正空谷传声 > chinese.truth
"$render" --text chinese.truth --font "Noto Serif CJK SC" --size 12 --out chinese
both chinese 1002 --count 2

# Korean sentences ending with full stops (Noto Serif CJK KR).
printf '%s\n' "오늘은 날씨가 아주 좋습니다." "우리는 공원에 갑니다." "아이들이 노래를 부릅니다." \
    "저녁에는 책을 읽습니다." "내일은 비가 옵니다." "모두 집에 돌아갑니다." > korean.truth
"$render" --text korean.truth --font "Noto Serif CJK KR" --size 12 --out korean
both korean 1004 --must .

# The front reads from the data directory given: with none, English does not load and the model is nil.
mkdir empty
"$ocr" --data "$work/empty/" page english.png --mode 1005 --front > nil.out || true
[ "$(tail -1 nil.out)" = "status nil" ] || fail "the front read without data: $(tail -1 nil.out)"

# Layout alone: its rows and no banner either.
"$ocr" layout english.png > layout.txt || fail "layout: $(cat layout.txt)"
if grep -q 'Execution time' layout.txt; then fail "the banner is in ocr layout's output"; fi
grep -q '^2	' layout.txt || fail "layout found no block"
echo "real pages: ok"
