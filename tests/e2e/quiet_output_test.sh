#!/usr/bin/env bash
# While a lap is measured in the finish view with a number being typed, the
# header's clocks go on at every tenth, and what the program writes to the
# terminal for them stays within what a slow serial line carries easily:
# a capture of the screen every tenth for a few seconds shows the expected
# header, and the bytes of those seconds are at most 150 a second; so are
# those of every second of the start list view with ten strips growing, and
# of the finish view counting down to a start every second.
# Usage: quiet_output_test.sh <lapo binary> <source dir>
set -u
lapo=$(realpath "${1:?path to the lapo binary}")

source "$(dirname "$0")/lib.sh"
# The wall clock is checked against the machine's, over real seconds.
unset LAPO_TEST_CLOCK

start_server tmux-256color
race_list "$work/race"
record=$work/output.bin
tm new-session -d -s quiet -x 80 -y 25 -c "$work/race" "exec '$lapo'"
wait_line_starts quiet 24 " Novy zavod" || fail quiet "no new race"
tm send-keys -t quiet F9
wait_line_has quiet 24 "ZAVOD ODSTARTOVAN" || fail quiet "the race did not start"
tm send-keys -t quiet 1 2
wait_line_has quiet 3 "[12]" || fail quiet "the typed number is not shown"
wait_clock_past quiet 10 || fail quiet "the lap clock does not run"
tm pipe-pane -o -t quiet "cat > '$record'"
wait_for "[[ -e '$record' ]]" || fail quiet "no output record"

# Every tenth for three seconds: the header as it must read, the lap clock
# going on with the time taken between the captures (three tenths of slack
# for a busy machine), the wall clock the machine's own.
# Elapsed time on the boot-time clock, as the race clock counts it: the
# calendar clock may be slewed or stepped meanwhile.
ms() {
    local uptime
    read -r uptime _ </proc/uptime
    echo $((10#${uptime/./} * 10))
}
start_ms=$(ms)
start_bytes=$(stat -c %s "$record")
first=""
first_before=0
first_after=0
captures=0
header_re='^ Kratka casovka +[A-Z][a-z]+ [0-9]{2}\.[0-9]{2}\.[0-9]{4} ([0-9]{2}:[0-9]{2}:[0-9]{2}) +[0-9]+:[0-5][0-9]\.[0-9]  Lapo v1\.06 *$'
# Three seconds, and ten captures at least: a loaded machine may take
# longer over each (shell builtins only inside the loop, and one capture).
while (($(ms) - start_ms < 3000 || (captures < 10 && $(ms) - start_ms < 20000))); do
    before=$(ms)
    # The calendar clock as lapo reads it: time() lags it by up to a tick.
    wall_before=${EPOCHREALTIME%.*}
    header=$(pane_line quiet 1)
    wall_after=${EPOCHREALTIME%.*}
    after=$(ms)
    [[ $header =~ $header_re ]] || fail quiet "header reads \"$header\""
    shown=${BASH_REMATCH[1]}
    printf -v now_a '%(%H:%M:%S)T' $((wall_before - 1))
    printf -v now_b '%(%H:%M:%S)T' "$wall_before"
    printf -v now_c '%(%H:%M:%S)T' "$wall_after"
    [[ $shown == "$now_a" || $shown == "$now_b" || $shown == "$now_c" ]] ||
        fail quiet "wall clock $shown at $now_b"
    # The lap clock of the same capture, in tenths.
    lap_tenths "$header" || fail quiet "no lap clock in \"$header\""
    clock=$tenths
    # Within the time the captures took, and three tenths either side.
    if [[ -z $first ]]; then
        first=$clock first_before=$before first_after=$after
    else
        least=$((first + (before - first_after) / 100 - 3))
        most=$((first + (after - first_before) / 100 + 3))
        ((clock >= least && clock <= most)) ||
            fail quiet "lap clock $clock tenths, expected $least to $most"
    fi
    captures=$((captures + 1))
    sleep 0.1
done
end_ms=$(ms)
end_bytes=$(stat -c %s "$record")
tm pipe-pane -t quiet
((captures >= 10)) || fail quiet "only $captures captures in twenty seconds"
rate=$(((end_bytes - start_bytes) * 1000 / (end_ms - start_ms)))
((rate <= 150)) || fail quiet "$rate bytes a second to the terminal (at most 150)"
pane_line quiet 3 | grep -qF "[12]" || fail quiet "the typed number is gone"

# The start list view of a dense list, a rider every second from 1 s on:
# about ten countdown strips grow at every new second, and every second of
# three (each a window of its own, wherever it falls) carries at most 150
# bytes.
mkdir -p "$work/dense"
printf '%s\n' "<Husta casovka>" "0 +1 'Muzi'" "1..99 +1 'Zeny'" >"$work/dense/lapo.sls"
dense_record=$work/dense.bin
tm new-session -d -s dense -x 80 -y 25 -c "$work/dense" "exec '$lapo'"
wait_line_starts dense 24 " Novy zavod" || fail dense "no new race"
tm send-keys -t dense F9
wait_line_has dense 24 "ZAVOD ODSTARTOVAN" || fail dense "the race did not start"
tm send-keys -t dense F2
wait_line_has dense 2 "Odpocitavani" || fail dense "no start list view"
tm pipe-pane -o -t dense "cat > '$dense_record'"
wait_for "[[ -e '$dense_record' ]]" || fail dense "no output record"
worst=0
for _ in 1 2 3; do
    t0=$(ms) b0=$(stat -c %s "$dense_record")
    sleep 1
    t1=$(ms) b1=$(stat -c %s "$dense_record")
    second=$(((b1 - b0) * 1000 / (t1 - t0)))
    ((second <= 150)) || fail dense "$second bytes in a second of the dense list (at most 150)"
    ((second > worst)) && worst=$second
done
pane_line dense 7 | grep -qE '!-' || fail dense "no countdown strip on row 5"

# The same list in the finish view with the countdown beside the finishes:
# the header says who starts next once a second, and every second of three
# carries at most 150 bytes too.
mkdir -p "$work/beside"
cp "$work/dense/lapo.sls" "$work/beside/"
printf 'finish_countdown = on\n' >"$work/beside/lapo.cfg"
beside_record=$work/beside.bin
tm new-session -d -s beside -x 80 -y 25 -c "$work/beside" "exec '$lapo'"
wait_line_starts beside 24 " Novy zavod" || fail beside "no new race"
tm send-keys -t beside F9
wait_line_starts beside 1 " Start [" || fail beside "no countdown in the finish view's header"
tm pipe-pane -o -t beside "cat > '$beside_record'"
wait_for "[[ -e '$beside_record' ]]" || fail beside "no output record"
worst_beside=0
for _ in 1 2 3; do
    t0=$(ms) b0=$(stat -c %s "$beside_record")
    sleep 1
    t1=$(ms) b1=$(stat -c %s "$beside_record")
    second=$(((b1 - b0) * 1000 / (t1 - t0)))
    ((second <= 150)) || fail beside "$second bytes in a second of the countdown (at most 150)"
    ((second > worst_beside)) && worst_beside=$second
done
echo "PASS: $captures captures of the header, $rate bytes a second; dense list at most $worst a second, its countdown in the finish view $worst_beside"
