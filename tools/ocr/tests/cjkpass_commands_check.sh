#!/bin/sh
# ocr class maps code-page codes to classifier classes; ocr unicode reads the front's code tables; ocr phrase
# and koword look in the front's fixture dictionary and Korean lists; ocr fixture writes a neighbour list a
# code page, which ocr data measures and whose damaged copy it refuses.
set -u
ocr="$1"
front="$2"
dir="$3"
rm -rf "$dir" && mkdir -p "$dir" || exit 1
fail() { echo "FAIL: $*"; exit 1; }
expect() {  # expect WHAT EXPECTED COMMAND...
    what="$1"; want="$2"; shift 2
    got=$("$@" 2>&1)
    [ "$got" = "$want" ] || fail "$what: got
$got
wanted
$want"
}

expect "Big5 classes" "A440 0
C67E 5400
C940 5401
F9DC 13059
C67F -1" "$ocr" class trad A440 C67E 0xC940 F9DC C67F
expect "GB classes" "B0A1 0
D7F9 3754
D8A1 3755
F7FE 6762" "$ocr" class simp B0A1 D7F9 D8A1 F7FE
expect "Shift-JIS classes" "889F 147
9872 3111
989F 3112
E040 4522
EAA4 6501
8157 0
8377 -1" "$ocr" class jis 889F 9872 989F E040 EAA4 8157 8377
expect "KS classes" "B0A1 0
C8FE 2349
CAA1 2350
FDFE 7237
C9A1 -1" "$ocr" class ksc B0A1 C8FE CAA1 FDFE C9A1
if "$ocr" class big5 A440 >/dev/null 2>&1; then fail "an unknown code page passed"; fi
if "$ocr" class trad A44G >/dev/null 2>&1; then fail "a code that is not hex passed"; fi

expect "Big5 to Unicode" "A440 U+4E00
A47F U+25A1
C6A1 U+2460" "$ocr" --data "$front" unicode --lang 1 A440 A47F C6A1
expect "single-byte languages" "C0 U+0410
A8 U+0401" "$ocr" unicode --lang 17 C0 A8
if "$ocr" --data "$dir" unicode --lang 2 B0A1 >/dev/null 2>&1; then fail "a missing code table passed"; fi

expect "phrases" "yes
yes
no
no" "$ocr" --data "$front" phrase --lang 1 中國 中國人 國中 中
expect "Korean phrases" "yes
no" "$ocr" --data "$front" phrase --lang 4 학교 교학
expect "missing dictionary" "status -2" "$ocr" --data "$dir" phrase --lang 1 中國
expect "grammar list" "0
-1
-2" "$ocr" --data "$front" koword grammar 는 학교 ""
expect "root list" "0
-1" "$ocr" --data "$front" koword root 학교 밥밥
expect "no lists" "-2" "$ocr" --data "$dir" koword root 학교

"$ocr" fixture "$dir" >/dev/null || fail "fixture"
out=$("$ocr" data "$dir/bphrase1.big" "$dir/bphrase1.gbk" "$dir/bphrase1.jap" "$dir/bphrase1.ksc") ||
    fail "data on the neighbour lists: $out"
[ "$(echo "$out" | grep -c '^offsets 9 longest 80$')" -eq 3 ] || fail "neighbour list shapes: $out"
echo "$out" | grep -q '^offsets 1427 longest 80$' || fail "bphrase1.jap shape: $out"
[ "$(echo "$out" | grep -c '^ok$')" -eq 4 ] || fail "four lists ok: $out"
# A record offset past the end of the file.
{ printf '\044\000\000\000\377\377\000\000'; tail -c +9 "$dir/bphrase1.big"; } > "$dir/bphrase1.bad"
if out=$("$ocr" data "$dir/bphrase1.bad"); then fail "a damaged list passed: $out"; fi
echo "$out" | grep -q "leaves the records" || fail "damaged list's fault: $out"
rm -rf "$dir"
echo ok
