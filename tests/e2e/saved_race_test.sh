#!/usr/bin/env bash
# The saved race in 80x25 tmux panes of the real program. A lap timed at the
# keyboard, saved with U and the process killed with SIGKILL: the next start
# restores the finishes and the lap clock counts the time it was down. A
# second copy in the folder is refused while the first runs, and so is a
# snapshot named that is not there. The lap is
# stopped and the race ended with F10: report and archive on the disk, an
# older archive left alone, the working file gone. SIGTERM and SIGHUP during
# a lap save the race first and the next start continues it.
# Usage: saved_race_test.sh <lapo binary> <source dir>
set -u
lapo=$(realpath "${1:?path to the lapo binary}")

source "$(dirname "$0")/lib.sh"

start_server xterm-256color

# Each run times its lap in a folder of its own. The signal runs are under a
# shell that keeps their exit status and stays, as tmux may drop the last
# output of a pane that dies at once.
runs=(run TERM HUP)
for name in "${runs[@]}"; do
    race_list "$work/$name"
done
tm new-session -d -s run -x 80 -y 25 -c "$work/run" "exec '$lapo'"
for name in TERM HUP; do
    tm new-session -d -s "$name" -x 80 -y 25 -c "$work/$name" "'$lapo'; echo \$? > status; sleep 30"
done
for name in "${runs[@]}"; do
    wait_line_starts "$name" 24 " Novy zavod ! Celkovy pocet ucastniku: 5" ||
        fail "$name" "no new-race message"
    tm send-keys -t "$name" F9
done
for name in "${runs[@]}"; do
    wait_line_starts "$name" 24 " !!! ZAVOD ODSTARTOVAN !!!" || fail "$name" "F9 did not start the race"
done

# --- U, SIGKILL, restart.
dir=$work/run
# Riders 1 and 2 are off by 0:02.
wait_clock_past run 25 || fail run "lap clock did not pass 0:02.5"
tm send-keys -t run Tab
wait_line_starts run 3 "  1.     0:0" || fail run "first finish not recorded"
jump_clock 200
tm send-keys -t run Tab 0 1 0 2
wait_line_has run 4 "[ 2]  Svoboda Petr" || fail run "second finish not numbered"
tm send-keys -t run u
wait_line_is run 24 " Mezivysledky ulozeny. Lze vypnout pocitac bez ztraty dat." || fail run "no saved message"
[[ $(stat -c %s "$dir/lapo.dat") == 10684 ]] || fail run "lapo.dat is not 10684 bytes"
[[ ! -e $dir/lapo.dat.new ]] || fail run "temporary file left after the save"
cp "$dir/lapo.dat" "$work/saved.dat"
row1=$(pane_line run 3)
row2=$(pane_line run 4)
before=$(lap_clock run) || fail run "lap clock unreadable"

kill -KILL "$(lapo_pid run)"
retry pane_dead run || fail run "SIGKILL did not end the program"
# A second down that the restored lap clock must count.
jump_clock 1000
tm respawn-pane -k -t run -c "$dir" "'$lapo'; echo \$? > status; sleep 30"
wait_line_is run 24 " Program uspesne obnoven !" || fail run "no restore message"
wait_line_starts run 2 "  c. Cas_v_cili" || fail run "restored into another view than the finish view"
[[ "$(pane_line run 3)" == "$row1" && "$(pane_line run 4)" == "$row2" ]] ||
    fail run "finish rows not as saved: was '$row1' / '$row2'"
first=$(lap_clock run) || fail run "lap clock unreadable after the restore"
((first >= before + 10)) || fail run "lap clock at $first tenths, killed at $before and down a second"
wait_clock_past run "$first" || fail run "restored lap clock stands still at $first"

# --- A second copy in the same folder refuses to start and leaves the race alone.
tm new-session -d -s second -x 80 -y 25 -c "$dir" "'$lapo'; echo \$? > second_status; sleep 30"
wait_for "[[ -s $dir/second_status ]]" || fail second "second copy did not end"
[[ $(cat "$dir/second_status") == 2 ]] || fail second "second copy exit status $(cat "$dir/second_status")"
wait_pane_has second "Program uz v teto slozce bezi !" || fail second "no refusal on the plain console"
cmp -s "$dir/lapo.dat" "$work/saved.dat" || fail second "second copy changed lapo.dat"
pane_dead run && fail run "first copy ended when the second started"

# --- A typo for an archive's name ends on the plain console, before the
# full screen and the lock: the live race's files stay as they are.
tm new-session -d -s typo -x 80 -y 25 -c "$dir" "'$lapo' lapo01.dat; echo \$? > typo_status; sleep 30"
wait_for "[[ -s $dir/typo_status ]]" || fail typo "a missing snapshot did not end the start"
[[ $(cat "$dir/typo_status") == 2 ]] || fail typo "exit status $(cat "$dir/typo_status") for a missing snapshot"
wait_pane_has typo "lapo: soubor lapo01.dat neexistuje, zavod nebyl spusten." || fail typo "the file is not named"
pane_has typo "Obnoveni" && fail typo "an empty race was opened"
cmp -s "$dir/lapo.dat" "$work/saved.dat" || fail typo "a missing snapshot changed lapo.dat"
pane_dead run && fail run "the race ended when a missing snapshot was named"

