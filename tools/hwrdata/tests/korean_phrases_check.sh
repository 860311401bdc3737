#!/bin/sh
# The Korean data file's Hangul phrases: words of the Korean word list are phrases of dictionary 1 and a
# jumble of their syllables is not, and `hwr line` reads held-out lines of dictionary words better with the
# phrases than from a copy of the file whose directory leaves them out.
# Usage: korean_phrases_check.sh HWR HWREVAL KOREAN_DATA WORK_DIR
set -eu
hwr=$1
hwreval=$2
data=$3
work=$4
rm -rf "$work"
mkdir -p "$work"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$hwr" phrase --data "$data" --dict 1 도서관 학교 관서도 >"$work/phrases" || fail "hwr phrase failed"
printf '도서관 phrase=1\n학교 phrase=1\n관서도 phrase=0\n' | cmp -s - "$work/phrases" ||
    fail "phrases: $(cat "$work/phrases")"

# The copy without phrases: directory slot 148 (at byte 4 + 4 * 148) says there is no table.
cp "$data" "$work/no-phrases.bin"
printf '\000\000\000\000' | dd of="$work/no-phrases.bin" bs=1 seek=596 conv=notrunc 2>/dev/null
"$hwr" phrase --data "$work/no-phrases.bin" --dict 1 도서관 >"$work/none" || fail "hwr phrase on the copy failed"
grep -qx '도서관 phrase=0' "$work/none" || fail "the copy still has phrases: $(cat "$work/none")"

accuracy() {
    "$hwreval" lines --kind korean --data "$1" --lines 6 --hwr "$hwr" >"$work/lines" ||
        fail "hwreval lines --kind korean failed on $1"
    sed -n 's/^lines korean-words .* accuracy=\([0-9.]*\) .*/\1/p' "$work/lines"
}
with=$(accuracy "$data")
without=$(accuracy "$work/no-phrases.bin")
[ -n "$with" ] && [ -n "$without" ] || fail "no korean-words row: $(cat "$work/lines")"
awk "BEGIN { exit !($with > $without) }" || fail "word lines read $with with the phrases, $without without"
echo "Korean word lines: $with with the phrases, $without without"
