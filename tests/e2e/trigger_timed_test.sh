#!/usr/bin/env bash
# A timer that sends its own time of day, on the real binary: the trigger
# is set in the race folder's lapo.cfg alone. Each timed line is the finish
# at the line's time, read back from the finish view against the journal;
# the message line shows the timer's clock against lapo's, ahead and behind,
# and warns beyond trigger_limit; a line of a channel that is not listed is
# no finish; a line sent while lapo was killed comes in with its own time
# at the next start, which finds the trigger in lapo.cfg again.
# Usage: trigger_timed_test.sh <lapo binary> <source dir>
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
echo anchor >&"${PTY[1]}"
read -r -t 10 -u "${PTY[0]}" _ || { echo "FAIL: the timer did not anchor"; exit 1; }

cat >"$dir/lapo.cfg" <<CFG
# the timer at the finish and its finish channel
trigger = $device:line:9600
trigger_channels = C1
trigger_limit = 2
CFG
run_lapo="exec env -u LAPO_TRIGGER '$lapo'"

# timed_line SHIFT_MS [CHANNEL]: one line from a timer whose clock is
# SHIFT_MS ahead of lapo's; sets `written` to the time of day it carries.
timed_line() {
    echo "send 1 0 $((clock_shift_ms + $1)) ${2:-C1}" >&"${PTY[1]}"
    read -r -t 10 -u "${PTY[0]}" _ _ written || fail trg "the timer stopped"
}

# check_finish ROW KIND LINES: the journal holds LINES timed impulses; the
# finish on ROW of the view is the last one's time on lapo's clock, as the
# journal holds it, less the start; that time is the time of day written;
# and the message line says what KIND asks (ok, warned: with the offset
# from the journal; waited).
# The row and the message may reach the pane a moment apart: tried again
# for a while, the last try's complaint shown.
check_finish() {
    local tries=100
    while ! python3 "$work/check.py" "$dir/lapo.jrn" "$start_ms" "$written" "$1" "$2" "$3" \
        "$(pane_line trg $(($1 + 2)))" "$(pane_line trg 24)" 2>"$work/check.err"; do
        ((--tries > 0)) || { cat "$work/check.err"; fail trg "finish $1 is not the line's time"; }
        sleep 0.05
    done
}
cat >"$work/check.py" <<'CHECK'
import struct, sys, time
path, start, written, row, kind, lines, shown, message = sys.argv[1:]
start, row, lines = int(start), int(row), int(lines)
data = open(path, "rb").read()
records = [struct.unpack_from("<iHhhH", data, at) for at in range(10848, len(data) - 15, 16)]
pairs = [(records[i], records[i + 1]) for i in range(len(records) - 1)
         if records[i][4] == 0x4400 and records[i + 1][4] == 1033]
# Every timed line the journal holds, none of another channel, is a finish.
assert len(pairs) == lines, (len(pairs), lines)
line, impulse = pairs[-1]
line_ms = line[0] * 1000 + line[1]
arrival_ms = impulse[0] * 1000 + impulse[1]
# The time of day written, to the millisecond, is the line's moment.
clock = time.localtime(line[0])
assert "%02d:%02d:%02d.%03d" % (clock.tm_hour, clock.tm_min, clock.tm_sec, line[1]) == written[:12], (
    line, written)
tenths = (line_ms - start) // 100
expected = "%3d. %10s" % (row, "%d:%02d.%d" % (tenths // 600, tenths // 10 % 60, tenths % 10))
assert shown.startswith(expected), (shown, expected)
hours, rest = written.split(":", 1)
said = "%d:%s" % (int(hours), rest[:7])
offset = line_ms - arrival_ms
size = abs(offset)
offset_text = "%s%d.%02d s" % ("-" if offset < 0 else "+", size // 1000, size % 1000 // 10)
print("finish %d: %s, offset %s" % (row, expected.strip(), offset_text))
wanted = {
    "ok": " Cil z cidla %s, hodiny cidla proti lapo %s" % (said, offset_text),
    "warned": " Pozor ! Cil z cidla %s, hodiny cidla proti lapo %s !" % (said, offset_text),
    "waited": " Pozor ! Cil z cidla %s cekal na pripojeni, zaznamenan s casem cidla !" % said,
}[kind]
assert message.rstrip() == wanted, (message, wanted)
if kind != "waited":
    assert (kind == "warned") == (size > 2000), offset
CHECK

tm new-session -d -s trg -x 80 -y 25 -c "$dir" "$run_lapo"
wait_line_has trg 1 "Cidlo: OK" || fail trg "lapo.cfg's trigger was not opened"
tm send-keys -t trg F9
wait_line_starts trg 24 " !!! ZAVOD ODSTARTOVAN !!!" || fail trg "F9 did not start the race"
start_ms=$(python3 - "$dir/lapo.jrn" <<'START'
import struct, sys
data = open(sys.argv[1], "rb").read()
for at in range(10848, len(data) - 15, 16):
    seconds, millis, _, _, key = struct.unpack_from("<iHhhH", data, at)
    if key == 323:
        print(seconds * 1000 + millis)
        break
START
)
[[ -n $start_ms ]] || fail trg "no F9 in the journal"

# A timer 0.2 s ahead: its time, and the offset said.
timed_line 200
wait_pane_has trg "  1.  " || fail trg "a timed line gave no finish"
check_finish 1 ok 1
# A start channel's line is no finish: the next finish line is the second row.
timed_line 0 C0
timed_line 200
wait_pane_has trg "  2.  " || fail trg "the second timed line gave no finish"
! pane_has trg "  3.  " || fail trg "a line of an unlisted channel was recorded"
check_finish 2 ok 2
# A timer 1.5 s behind (a line written late), within the limit, after the
# race has gone on 3 s: the finish at its own time, before its arrival.
jump_clock 3000
timed_line -1500
wait_pane_has trg "  3.  " || fail trg "a late line gave no finish"
check_finish 3 ok 3
# 10 s ahead, beyond trigger_limit's 2 s: warned, the timer's time kept.
timed_line 10000
wait_pane_has trg "  4.  " || fail trg "a line beyond the limit gave no finish"
check_finish 4 warned 4

# Killed; the race's clock moves on 15 s, and the timer, set right now,
# sends meanwhile.
pid=$(lapo_pid trg)
[[ -n $pid ]] || fail trg "no lapo running"
kill -KILL "$pid"
retry pane_dead trg || fail trg "SIGKILL did not end the program"
jump_clock 15000
timed_line 0
tm respawn-pane -t trg "$run_lapo"
wait_line_has trg 1 "Cidlo: OK" || fail trg "the restart did not take lapo.cfg's trigger"
wait_pane_has trg "  5.  " || fail trg "the line sent while lapo was down was lost"
wait_line_starts trg 24 " Pozor ! Cil z cidla" || fail trg "the waiting line was not said"
# The restart began a new journal after the replay.
check_finish 5 waited 1
echo "PASS trigger_timed"
