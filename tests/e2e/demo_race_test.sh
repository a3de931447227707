#!/usr/bin/env bash
# The real program in 80x25 tmux panes. On the shipped demo race: the start
# list with its start times, the page keys and row styles. Then a lap timed at
# the keyboard on a short race whose riders start a second apart, so the lap
# takes a few seconds of race clock: F9, three finishes, their numbers, F9 and
# A, the result in placing order, and the end question.
# Usage: demo_race_test.sh <lapo binary> <source dir>
set -u
lapo=$(realpath "${1:?path to the lapo binary}")
source_dir=$(realpath "${2:?source dir}")

source "$(dirname "$0")/lib.sh"

cp "$source_dir/examples/demo/lapo.sls" "$work/"
start_server xterm-256color
tm new-session -d -s demo -x 80 -y 25 -c "$work" "exec '$lapo'"

wait_line_starts demo 24 " Novy zavod ! Celkovy pocet ucastniku: 30" || fail demo "no new-race message"
[[ "$(pane_line demo 1)" == " Podzimni casovka 2026"* ]] || fail demo "race name not in the header"
wait_line_starts demo 3 "  1.     0:30.0  [ 1]  Novak Jan             Muzi" || fail demo "first entrant"
wait_line_starts demo 23 " 21.    10:30.0  [34]  Zemanova Lucie        Zeny" || fail demo "entrant 21"

tm send-keys -t demo NPage
wait_line_starts demo 24 " Posun o stranku v seznamu ucastniku dale." || fail demo "PgDn message"
wait_line_starts demo 23 " 21.    10:30.0  [34]" || fail demo "PgDn scrolled too early"
tm send-keys -t demo NPage
wait_line_starts demo 3 " 10.     5:00.0  [10]  Pokorny Jakub" || fail demo "second PgDn does not show rows 10..30"
tm send-keys -t demo Home End
wait_line_starts demo 24 " Na posledniho startujiciho ucastnika." || fail demo "End message"
wait_line_starts demo 23 " 30.    15:00.0  [47]  Moravec Stepan        Juniori" || fail demo "End shows the last entrant"
tm send-keys -t demo i
wait_line_starts demo 24 " Zvyrazneni radku typ 2" || fail demo "I message"
tm send-keys -t demo Home
wait_line_starts demo 24 " Na prvniho startujiciho ucastnika." || fail demo "Home message"

# The lap, in a folder of its own: five riders started at 1 s steps.
race_list "$work/lap"
tm new-session -d -s lap -x 80 -y 25 -c "$work/lap" "exec '$lapo'"
wait_line_starts lap 24 " Novy zavod ! Celkovy pocet ucastniku: 5" || fail lap "no new-race message"
wait_line_starts lap 3 "  1.     0:01.0  [ 1]  Novak Jan             Muzi" || fail lap "first rider"

# F9 opens the finish view; the first three riders have started by 0:03.
tm send-keys -t lap F9
wait_line_starts lap 24 " !!! ZAVOD ODSTARTOVAN !!!" || fail lap "F9 did not start the race"
wait_line_starts lap 2 "  c. Cas_v_cili  [xx]  Jmeno_ucastnika" || fail lap "no finish view"
wait_clock_past lap 39 || fail lap "race clock did not reach 0:04 (shows '$(pane_line lap 1 | cut -c58-67)')"
# Each finish in a tenth of its own.
for rider in 1 2 3; do
    tm send-keys -t lap Tab
    wait_line_starts lap $((rider + 2)) "  $rider.     0:0" || fail lap "finish $rider not recorded"
    jump_clock 300
done
tm send-keys -t lap 0 1 0 2 0 3
wait_line_starts lap 5 "  3.     0:0" || fail lap "third finish not recorded"
wait_line_has lap 5 "[ 3]  Dvorak Tomas" || fail lap "third number not taken"
tm send-keys -t lap F9
wait_line_starts lap 24 " Opravdu chcete ukoncit mereni ? 2 ucastniku jeste nedojelo do cile !" ||
    fail lap "no stop question"
tm send-keys -t lap A
wait_line_starts lap 24 " ZAVOD UKONCEN !" || fail lap "A did not stop the race"
# Rider 3 started last, so the lap times put it first.
wait_line_starts lap 3 "  1.     0:0" || fail lap "first result row"
[[ "$(pane_line lap 3)" == *"[ 3]  Dvorak Tomas"*"   1.  1." ]] || fail lap "rider 3 not first"
[[ "$(pane_line lap 4)" == *"[ 2]  Svoboda Petr"*"   2.  2." ]] || fail lap "rider 2 not second"
[[ "$(pane_line lap 5)" == *"[ 1]  Novak Jan"*"   3.  3." ]] || fail lap "rider 1 not third"

tm send-keys -t lap F10
wait_line_starts lap 24 " Opravdu chcete ukoncit program ?" || fail lap "no end question"
tm send-keys -t lap N
wait_line_starts lap 24 " Ukonceni programu neprovedeno." || fail lap "N did not refuse"
echo "PASS: demo race"
