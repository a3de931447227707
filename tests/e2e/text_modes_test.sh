#!/usr/bin/env bash
# The tall text mode takes 50 or 43 lines where the terminal has them and
# stays at 25 where it does not; back at 25 the lines below are blank. A
# terminal smaller than the screen clips it without harm.
# Usage: text_modes_test.sh <lapo binary> <source dir>
set -u
lapo=$(realpath "${1:?path to the lapo binary}")

source "$(dirname "$0")/lib.sh"

key_line=" Kursorove klavesy presun  F3 ukaz"
start_server tmux-256color

# Pane height, then the screen height the tall mode must give.
cases=("h50 50 50" "h45 45 43" "h30 30 25")
for entry in "${cases[@]}"; do
    read -r name height _ <<<"$entry"
    mkdir -p "$work/$name"
    tm new-session -d -s "$name" -x 80 -y "$height" -c "$work/$name" "exec '$lapo'"
done

for entry in "${cases[@]}"; do
    read -r name height rows <<<"$entry"
    wait_line_starts "$name" 25 "$key_line" || fail "$name" "no 25-line frame at start"
    tm send-keys -t "$name" O
    wait_line_starts "$name" "$rows" "$key_line" || fail "$name" "key line not on line $rows"
    wait_line_starts "$name" $((rows - 1)) " Obrazovka nastavena na" ||
        fail "$name" "no message on line $((rows - 1))"
    [[ "$(pane_line "$name" 1)" == *"Lapo v1.06"* ]] || fail "$name" "header lost"
    if ((rows > 25)); then
        tm send-keys -t "$name" O
        wait_line_starts "$name" 25 "$key_line" || fail "$name" "not back at 25 lines"
        below=$(tm capture-pane -p -t "$name" | sed -n "26,${height}p" | tr -d ' \n')
        [[ -z $below ]] || fail "$name" "lines below 25 not blank: $below"
    fi
done

# Smaller than 80x25: drawn clipped, and still ended by Esc.
# The shell stays after the program: tmux may drop the last output of a pane
# whose program has just ended.
tm new-session -d -s small -x 60 -y 20 -c "$work" "'$lapo'; sleep 60"
wait_line_starts small 2 "  c. Cas_startu" || fail small "no column heads in a 60x20 terminal"
tm send-keys -t small Escape
wait_pane_has small "Program ukoncen !" || fail small "Esc did not end the program"

echo "PASS: text modes 50/43/25 and a small terminal"