# --- Stop the lap and end the race; an archive of an earlier race is already there.
printf 'earlier race\n' >"$dir/lapo001.dat"
tm send-keys -t run F9
wait_line_starts run 24 " Opravdu chcete ukoncit mereni ?" || fail run "no stop question"
tm send-keys -t run A
wait_line_is run 24 " ZAVOD UKONCEN !" || fail run "A did not stop the lap"
tm send-keys -t run F10
wait_line_starts run 24 " Opravdu chcete ukoncit program ?" || fail run "no end question"
tm send-keys -t run A
wait_for "[[ -s $dir/status ]]" || fail run "F10 and A did not end the program"
[[ $(cat "$dir/status") == 0 ]] || fail run "exit status $(cat "$dir/status") after F10"
for line in "Program ukoncen !" \
    "Vysledky jsou ulozeny v textovem souboru lapo001.rep" \
    "Data pro pozdejsi zpracovani jsou ulozeny v souboru lapo002.dat"; do
    wait_pane_has run "$line" || fail run "no outcome line '$line'"
done
[[ "$(cat "$dir/lapo001.dat")" == "earlier race" ]] || fail run "earlier archive lapo001.dat overwritten"
[[ $(stat -c %s "$dir/lapo002.dat") == 10684 ]] || fail run "archive lapo002.dat is not 10684 bytes"
[[ "$(head -c 16 "$dir/lapo002.dat")" == "Lapo v1.06 DATA:" ]] || fail run "archive header"
[[ ! -e $dir/lapo.dat ]] || fail run "lapo.dat kept after a complete end"
report=$dir/lapo001.rep
[[ -s $report ]] || fail run "no report lapo001.rep"
[[ "$(head -n 1 "$report")" == " Kratka casovka"*$'\r' ]] || fail run "race name not in the report's first line"
# Every line ends in CR LF, and no CR stands alone.
[[ $(grep -c $'\r$' "$report") == $(wc -l <"$report") ]] || fail run "report line without CR LF"
[[ $(tr -cd '\r' <"$report" | wc -c) == $(wc -l <"$report") ]] || fail run "stray CR in the report"
[[ "$(tail -c 1 "$report" | od -An -c | tr -d ' ')" == '\n' ]] || fail run "report does not end in CR LF"
for rider in "Novak Jan" "Svoboda Petr"; do
    grep -q "$rider" "$report" || fail run "$rider missing from the report"
done

# --- SIGTERM and SIGHUP during a lap: the race is saved before the farewell.
signals=(TERM HUP)
declare -A at_signal
for signal in "${signals[@]}"; do
    tm send-keys -t "$signal" Tab 0 1
    wait_line_has "$signal" 3 "[ 1]  Novak Jan" || fail "$signal" "finish not numbered"
    at_signal[$signal]=$(lap_clock "$signal") || fail "$signal" "lap clock unreadable"
    kill -s "$signal" "$(lapo_pid "$signal")"
done
for signal in "${signals[@]}"; do
    dir=$work/$signal
    wait_for "[[ -s $dir/status ]]" || fail "$signal" "program did not end on SIG$signal"
    [[ $(cat "$dir/status") == 1 ]] || fail "$signal" "exit status $(cat "$dir/status") after SIG$signal"
    for line in "Program prerusen zvenku (odpojeny terminal nebo signal) !" \
        "Program prerusen, pro obnoveni ho pustte znovu !"; do
        wait_pane_has "$signal" "$line" || fail "$signal" "no farewell line '$line'"
    done
    [[ $(stat -c %s "$dir/lapo.dat" 2>/dev/null) == 10684 ]] || fail "$signal" "lapo.dat not saved"
    tm respawn-pane -k -t "$signal" -c "$dir" "exec '$lapo'"
done
for signal in "${signals[@]}"; do
    wait_line_is "$signal" 24 " Program uspesne obnoven !" || fail "$signal" "no restore message"
    wait_line_has "$signal" 3 "[ 1]  Novak Jan" || fail "$signal" "finish not restored"
    now=$(lap_clock "$signal") || fail "$signal" "lap clock unreadable after the restore"
    ((now >= at_signal[$signal])) ||
        fail "$signal" "lap clock at $now tenths, ${at_signal[$signal]} at the signal"
    # A fast restart may show the very tenth of the signal: the clock must go on past it.
    wait_clock_past "$signal" "${at_signal[$signal]}" ||
        fail "$signal" "lap clock at $(lap_clock "$signal") tenths, ${at_signal[$signal]} at the signal"
done

echo "PASS: saved race: U, SIGKILL and restart, second copy, F10, SIG${signals[*]}"
