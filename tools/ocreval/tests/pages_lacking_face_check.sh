#!/bin/sh
# A held-out face that lacks a sign of the prose (Noto Kufi Arabic has no "." and no ":") still gets its page:
# drawn from the lines it can draw, as many as asked, none holding a sign it lacks, with a line saying how many
# were passed over; and the page is read into its style family's row.
#   pages_lacking_face_check.sh OCREVAL
set -eu
ocreval=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$ocreval" pages --lang 28 --lines 8 --variants clean --faces held-out --readers front --keep "$work/kept" \
    >"$work/out" || fail "ocreval pages: $(cat "$work/out")"
grep -q '^28 "Noto Kufi Arabic" kufi 12pt passed over [1-9][0-9]* lines: no glyph of U+' "$work/out" ||
    fail "no line passed over for the Kufi page: $(cat "$work/out")"
grep -q '^28 "Noto Kufi Arabic" kufi 12pt 0\.[0-9]* ' "$work/out" || fail "the Kufi page was not read: $(cat "$work/out")"
grep -q '^style=kufi pages=1 front_cer=0\.' "$work/out" || fail "no Kufi page in the family's row: $(cat "$work/out")"
truth="$work/kept/28-12pt-kufi-Noto_Kufi_Arabic.truth.txt"
[ -s "$truth" ] || fail "the Kufi page's text was not kept"
[ "$(wc -l <"$truth")" -eq 8 ] || fail "the Kufi page holds $(wc -l <"$truth") lines, not 8"
if grep -q '[.:]' "$truth"; then fail "the Kufi page holds a sign the face lacks: $(cat "$truth")"; fi
# The face that draws every sign keeps its page whole: some of its lines hold a full stop or a colon.
grep -q '[.:]' "$work/kept/28-12pt-sans-Noto_Sans_Arabic.truth.txt" ||
    fail "the Noto Sans Arabic page lost the lines with signs"
echo "pages lacking face: ok"
