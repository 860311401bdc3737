#!/bin/sh
# TolvaneMac hands a memo to a running NotewellMac and ends at once: a replayed pad session writes ink into
# its memo panel (opened by "Make a memo") and ends with the M key; NotewellMac takes the memo, since the
# post waits until NotewellMac has read it, and `memostore list` shows it with the page TolvaneMac saved.
#   tolvane_handoff_check.sh TOLVANE NOTEWELL MEMOPOST MEMOSTORE PADREPLAY DATA_DIR INK
set -u
TOLVANE=$1 NOTEWELL=$2 MEMOPOST=$3 MEMOSTORE=$4 PADREPLAY=$5 DATA=$6 INK=$7
command -v dbus-run-session >/dev/null || { echo "no dbus-run-session"; exit 77; }
[ -f "$DATA/qzenbig.bin" ] || { echo "no recognition data file in $DATA"; exit 77; }
T=$(mktemp -d); trap 'rm -rf "$T"' EXIT
export HOME="$T/home" XDG_RUNTIME_DIR="$T/run" XDG_CONFIG_HOME="$T/config" XDG_DATA_HOME="$T/data"
export XDG_DOCUMENTS_DIR="$T/home/Documents" HWR_RESOURCE_DIR="$DATA" LANGUAGE=en
unset DISPLAY
mkdir -p "$HOME" && mkdir -m 700 "$T/run"
"$PADREPLAY" --encode --end-key M < "$INK" > "$T/memo.pad" || exit 1
dbus-run-session -- sh -c '
"$1" --headless 2>"$5/notewell.log" & nw=$!
for i in $(seq 600); do grep -q "NotewellMac: ready" "$5/notewell.log" && break; sleep 0.1; done
"$2" --headless --replay "$5/memo.pad" --set keyNameIsAlreadyRun=YES --set keyNameTabletCalibration=NO \
    "Make a memo" >"$5/tolvane.out" 2>"$5/tolvane.err" || { echo "TolvaneMac failed"; cat "$5/tolvane.err"; }
"$3" "Terminate Notification"
wait $nw || echo "NotewellMac failed"
' sh "$NOTEWELL" "$TOLVANE" "$MEMOPOST" "$MEMOSTORE" "$T"
"$MEMOSTORE" list > "$T/list.json" || exit 1
cat "$T/notewell.log"
python3 - "$T/list.json" <<'PY'
import json, sys
memos = [json.loads(line) for line in open(sys.argv[1])]
ok = len(memos) == 1 and memos[0]["color"] == "efdbb3" and len(memos[0]["pages"]) >= 1
for m in memos:
    for p in m["pages"]:
        ok = ok and open(p, "rb").read(8) == b"\x89PNG\r\n\x1a\n"
print(("ok   " if ok else "FAIL ") + "memos stored: %d, pages: %s" % (len(memos), [len(m["pages"]) for m in memos]))
sys.exit(0 if ok else 1)
PY
