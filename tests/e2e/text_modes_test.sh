#!/usr/bin/env bash
# The screen takes 50 or 43 lines where the terminal has them and 25 where it
# has not; O switches between 25 and the tall screen, and a terminal that
# ignores the request to grow stays at 25. A resized window is drawn whole
# again at once; one too small for the screen says how large it must be,
# while Tab still records.
# Usage: text_modes_test.sh <lapo binary> <source dir>
set -u
lapo=$(realpath "${1:?path to the lapo binary}")

source "$(dirname "$0")/lib.sh"

key_line=" Kursorove klavesy presun  F3 ukaz"
finish_key_line=" Tab dojezd  0..9 cislo  Kursorove klavesy presun  F2 seznam  F9 stop  F1 help"
finish_heads="  c. Cas_v_cili  [xx]  Jmeno_ucastnika       Kategorie       Cas_jizdy"
notice="Okno terminalu je male, potrebuji aspon 80 x 25 znaku."
start_server tmux-256color

# blank_below PANE LINE HEIGHT: nothing on the lines after LINE.
blank_below() {
    local below
    below=$(tm capture-pane -p -t "$1" | sed -n "$(($2 + 1)),${3}p" | tr -d ' \n')
    [[ -z $below ]]
}

# Pane height, the screen height at start-up, and after O.
cases=("h50 50 50 25" "h45 45 43 25" "h30 30 25 25")
for entry in "${cases[@]}"; do
    read -r name height _ <<<"$entry"
    mkdir -p "$work/$name"
    tm new-session -d -s "$name" -x 80 -y "$height" -c "$work/$name" "exec '$lapo'"
done

for entry in "${cases[@]}"; do
    read -r name height rows switched <<<"$entry"
    wait_line_starts "$name" "$rows" "$key_line" || fail "$name" "key line not on line $rows at start"
    blank_below "$name" "$rows" "$height" || fail "$name" "lines below $rows not blank"
    tm send-keys -t "$name" O
    wait_line_is "$name" $((switched - 1)) " Obrazovka nastavena na 25 radku." ||
        fail "$name" "no 25-line message on line $((switched - 1))"
    line_starts "$name" "$switched" "$key_line" || fail "$name" "key line not on line $switched"
    [[ "$(pane_line "$name" 1)" == *"Lapo v1.06"* ]] || fail "$name" "header lost"
    blank_below "$name" "$switched" "$height" || fail "$name" "lines below $switched not blank"
    if ((rows > 25)); then
        tm send-keys -t "$name" O
        wait_line_is "$name" $((rows - 1)) " Obrazovka nastavena na 43/50 radku." ||
            fail "$name" "not back at $rows lines"
        line_starts "$name" "$rows" "$key_line" || fail "$name" "key line not on line $rows"
    fi
done

# A window resized while measuring: smaller than 80x25 it shows the notice
# alone and Tab records; back at 80x25 the whole screen is there at once,
# the lines and columns the small window cut off included.
race_list "$work/grow"
tm new-session -d -s grow -x 80 -y 25 -c "$work/grow" "exec '$lapo'"
wait_line_starts grow 24 " Novy zavod ! Celkovy pocet ucastniku: 5" || fail grow "no new-race message"
tm send-keys -t grow F9
wait_line_starts grow 24 " !!! ZAVOD ODSTARTOVAN !!!" || fail grow "F9 did not start the race"
tm resize-window -t grow -x 60 -y 20
wait_line_is grow 1 "$notice" || fail grow "no size notice in a 60x20 window"
blank_below grow 1 20 || fail grow "more than the notice in a 60x20 window"
tm send-keys -t grow Tab
sleep 0.3
tm resize-window -t grow -x 80 -y 25
wait_line_is grow 25 "$finish_key_line" || fail grow "key line not back on line 25"
line_is grow 2 "$finish_heads" || fail grow "column heads not whole"
[[ "$(pane_line grow 1)" == *"Lapo v1.06" ]] || fail grow "header not whole"
[[ "$(pane_line grow 3)" =~ ^"  1. "\ +[0-9]+:[0-9]{2}\.[0-9] ]] || fail grow "Tab in the small window not recorded"
[[ "$(tm capture-pane -e -p -t grow | sed -n 24p)" == *"46m"* ]] || fail grow "message line not drawn"

# Started too small: the notice only, and still ended by Esc.
# The shell stays after the program: tmux may drop the last output of a pane
# whose program has just ended.
tm new-session -d -s small -x 60 -y 20 -c "$work" "'$lapo'; sleep 60"
wait_line_is small 1 "$notice" || fail small "no size notice in a 60x20 terminal"
tm send-keys -t small Escape
wait_pane_has small "Program ukoncen !" || fail small "Esc did not end the program"

echo "PASS: text modes 50/43/25, resizing and a small terminal"
