#!/usr/bin/env bash
# Ctrl-F10 and A that cannot save, in an 80x25 tmux pane of the real program:
# the race folder turned read-only during a lap, so the interrupt says it
# was not done and the race goes on. Finishes timed after it are still in
# the key journal, which stays open for appending: killed and restarted with
# the folder writable again, every finish is back, the ones after the
# refused interrupt too.
# Usage: failed_interrupt_test.sh <lapo binary> <source dir>
set -u
lapo=$(realpath "${1:?path to the lapo binary}")

source "$(dirname "$0")/lib.sh"

start_server xterm-256color

# Root writes into a read-only folder, so as root the program runs as nobody.
run_as=""
if ((EUID == 0)); then
    if ! command -v setpriv >/dev/null 2>&1 || ! id nobody >/dev/null 2>&1; then
        echo "SKIP: running as root without setpriv or the user nobody, a read-only folder cannot be made"
        exit 77
    fi
    run_as="setpriv --reuid=$(id -u nobody) --regid=$(id -g nobody) --clear-groups"
    chmod 755 "$work"
fi

dir=$work/race
race_list "$dir"
[[ -n $run_as ]] && chown -R "$(id -u nobody):$(id -g nobody)" "$dir"
start_lapo() {
    rm -f "$work/status"
    tm respawn-pane -k -t race -c "$dir" "$run_as '$lapo'; echo \$? > '$work/status'; sleep 30"
}
tm new-session -d -s race -x 80 -y 25 -c "$dir" "sleep 30"
start_lapo
wait_line_starts race 24 " Novy zavod ! Celkovy pocet ucastniku: 5" || fail race "no new-race message"
tm send-keys -t race F9
wait_line_starts race 24 " !!! ZAVOD ODSTARTOVAN !!!" || fail race "F9 did not start the race"
wait_clock_past race 15 || fail race "lap clock did not pass 0:01.5"

# Finish rows with a time: "  1.     0:01.2  [ 1]  Novak Jan" from line 3.
finishes() {
    tm capture-pane -p -t race | sed -n '3,22p' | grep -cE '^ +[0-9]+\. +[0-9]+:[0-9]{2}\.[0-9]'
}
has_finishes() { [[ $(finishes) == "$1" ]]; }

chmod a-w "$dir"
tm send-keys -t race Tab
retry has_finishes 1 || fail race "first finish not recorded"
tm send-keys -t race C-F10
wait_line_starts race 24 " Opravdu chcete prerusit program ?" || fail race "no interrupt question"
tm send-keys -t race A
wait_line_is race 24 " Preruseni neprovedeno, nelze ulozit mezivysledky !" ||
    fail race "no refusal of the interrupt"
[[ -e $work/status ]] && fail race "the program ended on the refused interrupt"
at_refusal=$(lap_clock race) || fail race "lap clock unreadable"
wait_clock_past race "$at_refusal" || fail race "the lap stopped on the refused interrupt"
for n in 2 3 4; do
    tm send-keys -t race Tab
    retry has_finishes "$n" || fail race "finish $n not recorded after the refused interrupt"
done
[[ ! -e $dir/lapo.dat ]] || fail race "lapo.dat written into the read-only folder"

kill -KILL "$(lapo_pid race)"
wait_for "[[ -s $work/status ]]" || fail race "SIGKILL did not end the program"
chmod u+w "$dir"
start_lapo
wait_line_starts race 24 " Program uspesne obnoven ! Prehrano klaves: " || fail race "no replay after the kill"
retry has_finishes 4 ||
    fail race "$(finishes) of the 4 finishes back after the kill; $(pane_line race 24 | sed 's/^ *//')"

echo "PASS: a refused Ctrl-F10 in a read-only folder: the race goes on and a kill loses no finish"
