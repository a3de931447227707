#!/usr/bin/env bash
# The real program on the shipped demo race in an 80x25 tmux pane: the start
# list with its start times, the page keys and row styles, then a lap timed at
# the keyboard: F9, three finishes, their numbers, F9 and A, and the result
# in placing order. The lap needs the first three riders started, so it runs
# a little over 90 s of race clock.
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

# The lap: F9 opens the finish view; the first three riders start at 30, 60
# and 90 s.
tm send-keys -t demo F9
wait_line_starts demo 24 " !!! ZAVOD ODSTARTOVAN !!!" || fail demo "F9 did not start the race"
wait_line_starts demo 2 "  c. Cas_v_cili  [xx]  Jmeno_ucastnika" || fail demo "no finish view"
deadline=$((SECONDS + 120))
while :; do
    clock=$(pane_line demo 1)
    clock=${clock:57:10}
    [[ "$clock" =~ ^\ +1:3[1-9]\.[0-9]$ ]] && break
    ((SECONDS < deadline)) || fail demo "race clock did not reach 1:31 (shows '$clock')"
    sleep 0.2
done
for rider in 1 2 3; do
    tm send-keys -t demo Tab
    sleep 0.3
done
tm send-keys -t demo 0 1 0 2 0 3
wait_line_starts demo 5 "  3.     1:3" || fail demo "third finish not recorded"
wait_line_has demo 5 "[ 3]  Dvorak Tomas" || fail demo "third number not taken"
tm send-keys -t demo F9
wait_line_starts demo 24 " Opravdu chcete ukoncit mereni ? 27 ucastniku jeste nedojelo do cile !" ||
    fail demo "no stop question"
tm send-keys -t demo A
wait_line_starts demo 24 " ZAVOD UKONCEN !" || fail demo "A did not stop the race"
# Rider 3 started last, so the lap times put it first.
wait_line_starts demo 3 "  1.     1:3" || fail demo "first result row"
[[ "$(pane_line demo 3)" == *"[ 3]  Dvorak Tomas"*"   1.  1." ]] || fail demo "rider 3 not first"
[[ "$(pane_line demo 4)" == *"[ 2]  Svoboda Petr"*"   2.  2." ]] || fail demo "rider 2 not second"
[[ "$(pane_line demo 5)" == *"[ 1]  Novak Jan"*"   3.  3." ]] || fail demo "rider 1 not third"

tm send-keys -t demo F10
wait_line_starts demo 24 " Opravdu chcete ukoncit program ?" || fail demo "no end question"
tm send-keys -t demo N
wait_line_starts demo 24 " Ukonceni programu neprovedeno." || fail demo "N did not refuse"
echo "PASS: demo race"
