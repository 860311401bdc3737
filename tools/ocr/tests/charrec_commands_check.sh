#!/bin/sh
# ocr mode, post and line from the command line: decoded mode words, post-processed lines, errors.
# Usage: charrec_commands_check.sh OCR DATA_DIR WORK_DIR
set -eu
ocr=$1
data=$2
work=$3
mkdir -p "$work"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
expect() {  # expect NAME EXPECTED ACTUAL
    [ "$2" = "$3" ] || fail "$1: expected [$2], got [$3]"
}
post() {  # post JSON [OPTIONS...]: the characters' best codes joined
    json=$1
    shift
    printf '%s' "$json" | "$ocr" --data "$data" post "$@" |
        python3 -c 'import json,sys; print("".join(c["cands"][0][0] for c in json.load(sys.stdin)["chars"]))'
}
# One character a box, 10 wide and 2 apart from x = 10, rows 10 to 40; a wider gap after the characters
# whose indexes are listed.
chars() {  # chars TEXT [WIDE...]
    python3 - "$@" <<'PY'
import json, sys
text, wide = sys.argv[1], {int(i) for i in sys.argv[2:]}
out, left = [], 10
for i, ch in enumerate(text):
    out.append({"box": [left, 40, left + 9, 10], "cands": [[ch, 20]]})
    left += 10 + (14 if i in wide else 2)
print(json.dumps(out))
PY
}

expect mode "language=1 script=0x10 charset=0xD0 direction=0 vertical=0
language=2 script=0x10 charset=0xE0 direction=0 vertical=1
language=5 script=0x0 charset=0x6 direction=0 vertical=0
language=0 script=0x0 charset=0xD0 direction=0 vertical=0" "$("$ocr" mode 0x1001 0x2082 0x0C05 40000)"

# Dots of a Big5 line read in direction 1.
expect dots ":中;中...中" "$(post "{\"mode\": \"0x4001\", \"orientation\": 0, \"state\": 128, \"chars\": $(chars '..中.,中...中')}")"
expect case "BOB bob alb abc" "$(post "{\"mode\": \"6\", \"state\": 64, \"chars\": $(chars 'B0B b0b a1b aBc')}")"
expect simplified "中了中" "$(post "{\"mode\": \"0x2\", \"state\": 128, \"chars\": $(chars '中r中')}")"
expect traditional "中r中" "$(post "{\"mode\": \"0x1\", \"state\": 128, \"chars\": $(chars '中r中')}")"
printf 'mangio\npane\n' >"$work/italian.txt"
expect italian "mangio il pane" \
    "$(post "{\"mode\": \"9\", \"state\": 64, \"chars\": $(chars 'mangio ilpane' 8)}" --words "$work/italian.txt")"
expect italian-even "mangio ilpane" \
    "$(post "{\"mode\": \"9\", \"state\": 64, \"chars\": $(chars 'mangio ilpane')}" --words "$work/italian.txt")"

# Errors: nothing on stdout, a message on stderr, exit 1.
for input in '{"mode": "0x1", "chars": [' '{"mode": "0x1", "colour": 3}' '{"chars": [{"box": [1, 2, 3]}]}' \
    '{"mode": "0x1", "orientation": "up"}' '{"mode": "0x1", "chars": [{"box": [1, 2, 3, 4], "cands": [["ab", 1]]}]}'; do
    if printf '%s' "$input" | "$ocr" --data "$data" post >"$work/out" 2>"$work/err"; then fail "accepted $input"; fi
    [ ! -s "$work/out" ] || fail "output for $input"
    grep -q '^error: ' "$work/err" || fail "no error for $input"
done
if "$ocr" line "$work/missing.png" --mode 5 >"$work/out" 2>"$work/err"; then fail "line read a missing image"; fi
grep -q '^error: ' "$work/err" || fail "no error for a missing image"
echo ok
