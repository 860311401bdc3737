#!/bin/sh
# The Korean data file through the programs a user runs: its directory (language 4, the Hangul type among the
# supported ones), its checksum, held-out written syllables read with the Hangul type, with letters and
# digits beside it, through the framework road and in lines, and an English word still read on it.
# Usage: korean_file_check.sh HWR HWREVAL KOREAN_DATA WORK_DIR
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

"$hwr" dump "$data" >"$work/dump" || fail "hwr dump failed"
grep -Eq '^slot 162: .* value 4$' "$work/dump" || fail "slot 162: $(grep '^slot 162:' "$work/dump")"
types=$(sed -n 's/^slot 161: .* value \([0-9]*\)$/\1/p' "$work/dump")
[ -n "$types" ] && [ $((types & 0x800)) -ne 0 ] || fail "slot 161 lacks 0x800: $(grep '^slot 161:' "$work/dump")"
"$hwr" check-version "$data" >"$work/version" || fail "hwr check-version failed"
grep -q '^checksum: 0x' "$work/version" || fail "no checksum: $(cat "$work/version")"
if grep -q '^checksum: 0x00000000$' "$work/version"; then fail "the checksum is zero"; fi

# One held-out writing of each: the first candidate must be the character itself. ($1: file of sample
# lines, $2: the characters in their order, the rest: hwr's options.)
expect_first() {
    in=$1
    want=$2
    shift 2
    "$hwr" "$@" <"$in" >"$work/out" || fail "hwr $* failed"
    got=$(sed -n 's/.*"candidates":\["\([^"]*\)".*/\1/p' "$work/out" | tr -d '\n')
    [ "$got" = "$want" ] || fail "hwr $*: read \"$got\" for \"$want\""
}
pick() {
    for c in "$@"; do
        grep -m 1 "\"expected\":\"$c\"" "$work/samples" || fail "no sample of $c"
    done
}
"$hwreval" samples --set korean >"$work/samples" 2>/dev/null || fail "hwreval samples --set korean failed"
pick 한 글 가 이 을 >"$work/hangul.jsonl"
expect_first "$work/hangul.jsonl" 한글가이을 recognize --data "$data" --type 800
"$hwreval" samples --set latin --per-char 1 >"$work/samples" 2>/dev/null || fail "no latin samples"
pick A >"$work/mixed.jsonl"
"$hwreval" samples --set digits --per-char 1 >"$work/samples" 2>/dev/null || fail "no digit samples"
pick 7 >>"$work/mixed.jsonl"
head -n 1 "$work/hangul.jsonl" >>"$work/mixed.jsonl"
expect_first "$work/mixed.jsonl" A7한 recognize --data "$data" --type 807
head -n 1 "$work/hangul.jsonl" >"$work/han.jsonl"
expect_first "$work/han.jsonl" 한 recognize --framework --data "$data" --type 900

# Held-out lines of Hangul through `hwr line`: most characters read back.
"$hwreval" lines --kind korean --data "$data" --lines 4 >"$work/lines" || fail "hwreval lines --kind korean failed"
accuracy=$(sed -n 's/^lines korean .* accuracy=\([0-9.]*\) .*/\1/p' "$work/lines")
[ -n "$accuracy" ] && awk "BEGIN { exit !($accuracy >= 0.7) }" || fail "Korean lines: $(cat "$work/lines")"

# The English sentence road on the same file: a held-out print word read as itself.
"$hwreval" words --data "$data" --words garden --no-tesseract --keep-ink "$work/words" >/dev/null 2>&1 ||
    fail "hwreval words failed"
"$hwr" word --data "$data" <"$work/words/print.jsonl" >"$work/word" || fail "hwr word failed"
head -n 1 "$work/word" | grep -q '"text":"garden"' || fail "hwr word read $(head -n 1 "$work/word")"
echo "Korean data file checks passed"
