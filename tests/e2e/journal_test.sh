#!/usr/bin/env bash
# SIGKILL without a save: a real lapo in an 80x25 tmux pane times finishes
# and takes their numbers, is killed, and the next start has every finish
# and number back from the key journal. Then twenty kills at random moments
# of a race, each start checked against the keys sent before the kill.
# Usage: journal_test.sh <lapo binary> <source dir>
set -u
lapo=$(realpath "${1:?path to the lapo binary}")

source "$(dirname "$0")/lib.sh"

start_server xterm-256color

dir=$work/race
race_list "$dir"
tm new-session -d -s jrn -x 80 -y 25 -c "$dir" "exec '$lapo'"
wait_line_starts jrn 24 " Novy zavod ! Celkovy pocet ucastniku: 5" || fail jrn "no new-race message"
tm send-keys -t jrn F9
wait_line_starts jrn 24 " !!! ZAVOD ODSTARTOVAN !!!" || fail jrn "F9 did not start the race"

# Finish rows: "  1.     0:01.2  [ 1]  Novak Jan" from line 3.
finish_rows() { tm capture-pane -p -t jrn | sed -n '3,22p' | grep -E '^ +[0-9]+\. ' | cut -c1-40; }

kill_lapo() {
    local pid
    pid=$(lapo_pid jrn)
    [[ -n $pid ]] || fail jrn "no lapo running"
    kill -KILL "$pid"
    retry pane_dead jrn || fail jrn "SIGKILL did not end the program"
}

for n in 1 2 3; do
    tm send-keys -t jrn Tab
    wait_pane_has jrn "  $n.  " || fail jrn "finish $n not recorded"
    tm send-keys -t jrn 0 "$n"
    wait_pane_has jrn "[ $n]" || fail jrn "number $n not taken"
done
tm send-keys -t jrn Tab
wait_pane_has jrn "  4.  " || fail jrn "finish 4 not recorded"
before=$(finish_rows)
[[ $(wc -l <<<"$before") == 4 ]] || fail jrn "expected 4 finish rows, saw: $before"
kill_lapo
[[ -e $dir/lapo.dat ]] && fail jrn "no save was asked for, yet lapo.dat exists"
tm respawn-pane -k -t jrn -c "$dir" "exec '$lapo'"
wait_line_is jrn 24 " Program uspesne obnoven ! Prehrano klaves: 11" ||
    fail jrn "no replay of the 11 keys after the kill"
after=$(finish_rows)
[[ "$after" == "$before" ]] || fail jrn "finishes differ after the kill: before
$before
after
$after"

# Twenty kills at random moments while finishes are sent: each start
# replays at least every key the journal held before the kill, and never
# one that was not sent. Keys sent but not yet read die with the process.
# Each start begins the journal anew with the race it replayed, so the keys
# are counted from the last start.
journal_keys() { echo $((($(stat -c %s "$dir/lapo.jrn") - 10848) / 16)); }
has_keys() { (($(journal_keys) >= $1)); }
for ((k = 1; k <= 20; k++)); do
    count=$((1 + RANDOM % 3))
    for ((i = 0; i < count; i++)); do tm send-keys -t jrn Tab; done
    retry has_keys 1 || fail jrn "kill $k: the Tab sent was not journaled"
    held=$(journal_keys)
    kill_lapo
    tm respawn-pane -k -t jrn -c "$dir" "exec '$lapo'"
    wait_line_starts jrn 24 " Program uspesne obnoven ! Prehrano klaves: " ||
        fail jrn "kill $k: no replay"
    got=$(grep -oE 'klaves: [0-9]+' <<<"$(pane_line jrn 24)" | grep -oE '[0-9]+')
    ((got >= held && got <= count)) ||
        fail jrn "kill $k: $got keys back, $held journaled, $count sent"
done
echo "PASS: a kill without a save loses no finish and no number; 20 random kills lose nothing"
