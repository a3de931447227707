#!/usr/bin/env bash
# A terminal window or pane closed during a lap, in 80x25 tmux panes of the
# real program. Closing one often sends two signals a few milliseconds
# apart: SIGTERM then SIGHUP, SIGHUP twice, or what tmux kill-pane sends.
# The later one must not cut the save short: lapo.dat holds the race, no
# lapo.dat.new is left, the exit status is 1, and the next start restores it.
# Usage: window_closed_test.sh <lapo binary> <source dir>
set -u
lapo=$(realpath "${1:?path to the lapo binary}")

source "$(dirname "$0")/lib.sh"
if ! command -v perl >/dev/null 2>&1; then
    echo "SKIP: perl is not installed, it times the signal pairs"
    exit 77
fi

start_server xterm-256color

# Each run under a shell that outlives the pane's hang-up to keep the exit
# status: its trap runs once lapo has ended. A pair run is named by its two
# signals and the microseconds between them.
pairs=(TERM_HUP_1000 HUP_HUP_1000 TERM_HUP_200 HUP_HUP_200)
runs=("${pairs[@]}" kill_pane)
for name in "${runs[@]}"; do
    race_list "$work/$name"
    tm new-session -d -s "$name" -x 80 -y 25 -c "$work/$name" \
        "bash -c \"trap : HUP TERM INT; '$lapo'; echo \\\$? > status\"; sleep 30"
done
for name in "${runs[@]}"; do
    wait_line_starts "$name" 24 " Novy zavod ! Celkovy pocet ucastniku: 5" ||
        fail "$name" "no new-race message"
    tm send-keys -t "$name" F9
done
for name in "${runs[@]}"; do
    wait_line_starts "$name" 24 " !!! ZAVOD ODSTARTOVAN !!!" || fail "$name" "F9 did not start the race"
done
for name in "${runs[@]}"; do
    wait_clock_past "$name" 15 || fail "$name" "lap clock did not pass 0:01.5"
    tm send-keys -t "$name" Tab 0 1
done
for name in "${runs[@]}"; do
    wait_line_has "$name" 3 "[ 1]  Novak Jan" || fail "$name" "finish not numbered"
done

# lapo_in PANE: the lapo of the pane's session, two shells down.
lapo_in() { pgrep -x lapo -s "$(tm display -p -t "$1" '#{pane_pid}')"; }

# Two signals of the same kind sent at once would arrive as one, so the
# second follows the first by a fraction of a millisecond: inside the save.
for name in "${pairs[@]}"; do
    IFS=_ read -r first second gap <<<"$name"
    pid=$(lapo_in "$name")
    [[ -n $pid ]] || fail "$name" "no lapo running"
    perl -MTime::HiRes=usleep -e 'kill $ARGV[0], $ARGV[2]; usleep $ARGV[3]; kill $ARGV[1], $ARGV[2]' \
        "$first" "$second" "$pid" "$gap"
done
[[ -n $(lapo_in kill_pane) ]] || fail kill_pane "no lapo running"
tm kill-pane -t kill_pane

for name in "${runs[@]}"; do
    dir=$work/$name
    wait_for "[[ -s $dir/status ]]" || fail "$name" "program did not end"
    [[ $(cat "$dir/status") == 1 ]] || fail "$name" "exit status $(cat "$dir/status"), not 1"
    [[ $(stat -c %s "$dir/lapo.dat" 2>/dev/null) == 10684 ]] || fail "$name" "lapo.dat not saved"
    [[ ! -e $dir/lapo.dat.new ]] || fail "$name" "lapo.dat.new left behind"
done
for name in "${pairs[@]}"; do
    wait_pane_has "$name" "Program prerusen, pro obnoveni ho pustte znovu !" ||
        fail "$name" "no farewell"
done

# The journal would bring the finish back even without lapo.dat: start
# without it to see the save itself holds the race.
for name in "${runs[@]}"; do
    dir=$work/$name
    rm -f "$dir/lapo.jrn"
    tm kill-session -t "$name" 2>/dev/null
    tm new-session -d -s "$name" -x 80 -y 25 -c "$dir" "exec '$lapo'"
done
for name in "${runs[@]}"; do
    wait_line_is "$name" 24 " Program uspesne obnoven !" || fail "$name" "no restore message"
    wait_line_has "$name" 3 "[ 1]  Novak Jan" || fail "$name" "finish not restored"
done

echo "PASS: two termination signals and a killed pane: the race saved, status 1"
