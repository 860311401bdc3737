#!/bin/sh
# The Western European word check through `ocr lookup`: the list, the inflection rules and the compound
# splitter over lists written by `ocrlangdata wordlist`, the forms `--trace` shows in order, and the fold.
#   western_lookup_check.sh OCR OCRLANGDATA WORKDIR
set -eu
ocr=$1 langdata=$2 work=$3
rm -rf "$work"
mkdir -p "$work/data"
fail() { echo "FAIL: $*" >&2; exit 1; }
lookup() { id=$1; shift; "$ocr" --data "$work/data" lookup --lang "$id" "$@"; }
list() { printf "$2" | "$langdata" wordlist "$1" --out "$work/data"; }

list dict_ger.dat 'kind\nmachen\n'
list rootword_ger.dat 'haus\n'
[ "$(lookup 7 Kinderhaus)" = "Kinderhaus -2 -1 0 1" ] || fail "Kinderhaus with haus a root and kind listed"
# A word of 7 letters is never split: no root is looked up.
[ "$(lookup 7 --trace Bauhaus | grep -c '^root ')" = 0 ] || fail "Bauhaus was split"
[ "$(lookup 7 --trace Kinderhaus | tail -n 3)" = "$(printf 'root haus 0\ntry kinder -1\ntry Kind 0')" ] ||
    fail "Kinderhaus trace"
[ "$(lookup 7 --trace machte)" = "$(printf 'machte -1 0 -1 1\ntry machte -1\ntry machtn -1\ntry machten -2\ntry machn -2\ntry machen 0')" ] ||
    fail "machte trace"

list dict_sp.dat 'mesir\n'
[ "$(lookup 10 --trace meses | sed -n 's/^try //p' | cut -d' ' -f1 | tr '\n' ' ')" = "meses mese mes meser mesir " ] ||
    fail "meses trace"
list dict_dut.dat 'werken\n'
list rootword_dut.dat 'huis\n'
[ "$(lookup 8 --trace gewerkt | sed -n 's/^try //p' | cut -d' ' -f1 | tr '\n' ' ')" = "gewerkt gewerken werken " ] ||
    fail "gewerkt trace"
list dict_fi.dat 'talo\n'
list rootword_fi.dat 'talo\n'
[ "$(lookup 15 --trace talossa | sed -n 's/^try //p' | cut -d' ' -f1 | tr '\n' ' ')" = "talossa taloss taloss " ] ||
    fail "talossa trace"
list dict_pt.dat 'falares\n'
[ "$(lookup 12 --trace falas | sed -n 's/^try //p' | tr '\n' ' ')" = "falas -2 falares 0 " ] || fail "falas trace"

# Both sides are folded, but Þ (0xDE) is not.
list dict_fr.dat 'été\nþing\n'
[ "$(lookup 6 ÉTÉ été Þing þing ÞING)" = "$(printf 'ÉTÉ 0 -1 -1 1\nété 0 -1 -1 1\nÞing -1 -1 -1 0\nþing 0 -1 -1 1\nÞING -1 -1 -1 0')" ] ||
    fail "fold of ÉTÉ and Þ"
if lookup 6 日本 2> "$work/error.txt"; then fail "a word outside code page 1252 accepted"; fi
grep -q "not writable in code page 1252" "$work/error.txt" || fail "no message for 日本"
# Without a list the lookup fails, names the missing list and looks up no word.
if lookup 9 parlare > "$work/out.txt" 2> "$work/error.txt"; then fail "no Italian list, exit 0"; fi
[ ! -s "$work/out.txt" ] || fail "no Italian list: $(cat "$work/out.txt")"
grep -qx "ocr: the word list $work/data/dict_it.dat is missing" "$work/error.txt" || fail "the missing list is not named"
echo "western lookups: ok"
