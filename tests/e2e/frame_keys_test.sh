#!/usr/bin/env bash
# The real program in real terminals (tmux panes of 80x25, one per terminal
# type): the frame, the ticking wall clock, every group of keys reaching the
# dispatch with its code, and Esc ending the program. A race in one more
# pane takes start numbers typed on the keypad in application mode.
# Usage: frame_keys_test.sh <lapo binary> <source dir>
set -u
lapo=$(realpath "${1:?path to the lapo binary}")

source "$(dirname "$0")/lib.sh"

xterm_like=(xterm-256color tmux-256color screen-256color)
all_terms=("${xterm_like[@]}" linux)
for term in "${all_terms[@]}"; do
    if ! infocmp "$term" >/dev/null 2>&1; then
        echo "FAIL: no terminfo entry for $term (scripts/setup installs ncurses-term)"
        exit 1
    fi
done

# One pane per terminal type, each in its own empty folder; the pane's TERM
# comes from default-terminal as it stands when the pane is made.
start_server xterm-256color
for term in "${all_terms[@]}"; do
    mkdir -p "$work/$term"
    # The shell stays after the program: tmux may drop the last output of a
    # pane whose program has just ended.
    tm set -g default-terminal "$term" \; \
        new-session -d -s "$term" -x 80 -y 25 -c "$work/$term" \
        "env LAPO_KEY_REPORT=1 '$lapo'; echo \$? > status; sleep 60"
done

# The keypad race: two entrants starting 1 s apart; its clock runs from F9
# while the other panes are tested.
mkdir -p "$work/keypad"
printf '<Keypad>\n12, 7 +1\n12 "Novak Jan"\n7 "Svoboda Petr"\n' >"$work/keypad/lapo.sls"
tm set -g default-terminal xterm-256color \; \
    new-session -d -s keypad -x 80 -y 25 -c "$work/keypad" "exec '$lapo'"

declare -A first_clock
for term in "${all_terms[@]}"; do
    wait_line_is "$term" 24 " Pozor ! Nebyl nalezen startlist !" ||
        fail "$term" "no start list message on line 24"
    header=$(pane_line "$term" 1)
    [[ "${header:69:10}" == "Lapo v1.06" ]] || fail "$term" "version not at column 70 of line 1"
    [[ "$(pane_line "$term" 2)" == "  c. Cas_startu  [xx]  Jmeno_ucastnika       Kategorie"* ]] ||
        fail "$term" "column heads missing on line 2"
    [[ "$(pane_line "$term" 25)" == " Kursorove klavesy presun  F3 ukaz  F4..F8 serad  F9 start"* ]] ||
        fail "$term" "key line missing on line 25"
    # The clock is drawn by the first tick, a moment after the first screen.
    tries=150
    while ((tries-- > 0)); do
        header=$(pane_line "$term" 1)
        [[ "${header:28:27}" =~ [0-9][0-9]:[0-9][0-9]:[0-9][0-9] ]] && break
        sleep 0.02
    done
    ((tries >= 0)) || fail "$term" "no wall clock at column 29: '${header:28:27}'"
    first_clock[$term]=${header:28:27}
done

wait_line_starts keypad 24 " Novy zavod ! Celkovy pocet ucastniku: 2" ||
    fail keypad "start list of the keypad race not read"
tm send-keys -t keypad F9
wait_line_starts keypad 2 "  c. Cas_v_cili  [xx]  Jmeno_ucastnika" || fail keypad "no finish view"

# The wall clock shows seconds, so it has moved within a little over a second.
for term in "${all_terms[@]}"; do
    tries=150
    while ((tries-- > 0)); do
        clock=$(pane_line "$term" 1)
        [[ "${clock:28:27}" != "${first_clock[$term]}" ]] && break
        sleep 0.02
    done
    ((tries >= 0)) || fail "$term" "wall clock does not tick"
done

