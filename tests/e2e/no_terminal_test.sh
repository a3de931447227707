#!/usr/bin/env bash
# lapo started without a terminal on standard input or output (a redirection,
# a pipe into tee, a cron job): one line on standard error naming what is
# wrong, exit status 2 at once, and the race folder as it was: no lock file,
# no lapo.dat, no journal. Run in tmux panes, so that the other stream is a
# terminal.
# Usage: no_terminal_test.sh <lapo binary> <source dir>
set -u
lapo=$(realpath "${1:?path to the lapo binary}")

source "$(dirname "$0")/lib.sh"

start_server xterm-256color

# name#redirections#line on standard error
cases=(
    "stdin#</dev/null#lapo: standardni vstup neni terminal, lapo je treba spustit v terminalu."
    "pipe_out#| cat#lapo: standardni vystup neni terminal, lapo je treba spustit v terminalu."
    "both#</dev/null >/dev/null#lapo: standardni vstup ani vystup neni terminal, lapo je treba spustit v terminalu."
)
for case in "${cases[@]}"; do
    IFS='#' read -r name redirect _ <<<"$case"
    race_list "$work/$name"
    # What the shell notes stays outside the race folder: status and milliseconds.
    cat >"$work/$name.run" <<RUN
start=\$(date +%s%N)
'$lapo' 2>'$work/$name.err' $redirect
echo \${PIPESTATUS[0]} \$(( (\$(date +%s%N) - start) / 1000000 )) >'$work/$name.status'
sleep 30
RUN
    tm new-session -d -s "$name" -x 80 -y 25 -c "$work/$name" "bash '$work/$name.run'"
done

for case in "${cases[@]}"; do
    IFS='#' read -r name _ line <<<"$case"
    wait_for "[[ -s $work/$name.status ]]" || fail "$name" "lapo did not end without a terminal"
    read -r status ms <"$work/$name.status"
    [[ $status == 2 ]] || fail "$name" "exit status $status, not 2"
    ((ms < 1000)) || fail "$name" "took $ms ms to end"
    [[ "$(cat "$work/$name.err")" == "$line" ]] ||
        fail "$name" "standard error: $(cat -A "$work/$name.err")"
    [[ "$(ls -A "$work/$name")" == lapo.sls ]] ||
        fail "$name" "the folder was written: $(ls -A "$work/$name" | tr '\n' ' ')"
done

echo "PASS: without a terminal on standard input or output: one line, status 2, folder untouched"
