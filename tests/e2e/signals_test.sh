#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP end the program with the terminal put back: the
# terminal modes as they were (line editing, echo and the signal keys on
# again), the normal screen with a visible cursor, the farewell on the plain
# console and a non-zero exit status. Before that, Ctrl-C, Ctrl-\ and Ctrl-Z
# typed at the keyboard are keys to the program: it neither ends nor stops.
# Usage: signals_test.sh <lapo binary> <source dir>
set -u
lapo=$(realpath "${1:?path to the lapo binary}")

source "$(dirname "$0")/lib.sh"

start_server xterm-256color

signals=(TERM INT HUP)
for signal in "${signals[@]}"; do
    dir=$work/$signal
    mkdir -p "$dir"
    # The shell notes the terminal modes before and after, and the status.
    tm new-session -d -s "$signal" -x 80 -y 25 -c "$dir" \
        "stty -g > before; '$lapo'; echo \$? > status; stty -a > modes; stty -g > after; sleep 30"
done

for signal in "${signals[@]}"; do
    wait_for "tm capture-pane -p -t $signal | grep -qF 'Nebyl nalezen startlist'" ||
        fail "$signal" "program did not come up"
    shell_pid=$(tm display -p -t "$signal" '#{pane_pid}')
    lapo_pid=$(pgrep -P "$shell_pid" -x lapo)
    [[ -n $lapo_pid ]] || fail "$signal" "no lapo process under the pane's shell"
    tm send-keys -t "$signal" C-c 'C-\\' C-z
done

# The keys that would send signals in a cooked terminal: the program is still
# there and running, not stopped.
sleep 0.5
for signal in "${signals[@]}"; do
    lapo_pid=$(lapo_pid "$signal")
    [[ -n $lapo_pid ]] || fail "$signal" "Ctrl-C, Ctrl-\\ or Ctrl-Z typed ended the program"
    state=$(ps -o stat= -p "$lapo_pid")
    [[ $state != T* ]] || fail "$signal" "Ctrl-Z typed stopped the program"
    [[ "$(tm display -p -t "$signal" '#{alternate_on}')" == 1 ]] && line_has "$signal" 1 "Lapo v1.06" ||
        fail "$signal" "the race screen went on Ctrl-C"
    kill -s "$signal" "$lapo_pid"
done

for signal in "${signals[@]}"; do
    dir=$work/$signal
    wait_for "[[ -s $dir/after ]]" || fail "$signal" "program did not end"
    status=$(cat "$dir/status")
    [[ $status != 0 ]] || fail "$signal" "exit status 0 after SIG$signal"
    cmp -s "$dir/before" "$dir/after" || fail "$signal" "terminal modes not restored"
    for mode in icanon echo isig icrnl opost; do
        tr ' ;' '\n\n' <"$dir/modes" | grep -qx -- "$mode" ||
            fail "$signal" "terminal left with -$mode"
    done
    [[ "$(tm display -p -t "$signal" '#{alternate_on} #{cursor_flag}')" == "0 1" ]] ||
        fail "$signal" "still on the alternate screen, or cursor hidden"
    tm capture-pane -p -t "$signal" | grep -qF "*** Lapo v1.06 ***" ||
        fail "$signal" "no farewell on the plain console"
done

echo "PASS: typed Ctrl-C, Ctrl-\\ and Ctrl-Z are keys; SIG${signals[*]} restore the terminal"