# Key, then the code it must arrive as. Named keys go through tmux's own key
# output; "raw:" sends the bytes as they stand, for the other spellings
# terminals use. Neighbouring codes differ so each report is a fresh one.
xterm_keys=(
    "x 120" "Tab 9" "F4 318" "Home 327" "5 53" "End 335" "Space 32"
    "C-F10 359" "n 110" "C-NPage 374" "C-DC 403" "C-PPage 388" "C-IC 402"
    "BSpace 8" "Enter 13" "C-v 22" "Up 328" "Down 336" "PPage 329" "NPage 337"
    "Left 331" "Right 333" "IC 338" "DC 339" "C-c 3" "C-Up 511" "F2 316" "F12 511"
    "raw:\e[1~ 327" "raw:\e[4~ 335" "raw:\e[7~ 327" "raw:\e[8~ 335" "raw:\e[H 327"
    "raw:\e[F 335" "raw:\eOH 327" "raw:\eOF 335" "raw:\eOQ 316" "raw:\eOR 317"
    "raw:\eOS 318" "raw:\e[12~ 316" "raw:\e[13~ 317" "raw:\e[14~ 318"
    "raw:\e[21;5~ 359" "N 78" "raw:\e[5;5~ 388" "raw:\e[6;5~ 374" "raw:\e[2;5~ 402"
    "raw:\e[3;5~ 403" "raw:\e[1;5A 511" "raw:\x7f 8" "raw:\e[[A 511" "z 122"
    # Alt with a letter is no Esc: Alt-A must not answer a question.
    "M-x 511" "z 122" "M-A 511" "z 122" "raw:\ea 511" "z 122"
    # The keypad in application mode.
    "raw:\eOp 48" "raw:\eOq 49" "raw:\eOr 50" "raw:\eOs 51" "raw:\eOt 52" "raw:\eOu 53"
    "raw:\eOv 54" "raw:\eOw 55" "raw:\eOx 56" "raw:\eOy 57" "raw:\eOM 13" "raw:\eOj 42"
    "raw:\eOk 43" "raw:\eOl 44" "raw:\eOm 45" "raw:\eOn 46" "raw:\eOo 47" "z 122"
)
# What the Linux console sends; its Ctrl-modified keys are not told apart.
linux_keys=(
    "x 120" "Tab 9" "raw:\e[[B 316" "raw:\e[[C 317" "raw:\e[[D 318" "raw:\e[[E 319"
    "raw:\e[17~ 320" "raw:\e[1~ 327" "raw:\e[4~ 335" "raw:\e[2~ 338" "raw:\e[3~ 339"
    "raw:\e[5~ 329" "raw:\e[6~ 337" "raw:\e[A 328" "raw:\e[B 336" "raw:\e[D 331"
    "raw:\e[C 333" "raw:\x7f 8" "raw:\r 13" "C-v 22" "raw:\eOq 49" "raw:\eOM 13"
)

send_key() {
    local term=$1 key=$2
    if [[ $key == raw:* ]]; then
        tm send-keys -t "$term" -l "$(printf '%b' "${key#raw:}")"
    else
        tm send-keys -t "$term" "$key"
    fi
}

# Sends each key to all the given panes at once, then waits for every report.
press_all() {
    local -n panes=$1
    local -n keys=$2
    local entry key code term
    for entry in "${keys[@]}"; do
        key=${entry% *}
        code=${entry##* }
        for term in "${panes[@]}"; do send_key "$term" "$key"; done
        for term in "${panes[@]}"; do
            wait_line_is "$term" 24 " Kod klavesy: $code" ||
                fail "$term" "key '$key' did not arrive as $code"
        done
    done
}

press_all xterm_like xterm_keys
linux_only=(linux)
press_all linux_only linux_keys

# A lone Esc ends the program before any measurement.
for term in "${all_terms[@]}"; do tm send-keys -t "$term" Escape; done
for term in "${all_terms[@]}"; do
    wait_pane_has "$term" "Program ukoncen !" || fail "$term" "Esc did not end the program"
    wait_for "[[ -s '$work/$term/status' ]]" || fail "$term" "program still running"
    [[ "$(cat "$work/$term/status")" == 0 ]] || fail "$term" "exit status $(cat "$work/$term/status")"
done

# Both entrants have started by 2.1 s of race clock; then two finishes, a
# two-digit number and a one-digit number closed by the keypad's Enter.
tries=150
while ((tries-- > 0)); do
    clock=$(pane_line keypad 1)
    [[ "${clock:57:10}" =~ ^\ *0:0(2\.[1-9]|[3-9]\.[0-9])$ ]] && break
    sleep 0.02
done
((tries >= 0)) || fail keypad "race clock did not reach 0:02.1 (shows '${clock:57:10}')"
tm send-keys -t keypad Tab Tab
wait_line_starts keypad 4 "  2.     0:0" || fail keypad "two finishes not recorded"
send_key keypad 'raw:\eOq'
send_key keypad 'raw:\eOr'
wait_line_has keypad 3 "[12]  Novak Jan" || fail keypad "keypad 1 2 did not close number 12"
send_key keypad 'raw:\eOw'
send_key keypad 'raw:\eOM'
wait_line_has keypad 4 "[ 7]  Svoboda Petr" || fail keypad "keypad 7 Enter did not close number 7"

echo "PASS: frame, clock and keys under ${all_terms[*]}; keypad numbers"
