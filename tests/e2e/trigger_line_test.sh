#!/usr/bin/env bash
# The finish trigger's line mode on the real binary: a timer's lines are
# written to a pseudo-terminal at known moments, and each gives a finish
# whose journaled clock reading is the moment of its line and whose time on
# the screen is that reading's tenths. Lines that waited on the device
# when lapo opened it (written before it started, or before it opened the
# device again) are no finishes, and the message line says how many were
# dropped. Tab works beside it; a SIGKILL and a new start give the same
# finishes from the journal; the device closed shows the warning, and a new
# one on the same name is taken again.
# Usage: trigger_line_test.sh <lapo binary> <source dir>
set -u
lapo=$(realpath "${1:?path to the lapo binary}")
source_dir=$(realpath "${2:?source dir}")

source "$(dirname "$0")/lib.sh"
command -v python3 >/dev/null || { echo "SKIP: python3 is not installed"; exit 77; }

start_server xterm-256color
dir=$work/race
race_list "$dir"

coproc PTY { exec python3 -u "$source_dir/tests/e2e/trigger_pty.py"; }
read -r -t 10 -u "${PTY[0]}" device || { echo "FAIL: no pseudo-terminal"; exit 1; }
trap 'echo quit >&"${PTY[1]}" 2>/dev/null; cleanup' EXIT

# The timer's moments on lapo's own clock, taken from the calendar when
# lapo takes it.
echo anchor >&"${PTY[1]}"
read -r -t 10 -u "${PTY[0]}" _ || { echo "FAIL: the timer did not anchor"; exit 1; }
# Two lines before lapo runs: their moment is unknown, so they are dropped
# (the journal below holds only the five impulses of the race).
echo "send 2 0" >&"${PTY[1]}"
read -r -t 10 -u "${PTY[0]}" _ && read -r -t 10 -u "${PTY[0]}" _ || {
    echo "FAIL: the timer stopped"
    exit 1
}
dropped=" Pozor ! Radky z cidla pred pripojenim zahozeny"
tm new-session -d -s trg -x 80 -y 25 -c "$dir" "exec env LAPO_TRIGGER='$device:line:9600' '$lapo'"
wait_line_has trg 1 "Cidlo: OK" || fail trg "the header does not show the trigger"
wait_line_starts trg 24 "$dropped: 2, vlozte ty cile Ctrl-Ins !" ||
    fail trg "the lines written before the start were not said to be dropped"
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

# SIGKILL: the next start replays the impulses at their own readings.
pid=$(lapo_pid trg)
[[ -n $pid ]] || fail trg "no lapo running"
kill -KILL "$pid"
retry pane_dead trg || fail trg "SIGKILL did not end the program"
tm respawn-pane -t trg "exec env LAPO_TRIGGER='$device:line:9600' '$lapo'"
wait_line_starts trg 24 " Program uspesne obnoven ! Prehrano klaves: 7" ||
    fail trg "the journal was not replayed"
[[ $(tm capture-pane -p -t trg | sed -n '3,8p') == "$screen" ]] ||
    fail trg "the replay gave other finishes"

# The device goes away: the warning stands, Tab goes on.
echo close >&"${PTY[1]}"
read -r -t 10 -u "${PTY[0]}" _
wait_line_has trg 1 "Cidlo: NE!" || fail trg "a closed device is not shown"
wait_line_starts trg 24 " Pozor ! Cidlo v cili je odpojene" || fail trg "no warning of a lost trigger"
tm send-keys -t trg Tab
wait_pane_has trg "  7.  " || fail trg "Tab did not record with the trigger gone"

# A new pseudo-terminal usually takes the freed name; then it is opened
# again within the 2 s of a retry. The three lines on it before that are
# dropped, the warning gives way to the count.
echo "reopen 3" >&"${PTY[1]}"
read -r -t 10 -u "${PTY[0]}" again
if [[ $again == "$device" ]]; then
    wait_line_has trg 1 "Cidlo: OK" || fail trg "the device was not opened again"
    wait_line_starts trg 24 "$dropped: 3," || fail trg "the lines before the reopen were not said"
    ! tm capture-pane -p -t trg | grep -q "^  8\. " || fail trg "a dropped line was recorded"
    echo "send 1 0" >&"${PTY[1]}"
    read -r -t 10 -u "${PTY[0]}" _
    wait_pane_has trg "  8.  " || fail trg "no finish after the device came back"
    ! tm capture-pane -p -t trg | grep -q "^  9\. " || fail trg "a dropped line was recorded"
else
    echo "note: the new pseudo-terminal is $again, not $device; its reopening is not checked"
fi
tm kill-session -t trg

# A device without modem-status lines (this pseudo-terminal) is no contact:
# lost from the first screen on, and Tab records.
dir2=$work/race2
race_list "$dir2"
tm new-session -d -s modem -x 80 -y 25 -c "$dir2" "exec env LAPO_TRIGGER='$device:cts' '$lapo'"
wait_line_has modem 1 "Cidlo: NE!" || fail modem "a device without modem lines was taken"
tm send-keys -t modem F9
wait_line_starts modem 2 "  c. Cas_v_cili" || fail modem "F9 did not start the race"
tm send-keys -t modem Tab
wait_pane_has modem "  1.  " || fail modem "Tab did not record"
# The start-up's message first, then the warning from the next key on.
wait_line_starts modem 24 " Pozor ! Cidlo v cili je odpojene" || fail modem "no warning"
tm kill-session -t modem

# A setting that cannot be read: one line on standard error, status 2,
# nothing written into the folder.
dir3=$work/race3
race_list "$dir3"
tm new-session -d -s bad -x 80 -y 25 -c "$dir3" \
    "env LAPO_TRIGGER='$device:rts' '$lapo' 2>'$work/bad.txt'; echo \$? >'$work/bad.status'"
wait_for "[[ -s $work/bad.status ]]" || fail bad "a bad setting did not end"
[[ $(cat "$work/bad.status") == 2 ]] || fail bad "a bad setting ended with $(cat "$work/bad.status")"
grep -q "^lapo: LAPO_TRIGGER ma spatny tvar" "$work/bad.txt" || fail bad "no message for a bad setting"
[[ ! -e $dir3/lapo.jrn && ! -e $dir3/lapo.lck ]] || fail bad "a bad setting wrote into the folder"
echo "PASS trigger_line"
