#!/usr/bin/env bash
# The finish trigger's line mode on the real binary: a timer's lines are
# written to a pseudo-terminal at known moments, and each gives a finish
# whose journaled clock reading is the moment of its line and whose time on
# the screen is that reading's tenths. Tab works beside it; the device
# closed shows the warning, and a new one on the same name is taken again.
# Usage: trigger_line_test.sh <lapo binary> <source dir>
set -u
lapo=$(realpath "${1:?path to the lapo binary}")
source_dir=$(realpath "${2:?source dir}")

source "$(dirname "$0")/lib.sh"
command -v python3 >/dev/null || { echo "SKIP: python3 is not installed"; exit 0; }

start_server xterm-256color
dir=$work/race
race_list "$dir"

coproc PTY { exec python3 -u "$source_dir/tests/e2e/trigger_pty.py"; }
read -r -t 10 -u "${PTY[0]}" device || { echo "FAIL: no pseudo-terminal"; exit 1; }
trap 'echo quit >&"${PTY[1]}" 2>/dev/null; cleanup' EXIT

tm new-session -d -s trg -x 80 -y 25 -c "$dir" "exec env LAPO_TRIGGER='$device:line:9600' '$lapo'"
wait_line_has trg 1 "Cidlo: OK" || fail trg "the header does not show the trigger"
tm send-keys -t trg F9
wait_line_starts trg 24 " !!! ZAVOD ODSTARTOVAN !!!" || fail trg "F9 did not start the race"

# Five riders, 0.35 s apart.
writes=()
echo "send 5 350" >&"${PTY[1]}"
for _ in 1 2 3 4 5; do
    read -r -t 10 -u "${PTY[0]}" tag at || fail trg "the timer stopped"
    writes+=("$at")
done
wait_pane_has trg "  5.  " || fail trg "five lines did not give five finishes"
tm send-keys -t trg Tab
wait_pane_has trg "  6.  " || fail trg "Tab did not record beside the trigger"

# The journal's readings against the moments the lines were written, and
# the finish rows against the readings.
screen=$(tm capture-pane -p -t trg | sed -n '3,8p')
python3 - "$dir/lapo.jrn" "${writes[*]}" "$screen" <<'CHECK' || fail trg "finish times do not match"
import struct, sys
data = open(sys.argv[1], "rb").read()
writes = [float(w) for w in sys.argv[2].split()]
rows = sys.argv[3].splitlines()
readings = {323: [], 1033: []}
for at in range(32, len(data) - 15, 16):
    seconds, millis, _, _, key = struct.unpack_from("<iHhhH", data, at)
    readings.setdefault(key, []).append(seconds * 1000 + millis)
start = readings[323][0]
impulses = readings[1033]
assert len(impulses) == 5, impulses
for i, (written, reading) in enumerate(zip(writes, impulses)):
    error = reading - written * 1000
    print("line %d: reading - write = %.1f ms" % (i + 1, error))
    # The reading and the race clock's start are each truncated to the
    # millisecond; a loaded machine may take a while.
    assert -3 <= error <= 250, error
    tenths = (reading - start) // 100
    time = "%d:%02d.%d" % (tenths // 600, tenths // 10 % 60, tenths % 10)
    shown = "%3d. %10s" % (i + 1, time)
    assert rows[i].startswith(shown), (rows[i], shown)
CHECK

# The device goes away: the warning stands, Tab goes on.
echo close >&"${PTY[1]}"
read -r -t 10 -u "${PTY[0]}" _
wait_line_has trg 1 "Cidlo: NE!" || fail trg "a closed device is not shown"
wait_line_starts trg 24 " Pozor ! Cidlo v cili je odpojene" || fail trg "no warning of a lost trigger"
tm send-keys -t trg Tab
wait_pane_has trg "  7.  " || fail trg "Tab did not record with the trigger gone"

# A new pseudo-terminal usually takes the freed name; then it is opened
# again within the 2 s of a retry.
echo reopen >&"${PTY[1]}"
read -r -t 10 -u "${PTY[0]}" again
if [[ $again == "$device" ]]; then
    wait_line_has trg 1 "Cidlo: OK" || fail trg "the device was not opened again"
    wait_line_is trg 24 "" || fail trg "the warning stayed"
    echo "send 1 0" >&"${PTY[1]}"
    read -r -t 10 -u "${PTY[0]}" _
    wait_pane_has trg "  8.  " || fail trg "no finish after the device came back"
else
    echo "note: the new pseudo-terminal is $again, not $device; its reopening is not checked"
fi
echo "PASS trigger_line"
