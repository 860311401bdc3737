#!/bin/sh
# ocreval pages --keep DIR: the page's image, its text and each reading are kept under the language and
# variant, and the reading kept is the page's (most of its words), not an empty or another page's text.
#   pages_keep_check.sh OCREVAL
set -eu
ocreval=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$ocreval" pages --lang 5 --lines 4 --variants clean --readers front,page --keep "$work/kept" >"$work/out" ||
    fail "ocreval pages: $(cat "$work/out")"
for f in 5-12pt.truth.txt 5-12pt.png 5-12pt.front.txt 5-12pt.page.txt; do
    [ -s "$work/kept/$f" ] || fail "$f was not kept"
done
[ "$(head -c 4 "$work/kept/5-12pt.png" | od -An -c | tr -d ' ')" = "211PNG" ] || fail "the image kept is no PNG"
[ "$(wc -l <"$work/kept/5-12pt.truth.txt")" -eq 4 ] || fail "the truth kept is not the page's 4 lines"
# Words of the truth found in each reading, in any order.
for reader in front page; do
    words=0 found=0
    for w in $(tr -c 'A-Za-z\n' ' ' <"$work/kept/5-12pt.truth.txt"); do
        words=$((words + 1))
        if grep -qw -- "$w" "$work/kept/5-12pt.$reader.txt"; then found=$((found + 1)); fi
    done
    [ $((2 * found)) -ge "$words" ] || fail "$reader kept $found of $words words: $(cat "$work/kept/5-12pt.$reader.txt")"
done
# A folder that cannot be made is said, and nothing is read.
touch "$work/file"
if "$ocreval" pages --lang 5 --lines 4 --readers front --keep "$work/file/kept" >"$work/out" 2>"$work/err"; then
    fail "a keep folder under a file was taken"
fi
grep -q "cannot make $work/file/kept" "$work/err" || fail "no word of the keep folder: $(cat "$work/err")"
echo "pages keep: ok"
