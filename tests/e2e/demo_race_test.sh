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

if ! command -v tmux >/dev/null 2>&1; then
    echo "SKIP: tmux is not installed"
    exit 0
fi

socket=lapo-demo-$$
work=$(mktemp -d)
tm() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
    tm kill-server >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $1"
    echo "--- pane:"
    tm capture-pane -p -t demo 2>/dev/null | cat -A | sed 's/\$$//'
    exit 1
}

pane_line() { tm capture-pane -p -t demo | sed -n "${1}p"; }

# Waits until line $1 starts with $2; $3 tries of 20 ms (default 3 s).
wait_line_starts() {
    local tries=${3:-150} text
    while ((tries-- > 0)); do
        text=$(pane_line "$1")
        [[ "$text" == "$2"* ]] && return 0
        sleep 0.02
    done
    return 1
}

# Waits until line $1 holds $2 anywhere (3 s).
wait_line_has() {
    local tries=150
    while ((tries-- > 0)); do
        [[ "$(pane_line "$1")" == *"$2"* ]] && return 0
        sleep 0.02
    done
    return 1
}

cp "$source_dir/examples/demo/lapo.sls" "$work/"
tm start-server \; set -g exit-empty off \; set -g escape-time 10 \; set -g remain-on-exit on
tm set -g default-terminal xterm-256color \; \
    new-session -d -s demo -x 80 -y 25 -c "$work" "exec '$lapo'"

wait_line_starts 24 " Novy zavod ! Celkovy pocet ucastniku: 30" || fail "no new-race message"
[[ "$(pane_line 1)" == " Podzimni casovka 2026"* ]] || fail "race name not in the header"
wait_line_starts 3 "  1.     0:30.0  [ 1]  Novak Jan             Muzi" || fail "first entrant"
wait_line_starts 23 " 21.    10:30.0  [34]  Zemanova Lucie        Zeny" || fail "entrant 21"

tm send-keys -t demo NPage
wait_line_starts 24 " Posun o stranku v seznamu ucastniku dale." || fail "PgDn message"
wait_line_starts 23 " 21.    10:30.0  [34]" || fail "PgDn scrolled too early"
tm send-keys -t demo NPage
wait_line_starts 3 " 10.     5:00.0  [10]  Pokorny Jakub" || fail "second PgDn does not show rows 10..30"
tm send-keys -t demo Home End
wait_line_starts 24 " Na posledniho startujiciho ucastnika." || fail "End message"
wait_line_starts 23 " 30.    15:00.0  [47]  Moravec Stepan        Juniori" || fail "End shows the last entrant"
tm send-keys -t demo i
wait_line_starts 24 " Zvyrazneni radku typ 2" || fail "I message"
tm send-keys -t demo Home
wait_line_starts 24 " Na prvniho startujiciho ucastnika." || fail "Home message"

# The lap: F9 opens the finish view; the first three riders start at 30, 60
# and 90 s.
tm send-keys -t demo F9
wait_line_starts 24 " !!! ZAVOD ODSTARTOVAN !!!" || fail "F9 did not start the race"
wait_line_starts 2 "  c. Cas_v_cili  [xx]  Jmeno_ucastnika" || fail "no finish view"
deadline=$((SECONDS + 120))
while :; do
    clock=$(pane_line 1)
    clock=${clock:57:10}
    [[ "$clock" =~ ^\ +1:3[1-9]\.[0-9]$ ]] && break
    ((SECONDS < deadline)) || fail "race clock did not reach 1:31 (shows '$clock')"
    sleep 0.2
done
for rider in 1 2 3; do
    tm send-keys -t demo Tab
    sleep 0.3
done
tm send-keys -t demo 0 1 0 2 0 3
wait_line_starts 5 "  3.     1:3" || fail "third finish not recorded"
wait_line_has 5 "[ 3]  Dvorak Tomas" || fail "third number not taken"
tm send-keys -t demo F9
wait_line_starts 24 " Opravdu chcete ukoncit mereni ? 27 ucastniku jeste nedojelo do cile !" ||
    fail "no stop question"
tm send-keys -t demo A
wait_line_starts 24 " ZAVOD UKONCEN !" || fail "A did not stop the race"
# Rider 3 started last, so the lap times put it first.
wait_line_starts 3 "  1.     1:3" || fail "first result row"
[[ "$(pane_line 3)" == *"[ 3]  Dvorak Tomas"*"   1.  1." ]] || fail "rider 3 not first"
[[ "$(pane_line 4)" == *"[ 2]  Svoboda Petr"*"   2.  2." ]] || fail "rider 2 not second"
[[ "$(pane_line 5)" == *"[ 1]  Novak Jan"*"   3.  3." ]] || fail "rider 1 not third"

tm send-keys -t demo F10
wait_line_starts 24 " Opravdu chcete ukoncit program ?" || fail "no end question"
tm send-keys -t demo N
wait_line_starts 24 " Ukonceni programu neprovedeno." || fail "N did not refuse"
echo "PASS: demo race"
